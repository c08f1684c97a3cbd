// The add-by-data dialog: its controls where the client coordinates say, and a pasted block becoming a
// row of the main window through its add button.
#include "qt_test_support.h"

#include "app/settings_store.h"
#include "items/item_list.h"
#include "qt/add_dialog_qt.h"
#include "qt/main_window_qt.h"
#include "ui/control_ids.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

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
    QAbstractButton *add = nullptr;
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (button->text() == QString::fromUtf8(u8"添加到宝贝列表")) add = button;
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

} // namespace
