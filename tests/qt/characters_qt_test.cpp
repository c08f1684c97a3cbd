// Characters outside GBK (emoji, Korean, the trade mark sign, accented letters) typed or pasted into
// the window reach the program whole: titles keep them, item folders are named with them, and a
// chosen folder or export file keeps its name.
#include "qt_test_support.h"

#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "items/item_list.h"
#include "platform/fs.h"
#include "qt/add_dialog_qt.h"
#include "qt/desktop_program.h"
#include "qt/main_window_qt.h"
#include "qt/path_dialog_qt.h"
#include "qt/qsettings_store.h"
#include "support/fixture_paths.h"
#include "support/item_rows.h"
#include "text/charset.h"
#include "text/file_name.h"
#include "ui/control_ids.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string file_text(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The titles of the pasted blocks become rows that show them unchanged, and each gets a folder of its
// own named with every character of its title ("颜色👗A" and "颜色🎉A" were one folder "颜色A" once the
// emoji were dropped, and "🎉👗" was no title at all).
TEST(CharactersQt, TitlesOutsideGbkBecomeRowsAndFoldersWhole) {
    MemorySettingsStore settings;
    settings_install_store(&settings);
    ASSERT_EQ(settings_write_dword(SETTING_CHECK_DESC_COUNT, 0), 1);
    MainWindowQt window;
    AddDialogQt dialog(&window, window.ui());
    dialog.show();
    auto *field = dialog.findChild<QPlainTextEdit *>();
    ASSERT_NE(field, nullptr);
    QAbstractButton *add = nullptr;
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (button->text() == qs(u8"添加到宝贝列表")) add = button;
    ASSERT_NE(add, nullptr);

    const char *titles[] = {u8"🎉👗", u8"颜色👗A", u8"颜色🎉A", u8"韩版 한국 스타일 ™ Café"};
    QString paste;
    for (const char *title : titles)
        paste += qs(title) + qs(u8"\nhttp://img.example/m.jpg,,,\n\n");
    field->setPlainText(paste);
    QString shown;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
    add->click();
    QWidget *list = window.control(ID_ITEM_LIST);
    ASSERT_TRUE(wait_until([&] { return view_rows(list) == 4; }, 5000)) << shown.toStdString();
    std::vector<std::string> folders;
    for (int row = 0; row < 4; row++) {
        SCOPED_TRACE(titles[row]);
        EXPECT_EQ(view_cell(list, row, 0), qs(titles[row]));
        ItemShared record = item_list_record_at(row);
        ASSERT_NE(record, nullptr);
        char folder[PATH_MAX_GBK + 1];
        item_folder_name(record->title.c_str(), folder, sizeof folder);
        folders.push_back(gbk_to_utf8_or_same(folder));
    }
    EXPECT_EQ(folders,
              (std::vector<std::string>{u8"🎉👗", u8"颜色👗A", u8"颜色🎉A", u8"韩版-한국-스타일-™-Café"}));
    item_list_delete_by_status(STATUS_ANY);
    settings_install_store(nullptr);
}

// A download folder "图片📷" chosen in the folder dialog shows whole; stored, it is found and shown
// again at the next start (it was shown as "图片" and then dropped as a folder that does not exist).
TEST(CharactersQt, AChosenFolderIsKeptAndFoundAgain) {
    ScratchDir scratch;
    std::string folder = scratch.file(u8"图片📷");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    QSettingsStore settings(QString::fromStdString(scratch.file("settings.ini")));
    settings_install_store(&settings);
    auto shown = [](DesktopProgram &program) {
        return qobject_cast<QLineEdit *>(program.window->control(ID_DOWNLOAD_FOLDER))->text();
    };
    DesktopProgram program{};
    ASSERT_TRUE(desktop_program_open(program));
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<PathDialogQt *>(modal)) {
            dialog_type(dialog, QString::fromStdString(folder));
            dialog->accept();
        }
    });
    qobject_cast<QAbstractButton *>(program.window->control(ID_CHOOSE_FOLDER))->click();
    EXPECT_EQ(shown(program), QString::fromStdString(folder));
    std::string chosen = program.window->ui().text_get(ID_DOWNLOAD_FOLDER);
    EXPECT_EQ(gbk_to_utf8_or_same(chosen), folder);
    delete program.window;

    ASSERT_EQ(
        settings.write_text(SETTING_DOWNLOAD_FOLDER, chosen.c_str(), static_cast<int>(chosen.size()) + 1), 1);
    DesktopProgram again{};
    ASSERT_TRUE(desktop_program_open(again));
    EXPECT_EQ(shown(again), QString::fromStdString(folder));
    delete again.window;
    settings_install_store(nullptr);
}

// Addresses exported to "列表✔.txt" go to that file; "列表.txt" beside it keeps what it held.
TEST(CharactersQt, AnExportFileNamedOutsideGbkIsItsOwnFile) {
    MemorySettingsStore settings;
    settings_install_store(&settings);
    DesktopProgram program{};
    ASSERT_TRUE(desktop_program_open(program));
    add_test_row("item", ITEM_DONE, "https://item.example/1");
    ScratchDir scratch;
    std::string plain = scratch.file(u8"列表.txt"), ticked = scratch.file(u8"列表✔.txt");
    std::ofstream(plain, std::ios::binary) << "kept";
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *menu = qobject_cast<QMenu *>(modal)) menu_choose(menu, u8"导出【完成】的宝贝地址");
        if (auto *dialog = qobject_cast<PathDialogQt *>(modal)) {
            dialog_type(dialog, QString::fromStdString(ticked));
            dialog->accept();
        }
    });
    qobject_cast<QAbstractButton *>(program.window->control(ID_EXPORT_ADDRESSES))->click();
    EXPECT_EQ(file_text(ticked), "https://item.example/1");
    EXPECT_EQ(file_text(plain), "kept");
    item_list_delete_by_status(STATUS_ANY);
    delete program.window;
    settings_install_store(nullptr);
}

} // namespace
