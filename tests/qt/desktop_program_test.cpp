// The desktop program from start to a finished download, as a user works it: the settings list is
// read from a loopback site, an item is pasted into the add dialog, a folder is chosen in the folder
// dialog, the task runs against the loopback picture host to its completion question, and the item's
// folder is on disk; the choices are in the settings file, and closing the window ends the program.
#include "qt_test_support.h"

#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "commands/task_commands.h"
#include "download/download_task.h"
#include "platform/env.h"
#include "qt/add_dialog_qt.h"
#include "qt/desktop_program.h"
#include "qt/main_window_qt.h"
#include "qt/path_dialog_qt.h"
#include "qt/qsettings_store.h"
#include "support/nginx_fixture.h"
#include "support/scripted_server.h"
#include "support/settings_lists.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

std::string picture(const char *name) {
    return fixture_bytes(std::string("images/") + name);
}

TEST(DesktopProgram, AnItemPastedIntoTheDialogIsDownloadedIntoTheChosenFolder) {
    NginxFixture &nginx = nginx_fixture();
    for (const char *name : {"gif-640x480.gif", "jpeg-baseline-300x260.jpg", "png-1000x2000.png"})
        nginx.put_file(name, picture(name));
    std::string settingsList = settings_list(30, "0", "TestAgent/1.0");
    ScriptedServer site({ConnectionScript().read_request().send(
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(settingsList.size()) + "\r\n\r\n" +
        settingsList)});
    ASSERT_EQ(platform_setenv("TAMBERLOW_SITE", site.url("").c_str()), 1);
    ScratchDir home, downloads;
    QString ini = QString::fromStdString(home.file("settings.ini"));
    QSettingsStore settings(ini);
    settings_install_store(&settings);

    std::vector<QString> boxes; // "caption: text" of every message box, in order
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes.push_back(box->windowTitle() + ": " + box->text());
            // "否(&N)": no shortcut this time, and no file manager at the end.
            if (QAbstractButton *no = box_button(box, u8"否(&N)"))
                no->click();
            else
                box_button(box, u8"确定")->click();
        }
        if (auto *dialog = qobject_cast<AddDialogQt *>(modal)) {
            dialog->findChild<QPlainTextEdit *>()->setPlainText(
                QString::fromStdString("春季连衣裙\n" + nginx.http_url("/files/gif-640x480.gif") + "," +
                                       nginx.http_url("/files/jpeg-baseline-300x260.jpg") + "," +
                                       nginx.http_url("/files/png-1000x2000.png") +
                                       ",%E7%BA%A2%E8%89%B2,https%3A%2F%2Fitem.example%2F7"));
            dialog->findChild<QCheckBox *>()->setChecked(false);
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
                if (button->text() == qs(u8"添加到宝贝列表")) button->click();
        }
        if (auto *dialog = qobject_cast<PathDialogQt *>(modal)) {
            dialog_type(dialog, QString::fromStdString(downloads.path()));
            dialog->accept();
        }
    });

    DesktopProgram program{};
    ASSERT_TRUE(desktop_program_open(program));
    MainWindowQt *window = program.window;
    int quitCode = -99;
    window->ui().set_quit_handler([&](int code) { quitCode = code; });
    int startCode = 0;
    ASSERT_TRUE(desktop_program_start(program, &startCode));
    ASSERT_TRUE(wait_until([&] { return window->windowTitle() == "Tamberlow(V8.0)"; }, 10000));
    ASSERT_EQ(site.await_requests(1).size(), 1u) << "the settings list is read at start-up";

    auto click = [&](int id) { qobject_cast<QAbstractButton *>(window->control(id))->click(); };
    click(ID_ADD_ITEM);
    QWidget *list = window->control(ID_ITEM_LIST);
    ASSERT_EQ(view_rows(list), 1);
    EXPECT_EQ(view_cell(list, 0, 0), qs(u8"春季连衣裙"));
    click(ID_CHOOSE_FOLDER);
    EXPECT_EQ(qobject_cast<QLineEdit *>(window->control(ID_DOWNLOAD_FOLDER))->text(),
              QString::fromStdString(downloads.path()));
    for (int id : {ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC, ID_CHECK_VIDEO, ID_CHECK_ADDRESS_FILE})
        qobject_cast<QCheckBox *>(window->control(id))->setChecked(true);
    qobject_cast<QCheckBox *>(window->control(ID_CHECK_FILTER))->setChecked(false);

    click(ID_START);
    WindowTask &task = window->task();
    ASSERT_TRUE(wait_until(
        [&] {
            return task.state() == TASK_IDLE && !boxes.empty() && boxes.back().startsWith(qs(u8"完成: "));
        },
        30000))
        << (boxes.empty() ? std::string("no message box") : boxes.back().toStdString());
    // The worker still refreshes the window after the answer; it must be gone before the window is.
    ASSERT_TRUE(wait_until([&] { return task.wait_idle(0); }, 10000));
    EXPECT_EQ(boxes.back(), qs(u8"完成: 宝贝图片已下载完成，是否要打开文件夹查看图片？"));
    EXPECT_EQ(view_cell(list, 0, 1), qs(u8"完成"));
    expect_tree(downloads.path(),
                {
                    {u8"春季连衣裙/", ""},
                    {u8"春季连衣裙/主图-1.gif", picture("gif-640x480.gif")},
                    {u8"春季连衣裙/颜色分类图-01-红色.jpg", picture("jpeg-baseline-300x260.jpg")},
                    {u8"春季连衣裙/宝贝描述图-01.png", picture("png-1000x2000.png")},
                    {u8"春季连衣裙/宝贝地址.txt", "https://item.example/7"},
                });

    // The choices went to the settings file when the task started; closing ends the program.
    QSettings stored(ini, QSettings::IniFormat);
    EXPECT_EQ(stored.value(SETTING_DOWNLOAD_COLOUR).toInt(), 1);
    EXPECT_EQ(stored.value(SETTING_SAVE_ADDRESS).toInt(), 1);
    EXPECT_TRUE(window->close() == false) << "the program ends through quit, not by closing the window";
    EXPECT_EQ(quitCode, 0);
    char folder[260] = "";
    int size = sizeof folder;
    ASSERT_EQ(settings.read_text(SETTING_DOWNLOAD_FOLDER, folder, &size), 1) << "written at the close";
    EXPECT_STREQ(folder, downloads.path().c_str());

    item_list_delete_by_status(STATUS_ANY);
    delete window;
    settings_install_store(nullptr);
    platform_setenv("TAMBERLOW_SITE", "");
}

} // namespace
