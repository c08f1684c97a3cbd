// The add-by-data dialog: its controls where the client coordinates say, and a pasted block becoming a
// row of the main window through its add button.
#include "qt_test_support.h"

#include "app/settings_store.h"
#include "items/item_list.h"
#include "qt/add_dialog_qt.h"
#include "qt/main_window_qt.h"
#include "ui/control_ids.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// The dialog's 添加到宝贝列表 button, or null.
QAbstractButton *add_button(AddDialogQt &dialog) {
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (button->text() == qs(u8"添加到宝贝列表")) return button;
    return nullptr;
}

// Presses the button and returns the text of the message box it brings up (answered at once), or ""
// when none came within the time.
QString click_and_read_message(QAbstractButton *button, int timeoutMs) {
    QString shown;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
    button->click();
    wait_until([&] { return !shown.isEmpty(); }, timeoutMs);
    return shown;
}

TEST(AddDialogQt, APastedBlockBecomesARow) {
    MemorySettingsStore settings;
    settings_install_store(&settings);
    MainWindowQt window;
    AddDialogQt dialog(&window, window.ui());
    EXPECT_EQ(dialog.size(), QSize(ADD_DIALOG_WIDTH, ADD_DIALOG_HEIGHT));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(u8"添加宝贝"));

    auto *field = dialog.findChild<QPlainTextEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->geometry(), QRect(14, 44, 518, 156));
    QAbstractButton *add = add_button(dialog);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->geometry(), QRect(396, 218, 138, 25));

    dialog.show();
    field->setPlainText(
        QString::fromUtf8(u8"春季连衣裙\nhttp://img.example/m1.jpg,,http://img.example/d1.jpg,,"
                          u8"https%3A%2F%2Fitem.example%2F1"));
    add->click();
    QWidget *list = window.control(ID_ITEM_LIST);
    ASSERT_EQ(view_rows(list), 1);
    EXPECT_EQ(view_cell(list, 0, 0), QString::fromUtf8(u8"春季连衣裙"));
    EXPECT_FALSE(dialog.isVisible()) << "the dialog closes once the item is in";
    ItemShared record = item_list_record_at(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pageAddress, "https://item.example/1");
    settings_install_store(nullptr);
}

// Several items copied from the data page's list, pasted at once: the good ones become rows, the
// refused one is named in the message and is all that stays in the field.
TEST(AddDialogQt, APasteOfSeveralBlocksAddsEachAndKeepsTheRefusedOne) {
    MemorySettingsStore settings;
    settings_install_store(&settings);
    MainWindowQt window;
    AddDialogQt dialog(&window, window.ui());
    bool labelled = false;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text() == qs(u8"输入宝贝图片的相关数据，可一次粘贴多个宝贝（用空行隔开）："))
            labelled = true;
    EXPECT_TRUE(labelled);

    dialog.show();
    auto *field = dialog.findChild<QPlainTextEdit *>();
    ASSERT_NE(field, nullptr);
    QAbstractButton *add = add_button(dialog);
    ASSERT_NE(add, nullptr);
    const char *refused = u8"缺主图\nftp://m,,http://img.example/d.jpg,";
    field->setPlainText(qs(u8"一号\nhttp://img.example/1.jpg,,http://img.example/d1.jpg,\n\n") + qs(refused) +
                        qs(u8"\n\n二号\nhttp://img.example/2.jpg,,http://img.example/d2.jpg,"));
    QString shown = click_and_read_message(add, 5000);
    ASSERT_FALSE(shown.isEmpty()) << "no message came";
    QWidget *list = window.control(ID_ITEM_LIST);
    ASSERT_EQ(view_rows(list), 2);
    EXPECT_EQ(view_cell(list, 0, 0), qs(u8"一号"));
    EXPECT_EQ(view_cell(list, 1, 0), qs(u8"二号"));
    EXPECT_TRUE(shown.contains(qs(u8"第 2 个宝贝（第 4 行）：输入的数据格式有误"))) << shown.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(field->toPlainText(), qs(refused));
    settings_install_store(nullptr);
}

// A paste longer than a text box usually takes (800 blocks, about 250 KB, past the 131,071 bytes a
// field once held) goes in whole: every good block becomes a row, and the refused last block, far
// beyond that length, is named and stays whole in the field.
TEST(AddDialogQt, APasteOfAnyLengthIsAddedWhole) {
    MemorySettingsStore settings;
    settings_install_store(&settings);
    MainWindowQt window;
    AddDialogQt dialog(&window, window.ui());
    dialog.show();
    auto *field = dialog.findChild<QPlainTextEdit *>();
    ASSERT_NE(field, nullptr);
    QAbstractButton *add = add_button(dialog);
    ASSERT_NE(add, nullptr);
    const QString pad = QString(300, QChar('d'));
    QString paste;
    for (int at = 1; at < 800; at++)
        paste += qs(u8"宝贝") + QString::number(at) + "\nhttp://img.example/" + pad +
                 ".jpg,,http://img.example/d.jpg,\n\n";
    const QString refused = qs(u8"最后一个\nftp://m,,http://img.example/d.jpg,");
    paste += refused;
    ASSERT_GT(paste.toUtf8().size(), 200000);
    field->setPlainText(paste);
    QString shown = click_and_read_message(add, 20000);
    ASSERT_FALSE(shown.isEmpty()) << "no message came";
    QWidget *list = window.control(ID_ITEM_LIST);
    ASSERT_EQ(view_rows(list), 799);
    EXPECT_EQ(view_cell(list, 798, 0), qs(u8"宝贝799"));
    EXPECT_TRUE(shown.contains(qs(u8"第 800 个宝贝（第 2398 行）：输入的数据格式有误")))
        << shown.toStdString();
    EXPECT_EQ(field->toPlainText(), refused);
    settings_install_store(nullptr);
}

} // namespace
