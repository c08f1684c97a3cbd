/*
 * Supplies the UI font, sized in pixels for the primary screen's DPI (96 when there is no screen),
 * and centres a window on the screen it occupies.
 */
#include "qt/window_metrics_qt.h"

#include "ui/ui_metrics.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont shared_ui_font() {
    QScreen *screen = QGuiApplication::primaryScreen();
    int dpi = screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QString::fromUtf8(u8"宋体"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setWeight(QFont::Normal);
    font.setPixelSize(ui_font_height(system_gui_font_height(dpi), dpi));
    return font;
}

void centre_on_screen(QWidget *window) {
    QScreen *screen = window->screen();
    if (screen == nullptr) return;
    QSize outer = window->frameGeometry().size(), client = window->geometry().size();
    UiPoint at = centred_window_position(screen->geometry().width(), screen->availableGeometry().height(),
                                         outer.width(), outer.height(), client.width(), client.height());
    // The computed point counts from the screen's own corner, so the origin is added: on a second
    // monitor starting at x 1920, an at.x of 300 gives 2220.
    window->move(screen->geometry().x() + at.x, screen->geometry().y() + at.y);
}
