// The wired main window as the user works it: the popup menus with their entries by the rows'
// statuses, a chosen entry carried out, the keys of the item list, a message box of a menu command,
// and the folder and save dialogs reached from the buttons.
#include "qt_test_support.h"

#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "qt/add_dialog_qt.h"
#include "qt/desktop_program.h"
#include "qt/main_window_qt.h"
#include "qt/path_dialog_qt.h"
#include "qt/qsettings_store.h"
#include "support/fixture_paths.h"
#include "support/item_rows.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Opens the whole program window for each test over a settings store in memory, so no choice
// carries over from one test to the next. Tests reach widgets by control id and the rows through
// the core's item list.
class WiredWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before the window opens, because opening reads the stored choices.
        settings_install_store(&settings);
        ASSERT_TRUE(desktop_program_open(program));
        window = program.window;
        list = window->control(ID_ITEM_LIST);
    }
    // The rows go while the window still exists, then the window, and the store is uninstalled
    // last, before the fixture's settings member ends. This also runs when SetUp fails, where
    // window is still null and delete does nothing.
    void TearDown() override {
        item_list_delete_by_status(STATUS_ANY);
        delete window;
        settings_install_store(nullptr);
    }

    // Appends rows with these statuses and page addresses "https://item.example/<row>".
    void add_rows(std::initializer_list<int> statuses) {
        // The count before appending is the new row's index, so on an empty list the titles run
        // item0, item1, item2 and match the addresses.
        for (int status : statuses) {
            int row = item_list_count();
            add_test_row("item" + std::to_string(row), status, "https://item.example/" + std::to_string(row));
        }
    }
    QAbstractButton *button(int id) { return qobject_cast<QAbstractButton *>(window->control(id)); }
    // Parts are numbered in the order findChildren() returns the labels; part 0 shows the number
    // of items.
    QString status_part(int part) { return window->statusBar()->findChildren<QLabel *>().at(part)->text(); }

    MemorySettingsStore settings;
    DesktopProgram program{};
    MainWindowQt *window = nullptr;
    QWidget *list = nullptr; // the list view
};

TEST_F(WiredWindow, TheListMenuOffersWhatTheSelectionAllowsAndCarriesItOut) {
    add_rows({ITEM_READY, ITEM_DONE, ITEM_SKIPPED});
    // The selection alone decides whether the delete entry is greyed. The entry for failed items
    // is greyed in both cases, since none of the three rows has failed.
    struct Case {
        std::vector<int> selected;
        std::vector<QString> entries;
    } cases[] = {
        {{},
         {qs(u8"删除 (greyed)"), "-", qs(u8"所有宝贝状态重置为下载准备就绪"),
          qs(u8"重新下载失败的宝贝 (greyed)")}},
        {{1},
         {qs(u8"删除"), "-", qs(u8"所有宝贝状态重置为下载准备就绪"), qs(u8"重新下载失败的宝贝 (greyed)")}},
    };
    for (const Case &c : cases) {
        qobject_cast<QAbstractItemView *>(list)->clearSelection();
        for (int row : c.selected)
            view_select(list, row, true);
        std::vector<QString> shown;
        // Made anew for each case and destroyed at the end of the round, so the previous handler
        // can't take the next menu.
        ModalAnswerer answer([&](QWidget *modal) {
            if (auto *menu = qobject_cast<QMenu *>(modal)) {
                shown = menu_entries(menu);
                menu->close();
            }
        });
        // The menu runs in a nested loop inside this emit, so shown is filled by the time it is
        // compared.
        emit qobject_cast<QAbstractItemView *>(list)->customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(shown, c.entries);
    }
    // Choosing an entry carries it out: every status back to ready.
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *menu = qobject_cast<QMenu *>(modal)) menu_choose(menu, u8"所有宝贝状态重置为下载准备就绪");
    });
    emit qobject_cast<QAbstractItemView *>(list)->customContextMenuRequested(QPoint(5, 5));
    for (int row = 0; row < 3; row++) {
        // A ready row shows an empty status cell, so the view and the core's list are checked
        // separately.
        EXPECT_EQ(view_cell(list, row, 1), QString()) << row;
        EXPECT_EQ(item_list_status_at(row), ITEM_READY) << row;
    }
    // The caption follows the statuses: mixed ones give the menu caption, a uniform list the plain
    // one.
    EXPECT_EQ(button(ID_CLEANUP)->text(), qs(u8"清空宝贝")) << "one status throughout again";
}

