// The shared look of the program's windows on Qt: one UI font whose pixel size stays what it is at
// 96 DPI (the controls sit at fixed pixel positions), and centring a window on the screen.
#pragma once

class QFont;
class QWidget;

// The font of the main window and the dialogs: SimSun where it is installed, else a CJK face the
// desktop has, at the pixel height of the rule in ui/ui_metrics.h for the screen's DPI.
QFont shared_ui_font();

// Moves a shown window so that its client area is centred on the screen's width and its work area's
// height.
void centre_on_screen(QWidget *window);
