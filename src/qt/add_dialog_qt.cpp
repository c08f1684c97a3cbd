#include "qt/add_dialog_qt.h"

#include "commands/add_by_data.h"
#include "qt/qt_ui.h"
#include "qt/window_metrics_qt.h"
#include "ui/control_ids.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

AddDialogQt::AddDialogQt(QWidget *owner, QtUi &ui) : QDialog(owner), ui_(ui) {
    setFont(shared_ui_font());
    setWindowTitle(QString::fromUtf8(u8"添加宝贝"));
    setFixedSize(ADD_DIALOG_WIDTH, ADD_DIALOG_HEIGHT);
    auto *instruction =
        new QLabel(QString::fromUtf8(u8"输入宝贝图片的相关数据，可一次粘贴多个宝贝（用空行隔开）："), this);
    instruction->setGeometry(14, 15, 370, 17);
    auto *link = new QLabel(QString::fromUtf8(u8"<a href=\"data\">--&gt; 获取宝贝图片相关数据</a> "), this);
    link->setGeometry(386, 15, 168, 21);
    connect(link, &QLabel::linkActivated, this, [this] { add_by_data_open_data_page(ui_); });
    auto *field = new QPlainTextEdit(this);
    field->setGeometry(14, 44, 518, 156);
    field->viewport()->installEventFilter(this); // a click selects the whole text, ready to be replaced
    field_ = field;
    auto *check = new QCheckBox(QString::fromUtf8(u8"验证宝贝详情细节图数量"), this);
    check->setGeometry(14, 221, 168, 21);
    auto *add = new QPushButton(QString::fromUtf8(u8"添加到宝贝列表"), this);
    add->setGeometry(396, 218, 138, 25);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { add_by_data_add(ui_); });
    ui_.register_control(ID_ADD_DATA_FIELD, field);
    ui_.register_control(ID_ADD_CHECK_DESC_COUNT, check);
    ui_.register_control(ID_ADD_BUTTON, add);
    ui_.register_dialog(UI_ADD_DIALOG, this);
}

void AddDialogQt::open_modal() {
    if (isVisible()) return;
    add_by_data_reset(ui_);
    exec();
}

bool AddDialogQt::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease && field_ != nullptr &&
        watched == static_cast<QPlainTextEdit *>(field_)->viewport())
        static_cast<QPlainTextEdit *>(field_)->selectAll();
    return QDialog::eventFilter(watched, event);
}