TEST_F(WiredWindow, TheListButtonsOfferAMenuOnlyWhenTheStatusesDiffer) {
    add_rows({ITEM_DONE, ITEM_DONE});
    EXPECT_EQ(button(ID_CLEANUP)->text(), qs(u8"清空宝贝"));
    bool menuShown = false;
    QString asked;
    {
        // One status throughout: no menu, the question first, and the list cleared once it is answered.
        ModalAnswerer answer([&](QWidget *modal) {
            // Accumulated with ||, so the message box that comes after a menu would not reset the
            // flag.
            menuShown = menuShown || qobject_cast<QMenu *>(modal);
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                asked = box->text();
                if (QAbstractButton *yes = box_button(box, u8"是(&Y)")) yes->click();
            }
        });
        // The click returns only after the question is answered, and the block then ends this
        // answerer before the second one below is made.
        button(ID_CLEANUP)->click();
    }
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(asked, qs(u8"确认要清空所有 2 个宝贝吗？"));
    EXPECT_EQ(view_rows(list), 0);

    // Three different statuses switch the button from asking at once to offering a menu.
    add_rows({ITEM_DONE, ITEM_SKIPPED, ITEM_READY});
    EXPECT_EQ(button(ID_CLEANUP)->text(), qs(u8"清理宝贝 ▼"));
    std::vector<QString> shown;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *menu = qobject_cast<QMenu *>(modal)) {
            shown = menu_entries(menu);
            menu_choose(menu, u8"删除【完成】的宝贝");
        }
    });
    button(ID_CLEANUP)->click();
    // Done and skipped get an entry each, while the ready row adds none; clearing everything comes
    // last, after a separator.
    EXPECT_EQ(shown, (std::vector<QString>{qs(u8"删除【完成】的宝贝"), qs(u8"删除【跳过】的宝贝"), "-",
                                           qs(u8"清空所有宝贝")}));
    // Removing the one done row leaves 3 - 1 = 2, and the skipped row moves up to index 0.
    ASSERT_EQ(view_rows(list), 2);
    EXPECT_EQ(view_cell(list, 0, 1), qs(u8"跳过"));
    EXPECT_EQ(status_part(0), qs(u8"2 个宝贝"));
}

TEST_F(WiredWindow, ExportingGoesThroughTheSaveDialogAndWritesTheChosenRowsAddresses) {
    add_rows({ITEM_DONE, ITEM_SKIPPED, ITEM_DONE});
    ScratchDir scratch;
    std::string chosen = scratch.file("addresses"); // the dialog adds ".txt"
    // One handler serves both windows in turn: first the menu, which the differing statuses bring
    // up, then the save dialog that the chosen entry opens.
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *menu = qobject_cast<QMenu *>(modal)) menu_choose(menu, u8"导出【完成】的宝贝地址");
        if (auto *dialog = qobject_cast<PathDialogQt *>(modal)) {
            EXPECT_EQ(dialog->windowTitle(), qs(u8"宝贝地址保存到..."));
            dialog_type(dialog, QString::fromStdString(chosen));
            dialog->accept();
        }
    });
    button(ID_EXPORT_ADDRESSES)->click();
    // Read as binary so that the CR LF between the addresses is compared byte for byte.
    std::ifstream file(chosen + ".txt", std::ios::binary);
    ASSERT_TRUE(file.good()) << "no file " << chosen << ".txt";
    std::stringstream bytes;
    bytes << file.rdbuf();
    // Rows 0 and 2 are the done ones. The separator stands between addresses only, so the file
    // does not end in a line break.
    EXPECT_EQ(bytes.str(), "https://item.example/0\r\nhttps://item.example/2");
}

