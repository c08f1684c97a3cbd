// The window metrics the front ends share: the UI font's DPI rule and where a window is centred.
// The windows lay their controls out at fixed pixel positions, so the text must keep the pixel size
// it has at 96 DPI to fit them.
#pragma once

// Height of the shared UI font: at 96 DPI or below the system GUI font's height as it is; above,
// that height divided by the factor 1 + (dpi - 96) x 1.041666 / 100 (single precision), truncated.
int ui_font_height(int systemHeight, int dpi);

// Height of the system GUI font (8 points) at dpi, in pixels, rounded as the window system does.
int system_gui_font_height(int dpi);

struct UiPoint {
    int x, y;
};

// Top-left corner of a window centred on the screen: screenWidth is the width of the whole screen,
// workHeight the height of a maximised window; outer and client sizes are the window's own. The
// client area, not the frame, is what is centred.
UiPoint centred_window_position(int screenWidth, int workHeight, int outerWidth, int outerHeight,
                                int clientWidth, int clientHeight);
