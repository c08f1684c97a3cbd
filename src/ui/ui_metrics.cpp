/*
 * Pure integer and float arithmetic on sizes the caller has measured; nothing here asks the window
 * system.
 */
#include "ui/ui_metrics.h"

int ui_font_height(int systemHeight, int dpi) {
    if (dpi <= 96) return systemHeight;
    float factor = 1.0f + static_cast<float>(dpi - 96) * 1.041666f / 100.0f;
    return static_cast<int>(static_cast<float>(systemHeight) / factor);
}

// Adding 36, half the divisor, rounds to nearest: at 96 DPI 804 / 72 gives 11.
int system_gui_font_height(int dpi) {
    return (8 * dpi + 36) / 72;
}

UiPoint centred_window_position(int screenWidth, int workHeight, int outerWidth, int outerHeight,
                                int clientWidth, int clientHeight) {
    return {(screenWidth - clientWidth) / 2 - (outerWidth - clientWidth) / 2,
            (workHeight - clientHeight) / 2 - (outerHeight - clientHeight) / 2};
}
