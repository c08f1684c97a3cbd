// The program's message box on the GUI thread: the icon, the caption, the text and the buttons with
// the window system's Chinese labels; returns the answer as a UiAnswer. relabelled: the Yes/No/Cancel
// box whose No reads "不用再提示" and whose Cancel reads "否(&N)". Texts are QStrings here.
#pragma once

#include "ui/ui.h"

#include <QString>

class QWidget;

int message_box_qt(QWidget *owner, const QString &text, const QString &caption, UiIcon icon,
                   UiButtons buttons, bool relabelled = false);