// A double click opens the row's page address in the browser: the launcher gets exactly that checked
// http(s) address. A row whose stored address is anything else (a file, another scheme, a switch for
// the browser) opens nothing.
TEST_F(WiredWindow, DoubleClickOpensOnlyACheckedHttpAddress) {
    std::vector<QUrl> launched;
    // Replaces the launcher, so the test starts no browser and records each address that would
    // have been opened.
    window->ui().set_browser_launcher([&launched](const QUrl &url) { launched.push_back(url); });
    // Rows 1 and 3 have other schemes and launch nothing. Row 2 does parse as https, so it is
    // launched, but as one encoded URL.
    const char *const stored[] = {"https://item.example/0", "file:///etc/passwd",
                                  "https://h/x\" --gpu-launcher=\"calc\"", "javascript:alert(1)"};
    for (int row = 0; row < 4; row++)
        add_test_row("item" + std::to_string(row), ITEM_READY, stored[row]);
    auto *view = qobject_cast<QAbstractItemView *>(list);
    for (int row = 0; row < 4; row++) {
        // Leaves exactly this row selected, as a real double click would, so the selection and the
        // signal's index name the same row.
        view->clearSelection();
        view_select(list, row, true);
        emit view->doubleClicked(view->model()->index(row, 0));
    }
    // Two of the four rows pass. This stops the test on any other count, because the lines below
    // index into the vector.
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].toString(QUrl::FullyEncoded), QString("https://item.example/0"));
    // The quotes became %22 and the space %20, so the text after the space stays part of the
    // address and can't stand as a separate argument.
    EXPECT_EQ(launched[1].toString(QUrl::FullyEncoded),
              QString("https://h/x%22%20--gpu-launcher=%22calc%22"));
    EXPECT_EQ(launched[1].scheme(), QString("https"));
}

TEST_F(WiredWindow, CtrlASelectsEveryRowAndDeleteRemovesTheSelection) {
    add_rows({ITEM_READY, ITEM_READY, ITEM_READY});
    list->setFocus();
    // Both keys are sent straight to the list widget, so the test does not depend on a window
    // system delivering them.
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(list, &ctrlA);
    EXPECT_EQ(view_selected_count(list), 3);
    // Taking row 0 out of the selection leaves rows 1 and 2 for Delete, so item0 must be the row
    // that remains.
    view_select(list, 0, false);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &del);
    ASSERT_EQ(view_rows(list), 1);
    EXPECT_EQ(view_cell(list, 0, 0), QStringLiteral("item0"));
    EXPECT_EQ(status_part(0), qs(u8"1 个宝贝"));
}

TEST_F(WiredWindow, AMenuBarCommandShowsItsMessageBox) {
    QString caption, text;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            caption = box->windowTitle();
            text = box->text();
            box_button(box, u8"确定")->click();
        }
    });
    // The command is found by its caption. Its trigger() returns after the box is closed, so
    // caption and text are set when checked; if no caption matched, both would stay empty and the
    // checks fail.
    for (QAction *action : window->menuBar()->actions())
        if (action->text() == qs(u8"关于软件")) action->trigger();
    EXPECT_EQ(caption, qs(u8"关于"));
    EXPECT_TRUE(text.startsWith(qs(u8"Tamberlow V8.0\n\n下载淘宝、天猫宝贝的主图"))) << text.toStdString();
}

TEST_F(WiredWindow, TheFolderDialogRefusesATypedFolderThatDoesNotExistAndStaysOpen) {
    ScratchDir scratch;
    // Only the second folder is created below; the first stays a mere name for the dialog to
    // refuse.
    std::string missing = scratch.file("无此文件夹"), real = scratch.file("图片");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(real)));
    std::vector<QString> messages;
    int accepts = 0;
    // The handler runs nested here: the first accept() opens the message box while the dialog's
    // call is still on the stack, and the answerer calls the handler again for the box. Once that
    // is closed, accept() returns and the dialog's branch goes on.
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            messages.push_back(box->windowTitle() + ": " + box->text());
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box_button(box, u8"确定")->click();
        }
        if (auto *dialog = qobject_cast<PathDialogQt *>(modal)) {
            dialog_type(dialog, QString::fromStdString(missing));
            dialog->accept();
            accepts++;
            EXPECT_TRUE(dialog->isVisible()) << "a refused folder leaves the dialog open";
            dialog_type(dialog, QString::fromStdString(real));
            dialog->accept();
        }
    });
    button(ID_CHOOSE_FOLDER)->click();
    // The dialog is handed over once, and the count rises only after the refused accept() has
    // returned.
    ASSERT_EQ(accepts, 1);
    // Exactly one message: the existing folder, accepted second, raised none.
    EXPECT_EQ(messages, std::vector<QString>{qs(u8"提示: 文件夹 '") + QString::fromStdString(missing) +
                                             qs(u8"' 不存在")});
    // The accepted folder reaches the window's field, and the button that opens it is enabled.
    auto *folder = qobject_cast<QLineEdit *>(window->control(ID_DOWNLOAD_FOLDER));
    EXPECT_EQ(folder->text(), QString::fromStdString(real));
    EXPECT_TRUE(window->control(ID_OPEN_FOLDER)->isEnabled());
}

