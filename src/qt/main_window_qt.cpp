#include "qt/main_window_qt.h"

#include "qt/window_metrics_qt.h"
#include "ui/control_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

QString text(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// The read-only boxes are painted white, like editable ones.
void paint_white(QWidget *box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    box->setPalette(palette);
}

} // namespace

MainWindowQt::MainWindowQt() : ui_(this) {
    setFont(shared_ui_font());
    auto *client = new QWidget(this);
    client->setFixedSize(MAIN_CLIENT_WIDTH, MAIN_CLIENT_HEIGHT);
    setCentralWidget(client);
    build_menu();
    build_list(client);
    build_choices(client);
    build_task_controls(client);
    setWindowTitle(text("Tamberlow"));
    // A fixed-size window: no sizing border, no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget *MainWindowQt::add(int id, QWidget *widget, QWidget *parent, int x, int y, int width, int height) {
    widget->setParent(parent);
    widget->setGeometry(x, y, width, height);
    if (id != 0) {
        controls_[id] = widget;
        ui_.register_control(id, widget);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button != nullptr && id != 0)
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (onCommand) onCommand(id);
        });
    return widget;
}

QWidget *MainWindowQt::control(int id) const {
    auto it = controls_.find(id);
    return it != controls_.end() ? it->second : nullptr;
}

void MainWindowQt::build_menu() {
    const struct {
        int id;
        const char *caption;
    } entries[] = {{CMD_SHORTCUT, u8"快捷方式"},
                   {CMD_ABOUT, u8"关于软件"},
                   {CMD_HOME_PAGE, u8"官方网站"},
                   {CMD_HELP_PAGE, u8"使用帮助"}};
    for (const auto &entry : entries) {
        QAction *action = menuBar()->addAction(text(entry.caption));
        int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (onCommand) onCommand(id);
        });
    }
    auto *part0 = new QLabel(this);
    auto *part1 = new QLabel(this);
    part0->setFixedWidth(160);
    statusBar()->addWidget(part0);
    statusBar()->addWidget(part1, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setMinimumHeight(19);
    ui_.register_status(part0, part1);
}

void MainWindowQt::build_list(QWidget *client) {
    auto *list = new QTreeWidget;
    list->setColumnCount(2);
    list->setHeaderLabels({text(u8"宝贝名称"), text(u8"状态")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->resizeSection(0, 480);
    add(ID_ITEM_LIST, list, client, 6, 10, 598, 264);
    ui_.register_list(list);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (onListChanged) onListChanged();
    });
    connect(list, &QTreeWidget::customContextMenuRequested, this, [this] {
        if (onListContextMenu) onListContextMenu();
    });
    list->installEventFilter(this);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (onListDoubleClick) onListDoubleClick();
    });
    const struct {
        int id, y;
        const char *caption;
    } buttons[] = {{ID_ADD_ITEM, 10, u8"添加宝贝"},
                   {ID_SELECT_ALL, 109, u8"全选"},
                   {ID_INVERT_SELECTION, 144, u8"反选"},
                   {ID_DELETE_SELECTED, 179, u8"删除选中的宝贝"},
                   {ID_EXPORT_ADDRESSES, 214, u8"导出宝贝地址"},
                   {ID_CLEANUP, 249, u8"清空宝贝"}};
    for (const auto &b : buttons)
        add(b.id, new QPushButton(text(b.caption)), client, 610, b.y, 130, 25);
}

void MainWindowQt::build_choices(QWidget *client) {
    auto *download = add(ID_DOWNLOAD_GROUP, new QGroupBox(text(u8"下载")), client, 6, 287, 598, 56);
    auto *downloadPanel = add(0, new QWidget, download, 10, 15, 578, 28);
    add(ID_CHECK_MAIN, new QCheckBox(text(u8"宝贝主图")), downloadPanel, 30, 11, 73, 17);
    add(ID_CHECK_COLOUR, new QCheckBox(text(u8"颜色分类图")), downloadPanel, 168, 11, 85, 17);
    add(ID_CHECK_DESC, new QCheckBox(text(u8"宝贝描述图")), downloadPanel, 315, 11, 85, 17);
    QWidget *address =
        add(ID_CHECK_ADDRESS_FILE, new QCheckBox(text(u8"保存宝贝地址")), downloadPanel, 463, 11, 116, 17);
    address->setToolTip(text(u8"每个宝贝网址保存到对应文件夹里的【宝贝地址.txt】文件"));

    auto *filter = add(ID_FILTER_GROUP, new QGroupBox(text(u8"过滤")), client, 6, 356, 734, 56);
    auto *filterPanel = add(0, new QWidget, filter, 10, 15, 714, 28);
    add(ID_CHECK_FILTER, new QCheckBox(text(u8"过滤宝贝描述图片尺寸小于：")), filterPanel, 30, 7, 171, 17);
    for (int id : {ID_MIN_WIDTH, ID_MIN_HEIGHT}) {
        auto *box = new QLineEdit(text("200"));
        box->setMaxLength(4);
        box->setAlignment(Qt::AlignRight);
        box->setValidator(new QIntValidator(0, 9999, box)); // digits only
        add(id, box, filterPanel, id == ID_MIN_WIDTH ? 206 : 256, 7, 33, 20);
    }
    add(0, new QLabel(text("x")), filterPanel, 245, 9, 12, 17);
    add(0, new QLabel(text(u8"像素")), filterPanel, 294, 11, 24, 17);

    add(0, new QLabel(text(u8"图片下载到：")), client, 7, 430, 75, 17);
    auto *folder = new QLineEdit;
    folder->setReadOnly(true);
    paint_white(folder);
    add(ID_DOWNLOAD_FOLDER, folder, client, 82, 426, 522, 20);
    connect(folder, &QLineEdit::textChanged, this, [this] {
        if (onCommand) onCommand(ID_DOWNLOAD_FOLDER);
    });
    add(ID_CHOOSE_FOLDER, new QPushButton(text(u8"选择")), client, 610, 423, 62, 25);
    add(ID_OPEN_FOLDER, new QPushButton(text(u8"打开")), client, 678, 423, 62, 25);
}

void MainWindowQt::build_task_controls(QWidget *client) {
    add(ID_START, new QPushButton(text(u8"开始下载")), client, 610, 292, 130, 51);
    add(ID_PAUSE, new QPushButton(text(u8"暂停")), client, 610, 292, 62, 51)->hide();
    add(ID_STOP, new QPushButton(text(u8"停止")), client, 678, 292, 62, 51)->hide();
    auto *progress = new QProgressBar;
    progress->setTextVisible(false);
    progress->setRange(0, 100);
    progress->setValue(0);
    add(0, progress, client, 6, 460, 733, 21);
    ui_.register_progress(progress);
    auto *log = new QPlainTextEdit;
    log->setReadOnly(true);
    paint_white(log);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    add(ID_LOG, log, client, 6, 492, 733, 140);
}

bool MainWindowQt::eventFilter(QObject *watched, QEvent *event) {
    if (watched == control(ID_ITEM_LIST) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && onListDeleteKey && onListDeleteKey())
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindowQt::closeEvent(QCloseEvent *event) {
    if (!ui_.close_command_enabled() || (onClose && !onClose())) {
        event->ignore();
        return;
    }
    event->accept();
}
