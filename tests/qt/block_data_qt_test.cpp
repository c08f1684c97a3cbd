// The wired window takes item data without the add dialog: text copied to the clipboard, the import
// from the 宝贝数据 menu and files dropped on the window.
#include "qt_test_support.h"

#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "qt/add_dialog_qt.h"
#include "qt/block_data_qt.h"
#include "qt/desktop_program.h"
#include "qt/main_window_qt.h"
#include "support/fixture_paths.h"
#include "ui/control_ids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// A block of item data as the data page's 复制 gives it (UTF-8).
std::string block(const std::string &name) {
    // The picture address comes from the byte length of the name: 羊毛衫 is nine bytes in UTF-8 and
    // gives 9.jpg, while 围巾, 手套 and 帽子 are six bytes each and all give 6.jpg. Blocks can therefore
    // share every address and differ only in name.
    return name + "\nhttp://img/" + std::to_string(name.size()) +
           ".jpg,http://img/c.jpg,http://img/d.jpg,"
           "%E7%BA%A2,https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D7";
}

const std::string THREE = block("羊毛衫") + "\n\n" + block("围巾") + "\n\n" + block("手套");

class BlockDataWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before the program opens, so that any setting read while opening comes from
        // this empty store.
        settings_install_store(&settings);
        ASSERT_TRUE(desktop_program_open(program));
        window = program.window;
        data = window->findChild<BlockDataQt *>();
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override {
        // The item list is reached without the window, so it is emptied by hand: names left in it
        // would be refused as duplicates in the next test.
        item_list_delete_by_status(STATUS_ANY);
        // data is a child of the window and is destroyed with it.
        delete window;
        // The store is a member of the fixture and dies after this, so the installed pointer must
        // not outlast it.
        settings_install_store(nullptr);
    }

    void copy(const std::string &utf8) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
        // Runs the events waiting after the clipboard change, so that the checks after a copy see
        // what the window made of it.
        QCoreApplication::processEvents();
    }
    int rows() { return view_rows(window->control(ID_ITEM_LIST)); }
    QString log() { return qobject_cast<QPlainTextEdit *>(window->control(ID_LOG))->toPlainText(); }

    MemorySettingsStore settings;
    DesktopProgram program{};
    MainWindowQt *window = nullptr;
    BlockDataQt *data = nullptr;
};

TEST_F(BlockDataWindow, TheMenuComesFirstAndTheWatchIsOnWhenNothingIsStored) {
    QList<QAction *> bar = window->menuBar()->actions();
    ASSERT_GE(bar.size(), 5);
    EXPECT_EQ(bar.first()->text(), qs(u8"宝贝数据"));
    EXPECT_EQ(bar.first(), data->menu()->menuAction());
    EXPECT_EQ(menu_entries(data->menu()),
              (std::vector<QString>{qs(u8"导入宝贝数据文件…"), qs(u8"监视剪贴板")}));
    EXPECT_TRUE(data->watch_action()->isCheckable());
    EXPECT_TRUE(data->watch_action()->isChecked());
    data->watch_action()->trigger();
    // Neither 0 nor 1, so the 0 expected below can only have come from the store.
    int stored = -1;
    EXPECT_EQ(settings_read_dword(SETTING_WATCH_CLIPBOARD, &stored), 1);
    EXPECT_EQ(stored, 0);
}

TEST_F(BlockDataWindow, CopiedBlocksBecomeRowsWithoutADialogAndOtherTextLeavesNoTrace) {
    int boxes = 0;
    ModalAnswerer answer([&](QWidget *) { boxes++; });
    copy("随便复制的一句话");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(log(), "");
    copy(THREE);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(view_cell(window->control(ID_ITEM_LIST), 2, 0), qs(u8"手套"));
    EXPECT_TRUE(log().contains(qs(u8"剪贴板：已添加 3 个宝贝"))) << log().toStdString();
    EXPECT_TRUE(qobject_cast<QAbstractButton *>(window->control(ID_START))->isEnabled());
    copy(THREE); // the same copy again: nothing more, and the log says why
    EXPECT_EQ(rows(), 3);
    // Counted over the whole log, one refusal for each of the three names.
    EXPECT_EQ(log().count(qs(u8"宝贝名称已存在")), 3);
    // Gives a box that is still queued the chance to open before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, 0);
}

TEST_F(BlockDataWindow, ACopyWhileTheAddDialogIsOpenIsLeftForPastingThere) {
    // Stays -1 if the dialog never opens, which the check for 0 would then catch.
    int rowsWhileOpen = -1;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<AddDialogQt *>(modal)) {
            copy(THREE);
            rowsWhileOpen = rows();
            // open_modal returns only once the dialog is closed, so the handler has to close it.
            dialog->reject();
        }
    });
    program.dialog->open_modal();
    EXPECT_EQ(rowsWhileOpen, 0);
    EXPECT_EQ(log(), "");
}

TEST_F(BlockDataWindow, WithTheWatchOffACopyAddsNothing) {
    data->watch_action()->trigger();
    copy(THREE);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(log(), "");
    data->watch_action()->trigger();
    copy(block("帽子"));
    // One row and not four: turning the watch on again does not fetch what was copied while it was
    // off.
    EXPECT_EQ(rows(), 1);
}

TEST_F(BlockDataWindow, ImportedAndDroppedFilesAddTheirBlocks) {
    ScratchDir dir;
    std::string first = dir.file("one.txt"), second = dir.file("two.txt");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // import reads it.
    std::ofstream(first) << THREE << "\n";
    std::ofstream(second) << block("帽子") << "\n\n" << block("围巾") << "\n";
    // Stands in for the file dialog, which would otherwise wait for a user.
    data->chooseFiles = [&] { return QStringList{QString::fromStdString(first)}; };
    data->import_action()->trigger();
    EXPECT_EQ(rows(), 3);

    QString message;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            message = box->text();
            box_button(box, u8"确定")->click();
        }
    });
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(second))});
    // The application hands a drop only to the target of a drag under way, which a test has not: the
    // window's filter gets it as the application would hand it over.
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as not accepted, so the acceptance checked below is the filter's doing.
    drop.ignore();
    EXPECT_TRUE(data->eventFilter(window, &drop));
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(wait_until([&] { return !message.isEmpty(); }, 5000));
    EXPECT_EQ(rows(), 4);
    EXPECT_TRUE(message.contains(QString::fromStdString(second) + qs(u8"：\n  第 4 行：宝贝名称已存在")))
        << message.toStdString();
}

} // namespace
