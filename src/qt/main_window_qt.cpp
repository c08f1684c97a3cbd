/*
 * Builds the window from the layout tables and turns Qt's signals into calls of the handlers in
 * links. The constructor makes the menu and status bar first, then one widget for each table
 * entry; make chooses the class, add places it and registers its id with ui_, and build_controls
 * wires what only some kinds need. The handlers are looked up when a signal arrives, so links may
 * be filled after construction, and an unset handler means nothing happens.
 */
#include "qt/main_window_qt.h"

#include "qt/item_list_model_qt.h"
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
#include <QTreeView>

#include <vector>

namespace {

QString text(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// The read-only boxes are painted white, like editable ones.
void paint_white(QWidget *box) {
    // Base is the palette role behind text in entry widgets; the rest of the palette stays as it
    // was.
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
    build_controls(client);
    setWindowTitle(text("Tamberlow"));
    // A fixed-size window: no sizing border, no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window takes its size from the layout's hint: the fixed client plus the menu and status
    // bars.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Puts a freshly made widget under its parent, which owns it from then on. An entry with id 0 is
// only placed: control() cannot find it and its clicks are not reported.
QWidget *MainWindowQt::add(const MainControl &entry, QWidget *widget, QWidget *parent) {
    widget->setParent(parent);
    widget->setGeometry(entry.x, entry.y, entry.width, entry.height);
    // An explicit hide() is remembered by Qt, so the widget stays hidden when its parent is shown.
    if (entry.style & STYLE_HIDDEN) widget->hide();
    if (entry.tip != nullptr) widget->setToolTip(qt_from_gbk(entry.tip));
    int id = entry.id;
    if (id != 0) {
        controls_[id] = widget;
        ui_.register_control(id, widget);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button != nullptr && id != 0)
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (links.onCommand) links.onCommand(id);
        });
    return widget;
}

QWidget *MainWindowQt::control(int id) const {
    auto it = controls_.find(id);
    return it != controls_.end() ? it->second : nullptr;
}

void MainWindowQt::build_menu() {
    for (const MenuEntry &entry : main_menu()) {
        QAction *action = menuBar()->addAction(qt_from_gbk(entry.caption));
        int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (links.onCommand) links.onCommand(id);
        });
    }
    auto *part0 = new QLabel(this);
    auto *part1 = new QLabel(this);
    part0->setFixedWidth(STATUS_PART0_WIDTH);
    statusBar()->addWidget(part0);
    // The stretch of 1 gives this part all the width the fixed first part leaves.
    statusBar()->addWidget(part1, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setMinimumHeight(STATUS_BAR_MIN_HEIGHT);
    ui_.register_status(part0, part1);
}

// One widget of the table's kind, with its caption and the kind's own settings.
QWidget *MainWindowQt::make(const MainControl &entry) {
    QString caption = qt_from_gbk(entry.caption);
    switch (entry.kind) {
    case CONTROL_LIST: {
        auto *list = new QTreeView;
        // The model goes in before the columns are sized, since the header has no sections until
        // it knows the model. The list is the model's parent and deletes it.
        list->setModel(new ItemListModelQt(list));
        list->setRootIsDecorated(false);
        list->setItemsExpandable(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Makes the view emit customContextMenuRequested, which wire_list listens to, instead of
        // handling the menu itself.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        int column = 0;
        for (const ListColumn &entry : list_columns()) {
            list->header()->resizeSection(column, entry.width);
            column++;
        }
        return list;
    }
    case CONTROL_BUTTON:
        return new QPushButton(caption);
    case CONTROL_GROUP:
        return new QGroupBox(caption);
    case CONTROL_PANEL:
        return new QWidget;
    case CONTROL_CHECK_BOX:
        return new QCheckBox(caption);
    case CONTROL_LABEL:
        return new QLabel(caption);
    case CONTROL_NUMBER_BOX: {
        auto *box = new QLineEdit(caption);
        // The validator treats an empty box as unfinished input, not as wrong, so the text can be
        // empty while the user edits.
        box->setMaxLength(NUMBER_BOX_DIGITS);
        box->setAlignment(Qt::AlignRight);
        box->setValidator(new QIntValidator(0, 9999, box)); // digits only
        return box;
    }
    case CONTROL_PATH_BOX: {
        auto *box = new QLineEdit(caption);
        box->setReadOnly(true);
        paint_white(box);
        return box;
    }
    case CONTROL_PROGRESS: {
        auto *progress = new QProgressBar;
        progress->setTextVisible(false);
        progress->setRange(0, 100);
        progress->setValue(0);
        return progress;
    }
    // Leaves the switch for the pane built below, so that the function ends with a widget on this
    // path too.
    case CONTROL_LOG:
        break;
    }
    auto *log = new QPlainTextEdit;
    log->setReadOnly(true);
    paint_white(log);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return log;
}

void MainWindowQt::build_controls(QWidget *client) {
    std::vector<QWidget *> made;
    for (int at = 0; at < main_control_count(); at++) {
        const MainControl &entry = main_controls()[at];
        // A parent is given as an index into the same table and must stand before its children: an
        // entry with parent 4 can come at index 5 at the earliest. A negative index means the
        // client area itself.
        QWidget *parent = entry.parent >= 0 ? made[static_cast<size_t>(entry.parent)] : client;
        QWidget *widget = add(entry, make(entry), parent);
        made.push_back(widget);
        if (auto *list = qobject_cast<QTreeView *>(widget)) wire_list(list);
        if (auto *progress = qobject_cast<QProgressBar *>(widget)) ui_.register_progress(progress);
        // The user cannot type in a path box, but textChanged also fires when the program sets the
        // text, so a newly chosen path arrives as a command of the box's id. The caption was set
        // before this connection and raises none.
        if (entry.kind == CONTROL_PATH_BOX) {
            int id = entry.id;
            connect(qobject_cast<QLineEdit *>(widget), &QLineEdit::textChanged, this, [this, id] {
                if (links.onCommand) links.onCommand(id);
            });
        }
    }
}

// Needs the model already set: the selection model connected here comes with it, and a later
// setModel would bring another one without this connection.
void MainWindowQt::wire_list(QTreeView *list) {
    ui_.register_list(list, qobject_cast<ItemListModelQt *>(list->model()));
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (links.onListChanged) links.onListChanged();
    });
    connect(list, &QTreeView::customContextMenuRequested, this, [this] {
        if (links.onListContextMenu) links.onListContextMenu();
    });
    list->installEventFilter(this);
    connect(list, &QTreeView::doubleClicked, this, [this] {
        if (links.onListDoubleClick) links.onListDoubleClick();
    });
}

// The key is swallowed only when the handler returns true; otherwise the event goes on to the list
// as usual.
bool MainWindowQt::eventFilter(QObject *watched, QEvent *event) {
    if (watched == control(ID_ITEM_LIST) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && links.onListDeleteKey &&
        links.onListDeleteKey())
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindowQt::closeEvent(QCloseEvent *event) {
    // The disabled close command comes first, so onClose is not even called while it lasts.
    if (!ui_.close_command_enabled()) {
        event->ignore();
        return;
    }
    if (links.onClose) {
        links.onClose();
        event->ignore();
        return;
    }
    event->accept();
}
