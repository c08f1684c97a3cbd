// The main window's controls: each at its client position and size, with its caption and initial
// state, and what the user does reaching the program as the control's command id.
#include "app/settings_store.h"
#include "commands/control_states.h"
#include "commands/list_commands.h"
#include "commands/main_window_setup.h"
#include "download/download_task.h"
#include "qt/main_window_qt.h"
#include "support/item_rows.h"
#include "ui/control_ids.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QPixmap>

#include <vector>

namespace {

TEST(MainWindowQt, EveryControlSitsWhereTheClientCoordinatesSay) {
    MainWindowQt window;
    QWidget *client = window.centralWidget();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->size(), QSize(MAIN_CLIENT_WIDTH, MAIN_CLIENT_HEIGHT));
    // Every named control of the window's table sits where the table says, reading what it says.
    int named = 0;
    for (int at = 0; at < main_control_count(); at++) {
        const MainControl &entry = main_controls()[at];
        if (entry.id == 0) continue;
        named++;
        SCOPED_TRACE(entry.id);
        QWidget *control = window.control(entry.id);
        ASSERT_NE(control, nullptr);
        ControlRect want = main_control_client_rect(at);
        EXPECT_EQ(QRect(control->mapTo(client, QPoint(0, 0)), control->size()),
                  QRect(want.x, want.y, want.width, want.height));
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            EXPECT_EQ(button->text(), qt_from_gbk(entry.caption));
        }
    }
    EXPECT_EQ(named, 24) << "the controls the program names by id";
    // A few places as the window has always had them, so a change to the table shows here too.
    struct Case {
        int id;
        QRect at;
        const char *caption;
    } cases[] = {
        {ID_ITEM_LIST, {6, 10, 598, 264}, nullptr},
        {ID_CLEANUP, {610, 249, 130, 25}, u8"清空宝贝"},
        {ID_CHECK_VIDEO, {6 + 10 + 353, 287 + 15 + 11, 50, 17}, u8"视频"},
        {ID_CHECK_ADDRESS_FILE, {6 + 10 + 433, 287 + 15 + 11, 116, 17}, u8"保存宝贝地址"},
        {ID_MIN_HEIGHT, {6 + 10 + 256, 356 + 15 + 7, 33, 20}, nullptr},
        {ID_PAUSE, {610, 292, 62, 51}, u8"暂停"},
        {ID_LOG, {6, 492, 733, 140}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget *control = window.control(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(QRect(control->mapTo(client, QPoint(0, 0)), control->size()), c.at);
        if (c.caption != nullptr) {
            EXPECT_EQ(qobject_cast<QAbstractButton *>(control)->text(), QString::fromUtf8(c.caption));
        }
    }
    EXPECT_EQ(qobject_cast<QLineEdit *>(window.control(ID_MIN_WIDTH))->text(), QString("200"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(window.control(ID_MIN_WIDTH))->maxLength(), 4);
    EXPECT_TRUE(qobject_cast<QLineEdit *>(window.control(ID_DOWNLOAD_FOLDER))->isReadOnly());
    EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(window.control(ID_LOG))->isReadOnly());
    EXPECT_TRUE(window.control(ID_PAUSE)->isHidden());
    EXPECT_TRUE(window.control(ID_STOP)->isHidden());
    EXPECT_EQ(window.control(ID_CHECK_ADDRESS_FILE)->toolTip(),
              QString::fromUtf8(u8"每个宝贝网址保存到对应文件夹里的【宝贝地址.txt】文件"));
    auto *list = qobject_cast<QAbstractItemView *>(window.control(ID_ITEM_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(u8"宝贝名称"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8(u8"状态"));
    // The title column is as wide as the Windows window's (the status column takes the rest).
    auto *tree = qobject_cast<QTreeView *>(list);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->header()->sectionSize(0), 439);

    // A picture of the window for people to look at, in the build folder.
    QDir().mkpath(TAMBERLOW_BINARY_DIR "/qt-screenshots");
    EXPECT_TRUE(window.grab().save(TAMBERLOW_BINARY_DIR "/qt-screenshots/main-window.png"));
}

TEST(MainWindowQt, MenuEntriesButtonsAndTheFolderBoxSendTheirIds) {
    MainWindowQt window;
    std::vector<int> sent;
    window.links.onCommand = [&](int id) { sent.push_back(id); };
    std::vector<QString> captions;
    for (QAction *action : window.menuBar()->actions()) {
        captions.push_back(action->text());
        action->trigger();
    }
    EXPECT_EQ(captions,
              (std::vector<QString>{QString::fromUtf8(u8"快捷方式"), QString::fromUtf8(u8"关于软件"),
                                    QString::fromUtf8(u8"官方网站"), QString::fromUtf8(u8"使用帮助")}));
    qobject_cast<QAbstractButton *>(window.control(ID_START))->click();
    qobject_cast<QAbstractButton *>(window.control(ID_CHECK_FILTER))->click();
    qobject_cast<QLineEdit *>(window.control(ID_DOWNLOAD_FOLDER))->setText("/tmp");
    EXPECT_EQ(sent, (std::vector<int>{CMD_SHORTCUT, CMD_ABOUT, CMD_HOME_PAGE, CMD_HELP_PAGE, ID_START,
                                      ID_CHECK_FILTER, ID_DOWNLOAD_FOLDER}));
}

TEST(MainWindowQt, DeleteInTheListGoesToTheProgramAndNoFurtherWhenTaken) {
    MainWindowQt window;
    int asked = 0;
    bool take = true;
    window.links.onListDeleteKey = [&] {
        asked++;
        return take;
    };
    QWidget *list = window.control(ID_ITEM_LIST);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(window.eventFilter(list, &press));
    take = false;
    EXPECT_FALSE(window.eventFilter(list, &press));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(window.eventFilter(list, &other));
    EXPECT_EQ(asked, 2);
}

// A window wired to the program never closes by itself: the close command decides and ends the
// program through quit. Unwired (a bare window) it closes as any window does.
TEST(MainWindowQt, TheCloseGoesToTheProgramWhileTheCloseCommandIsOn) {
    MainWindowQt window;
    window.show();
    int asked = 0;
    window.links.onClose = [&] { asked++; };
    EXPECT_FALSE(window.close());
    EXPECT_EQ(asked, 1);
    window.ui().close_command_enable(false);
    EXPECT_FALSE(window.close()) << "greyed out: not even asked";
    EXPECT_EQ(asked, 1);
    window.ui().close_command_enable(true);
    window.links.onClose = nullptr;
    EXPECT_TRUE(window.close());
}

} // namespace

namespace {

// The window's control states follow the task state through the program's own refresh, carried out
// on the real widgets.
TEST(MainWindowQt, ControlStatesFollowTheTaskState) {
    MemorySettingsStore settings;
    settings_install_store(&settings);
    MainWindowQt window;
    QtUi &ui = window.ui();
    main_window_setup(ui);
    EXPECT_FALSE(window.control(ID_START)->isEnabled()) << "no rows yet";
    add_test_row("item");
    list_changed(ui, TASK_IDLE);
    EXPECT_TRUE(window.control(ID_START)->isEnabled());
    EXPECT_TRUE(window.control(ID_CLEANUP)->isEnabled());
    EXPECT_FALSE(window.control(ID_MIN_WIDTH)->isEnabled()) << "the filter is off";

    refresh_controls(ui, TASK_RUNNING);
    for (int id : {ID_ADD_ITEM, ID_SELECT_ALL, ID_EXPORT_ADDRESSES, ID_CLEANUP, ID_START, ID_CHECK_MAIN,
                   ID_CHECK_FILTER, ID_CHOOSE_FOLDER})
        EXPECT_FALSE(window.control(id)->isEnabled()) << id;
    EXPECT_TRUE(window.control(ID_OPEN_FOLDER)->isEnabled()) << "打开 is never touched";
    refresh_controls(ui, TASK_IDLE);
    for (int id : {ID_ADD_ITEM, ID_SELECT_ALL, ID_EXPORT_ADDRESSES, ID_CLEANUP, ID_START, ID_CHECK_MAIN,
                   ID_CHECK_FILTER, ID_CHOOSE_FOLDER})
        EXPECT_TRUE(window.control(id)->isEnabled()) << id;
    settings_install_store(nullptr);
}

} // namespace
