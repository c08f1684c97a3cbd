// What the Qt tests share: the program's GBK texts from UTF-8 literals, waiting while the GUI thread
// serves events, and answering the modal windows (message boxes, popup menus, file dialogs) that the
// program opens while a test waits or clicks.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QFileDialog;
class QMenu;
class QMessageBox;
class QWidget;

// Qt code is compiled with UTF-8 literals; gbk() makes the program's own texts from them.
std::string gbk(const char *utf8);
QString qs(const char *utf8);

// Serves events until done() holds or timeoutMs passed; returns done().
bool wait_until(const std::function<bool()> &done, int timeoutMs);

// While it exists, every modal window that appears (the active popup menu or modal widget) is handed
// once to the handler, from the GUI thread's event loop (nested loops included).
class ModalAnswerer {
  public:
    explicit ModalAnswerer(std::function<void(QWidget *)> handler);
    ~ModalAnswerer();

  private:
    void poll();

    std::function<void(QWidget *)> handler_;
    std::vector<QPointer<QWidget>> seen_;
    QTimer timer_;
};

// The button of a message box with this label (UTF-8); null when none.
QAbstractButton *box_button(QMessageBox *box, const char *label);

// A popup menu's entries as "text" or "text (greyed)", separators as "-".
std::vector<QString> menu_entries(QMenu *menu);
// Triggers the entry with this text (UTF-8) as a click would, closing the menu.
void menu_choose(QMenu *menu, const char *text);

// The main window's list view: its rows, the text of a cell, a row (de)selected as a click would.
int view_rows(QWidget *view);
QString view_cell(QWidget *view, int row, int column);
void view_select(QWidget *view, int row, bool selected);
int view_selected_count(QWidget *view);

// Types a path into a file dialog's name field, as the user would.
void dialog_type(QFileDialog *dialog, const QString &path);
