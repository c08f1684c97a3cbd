// The Qt user interface as the download worker uses it: calls from another thread are carried out on
// the GUI thread while it keeps running its event loop, texts arrive as GBK and show as Chinese, and a
// message box waits for its answer.
#include "qt_test_support.h"

#include "items/item_list.h"
#include "qt/item_list_model_qt.h"
#include "qt/qt_ui.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

struct Window {
    QWidget window;
    QLineEdit *folder = new QLineEdit(&window);
    QCheckBox *main = new QCheckBox(&window);
    QPlainTextEdit *log = new QPlainTextEdit(&window);
    QPushButton *pause = new QPushButton(&window);
    QTreeView *list = new QTreeView(&window);
    ItemListModelQt *model = new ItemListModelQt(list);
    QLabel *part0 = new QLabel(&window);
    QLabel *part1 = new QLabel(&window);
    QProgressBar *progress = new QProgressBar(&window);
    QtUi ui{&window};

    Window() {
        list->setModel(model);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ui.register_control(ID_DOWNLOAD_FOLDER, folder);
        ui.register_control(ID_CHECK_MAIN, main);
        ui.register_control(ID_LOG, log);
        ui.register_control(ID_PAUSE, pause);
        ui.register_list(list, model);
        ui.register_status(part0, part1);
        ui.register_progress(progress);
    }
};

// Runs work on a thread of its own while this (the GUI) thread keeps serving events until it is done.
void from_worker(const std::function<void()> &work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}

TEST(QtUi, CallsFromAWorkerAreCarriedOutOnTheGuiThread) {
    Window w;
    std::string readFolder, readCaption;
    int readCheck = -1, rows = -1, logBytes = -1;
    bool selected = false;
    from_worker([&] {
        w.ui.text_set(ID_DOWNLOAD_FOLDER, gbk("/下载/红色").c_str());
        w.ui.check_set(ID_CHECK_MAIN, 1);
        w.ui.text_set(ID_PAUSE, gbk("继续").c_str());
        w.ui.text_append(ID_LOG, gbk("05:00:00 第 1/2 个宝贝 下载完成！\r\n").c_str());
        w.ui.text_append(ID_LOG, gbk("05:00:01 下一行\r\n").c_str());
        // The rows' data is the core's item list; the view follows each row and change by itself.
        ItemRecord first, second;
        first.title = gbk("连衣裙");
        second.title = gbk("帆布鞋");
        item_list_append(std::move(first));
        ItemId downloading = item_list_append(std::move(second));
        item_list_set_status(downloading, ITEM_DOWNLOADING);
        w.ui.list_selected_set(1, true);
        w.ui.status_text_set(0, gbk("2 个宝贝").c_str());
        w.ui.progress_range_set(2);
        w.ui.progress_position_set(1);
        w.ui.control_enable(ID_PAUSE, false);
        readFolder = w.ui.text_get(ID_DOWNLOAD_FOLDER);
        readCheck = w.ui.check_get(ID_CHECK_MAIN);
        readCaption = w.ui.text_get(ID_PAUSE);
        rows = w.ui.list_count();
        selected = w.ui.list_selected(1);
        logBytes = w.ui.text_length(ID_LOG);
    });
    EXPECT_EQ(w.folder->text(), QString::fromUtf8(u8"/下载/红色"));
    EXPECT_TRUE(w.main->isChecked());
    EXPECT_EQ(w.pause->text(), QString::fromUtf8(u8"继续"));
    EXPECT_FALSE(w.pause->isEnabled());
    EXPECT_EQ(w.log->toPlainText(),
              QString::fromUtf8(u8"05:00:00 第 1/2 个宝贝 下载完成！\n05:00:01 下一行\n"));
    ASSERT_EQ(view_rows(w.list), 2);
    EXPECT_EQ(view_cell(w.list, 0, 0), QString::fromUtf8(u8"连衣裙"));
    EXPECT_EQ(view_cell(w.list, 1, 1), QString::fromUtf8(u8"下载中"));
    EXPECT_EQ(w.part0->text(), QString::fromUtf8(u8"2 个宝贝"));
    EXPECT_EQ(w.progress->maximum(), 2);
    EXPECT_EQ(w.progress->value(), 1);
    // What the worker read back is the program's GBK again.
    EXPECT_EQ(readFolder, gbk("/下载/红色"));
    EXPECT_EQ(readCheck, 1);
    EXPECT_EQ(readCaption, gbk("继续"));
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(selected);
    EXPECT_EQ(logBytes,
              static_cast<int>(gbk("05:00:00 第 1/2 个宝贝 下载完成！\r\n05:00:01 下一行\r\n").size()));
}