TEST_F(WiredWindow, TheSaveDialogRefusesAPathLongerThanTheProgramTakes) {
    add_rows({ITEM_DONE});
    ScratchDir scratch;
    // 130 Chinese characters: 260 bytes in GBK, though fewer in UTF-8 characters.
    std::string longName;
    for (int i = 0; i < 130; i++)
        longName += u8"图";
    // The scratch folder's own path comes on top of the 260 bytes, so the whole path is over the
    // limit of 259 whatever that folder is called.
    std::string tooLong = scratch.file(longName), fine = scratch.file("ok.txt");
    QString message;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            message = box->text();
            box_button(box, u8"确定")->click();
        }
        if (auto *dialog = qobject_cast<PathDialogQt *>(modal)) {
            dialog_type(dialog, QString::fromStdString(tooLong));
            dialog->accept();
            // The refusal leaves the dialog open, so the same dialog can take the shorter path
            // next.
            EXPECT_TRUE(dialog->isVisible());
            dialog_type(dialog, QString::fromStdString(fine));
            dialog->accept();
        }
    });
    // A single row means a single status, so the save dialog opens without a menu and the handler
    // needs no branch for one.
    button(ID_EXPORT_ADDRESSES)->click();
    // Only the beginning is compared, because the length told at the end varies with the scratch
    // folder's path.
    EXPECT_TRUE(message.startsWith(qs(u8"文件路径长度不能大于 259 字节！\n\n当前文件路径长度：")))
        << message.toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(fine)));
}

} // namespace

namespace {

// What the settings file holds shows in the window when it opens: the choices and a Chinese folder
// name stored as its GBK bytes.
TEST(StoredChoices, ShowWhenTheWindowOpens) {
    // Stands apart from the fixture because the store must be filled before the window opens. The
    // scratch folder is declared first and so outlives the settings file's store.
    ScratchDir scratch;
    std::string folder = scratch.file(u8"图片下载");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    QSettingsStore settings(QString::fromStdString(scratch.file("settings.ini")));
    std::string stored = gbk(folder.c_str());
    // The size handed over counts the terminating zero, hence the + 1.
    ASSERT_EQ(
        settings.write_text(SETTING_DOWNLOAD_FOLDER, stored.c_str(), static_cast<int>(stored.size()) + 1), 1);
    ASSERT_EQ(settings.write_dword(SETTING_DOWNLOAD_MAIN, 0), 1);
    ASSERT_EQ(settings.write_dword(SETTING_SAVE_ADDRESS, 1), 1);
    // Installed after the writes and before the window opens, which is when the choices are read.
    settings_install_store(&settings);
    DesktopProgram program{};
    ASSERT_TRUE(desktop_program_open(program));
    auto checked = [&](int id) {
        return qobject_cast<QAbstractButton *>(program.window->control(id))->isChecked();
    };
    EXPECT_EQ(qobject_cast<QLineEdit *>(program.window->control(ID_DOWNLOAD_FOLDER))->text(),
              QString::fromStdString(folder));
    EXPECT_FALSE(checked(ID_CHECK_MAIN));
    // Neither this choice nor the video one was written above, so the failed read must leave each
    // box at its default, ticked.
    EXPECT_TRUE(checked(ID_CHECK_COLOUR)) << "not stored: its default";
    EXPECT_TRUE(checked(ID_CHECK_VIDEO)) << "not stored: its default";
    EXPECT_TRUE(checked(ID_CHECK_ADDRESS_FILE));
    // The window goes first, while its store is still installed; the store is then uninstalled
    // before the local settings object ends.
    delete program.window;
    settings_install_store(nullptr);
}

} // namespace