// The shortcut question's box: Yes, No reading "不用再提示" and Cancel reading "否(&N)"; the worker
// waits for the button the user presses.
TEST(QtUi, AMessageBoxFromAWorkerWaitsForTheAnswer) {
    Window w;
    QStringList labels;
    QString title, text;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        answer.stop();
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton *button : box->buttons())
            labels << button->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QString::fromUtf8(u8"不用再提示")) button->click();
    });
    answer.start(20);
    int answered = 0;
    from_worker([&] {
        answered =
            w.ui.message_box(UI_MAIN_WINDOW, gbk("需要在电脑桌面创建一个软件打开的快捷方式吗？").c_str(),
                             gbk("询问").c_str(), UI_ICON_QUESTION, UI_BUTTONS_YES_NO_CANCEL, true);
    });
    EXPECT_EQ(answered, UI_ANSWER_NO);
    EXPECT_EQ(title, QString::fromUtf8(u8"询问"));
    EXPECT_EQ(text, QString::fromUtf8(u8"需要在电脑桌面创建一个软件打开的快捷方式吗？"));
    labels.sort();
    QStringList expected{QString::fromUtf8(u8"是(&Y)"), QString::fromUtf8(u8"不用再提示"),
                         QString::fromUtf8(u8"否(&N)")};
    expected.sort();
    EXPECT_EQ(labels, expected);
}

TEST(QtUi, QuitFromAWorkerReachesTheGuiThreadWithItsCode) {
    Window w;
    int code = -99;
    bool onGuiThread = false;
    w.ui.set_quit_handler([&](int exitCode) {
        code = exitCode;
        onGuiThread = QThread::currentThread() == QApplication::instance()->thread();
    });
    from_worker([&] { w.ui.quit(-1); });
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(onGuiThread);
    w.ui.close_command_enable(false);
    EXPECT_FALSE(w.ui.close_command_enabled());
}

} // namespace

// The log pane's length is the GBK bytes of what it shows, also for Chinese lines, so the pane is
// emptied at its limit rather than growing without end.
TEST(QtUi, TheLogPaneStartsAgainOnceItNearsItsLimit) {
    Window w;
    std::string line = gbk("正在下载第:1/2 个宝贝 宝贝描述图 10/12"); // 39 bytes, 28 characters
    int appended = 0;
    while (w.ui.text_length(ID_LOG) + 20 < LOG_PANE_LIMIT - 1023) {
        log_append(w.ui, line.c_str());
        appended++;
    }
    int before = w.ui.text_length(ID_LOG);
    EXPECT_EQ(before, appended * static_cast<int>(line.size() + 11)); // "hh:mm:ss " and CR LF
    EXPECT_EQ(w.log->document()->blockCount(), appended + 1);
    log_append(w.ui, line.c_str());
    log_append(w.ui, line.c_str());
    EXPECT_LT(w.ui.text_length(ID_LOG), before) << "the pane was emptied";
    EXPECT_EQ(w.ui.text_length(ID_LOG), qt_to_gbk(w.log->toPlainText()).size() + // one CR per line
                                            static_cast<size_t>(w.log->document()->blockCount() - 1));
    EXPECT_TRUE(w.log->toPlainText().endsWith(qs(u8"宝贝描述图 10/12\n")));
}
