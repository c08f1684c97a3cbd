/*
 * Replays the list's changes on a private copy of the rows, from which the view's questions about
 * size, cells and headers are answered. changes_waiting may be called on another thread;
 * apply_changes then takes the waiting batch on the model's own thread, and apply works through it
 * in order. Each edit of rows_ is bracketed by Qt's matching begin and end calls, or followed by
 * dataChanged, because views keep row bookkeeping of their own.
 */
#include "qt/item_list_model_qt.h"

#include "qt/gbk_text_qt.h"
#include "ui/main_window_layout.h"

#include <QThread>

// The feed starts in the body, when rows_ exists and changes_waiting already dispatches to this
// class.
ItemListModelQt::ItemListModelQt(QObject *parent) : QAbstractTableModel(parent) {
    start_feed();
}

// Leaves the feed while the object is still whole; once the base destructors run, a virtual call
// no longer reaches changes_waiting here.
ItemListModelQt::~ItemListModelQt() {
    stop_feed();
}

int ItemListModelQt::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ItemListModelQt::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_columns().size());
}

QVariant ItemListModelQt::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return QVariant();
    if (role == Qt::TextAlignmentRole) {
        bool centred = list_columns()[static_cast<size_t>(index.column())].centred;
        return QVariant::fromValue(Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole) return QVariant();
    const ItemRow &row = rows_[static_cast<size_t>(index.row())];
    if (index.column() == 1)
        return qt_from_gbk(item_status_cell_text(row.status, row.failedPictures).c_str());
    return qt_from_gbk(row.record->title.c_str());
}

QVariant ItemListModelQt::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    return qt_from_gbk(list_columns()[static_cast<size_t>(section)].header);
}

// Called outside the list's lock. The queued call finds the model gone when the window closed
// meanwhile: Qt drops calls to a deleted object.
void ItemListModelQt::changes_waiting() {
    if (QThread::currentThread() == thread()) {
        apply_changes();
        return;
    }
    QMetaObject::invokeMethod(this, &ItemListModelQt::apply_changes, Qt::QueuedConnection);
}

void ItemListModelQt::apply_changes() {
    std::vector<ListViewChange> changes = take();
    for (size_t at = 0; at < changes.size();)
        at = apply(changes, at);
}

size_t ItemListModelQt::apply(const std::vector<ListViewChange> &changes, size_t at) {
    const ListViewChange &change = changes[at];
    int count = rowCount();
    switch (change.kind) {
    case ListViewChange::INSERT: {
        if (change.row != count) break; // the list only ever appends
        // A run of appends (a list restored, a paste of many blocks) is one insertion for the view.
        size_t end = at + 1;
        // With 3 rows held and INSERT changes for rows 3, 4 and 5 from at = 0, end stops at 3: the
        // view is told of rows 3 to 5 at once, and the next change to apply is number 3.
        while (end < changes.size() && changes[end].kind == ListViewChange::INSERT &&
               changes[end].row == count + static_cast<int>(end - at))
            end++;
        beginInsertRows(QModelIndex(), count, count + static_cast<int>(end - at) - 1);
        for (size_t i = at; i < end; i++)
            rows_.push_back(changes[i].item);
        endInsertRows();
        return end;
    }
    case ListViewChange::REMOVE:
        if (change.row < 0 || change.row >= count) break;
        beginRemoveRows(QModelIndex(), change.row, change.row);
        rows_.erase(rows_.begin() + change.row);
        endRemoveRows();
        break;
    case ListViewChange::STATUS:
        if (change.row < 0 || change.row >= count) break;
        // The whole row is replaced, not just its status, so both columns are announced as
        // changed.
        rows_[static_cast<size_t>(change.row)] = change.item;
        emit dataChanged(index(change.row, 0), index(change.row, 1), {Qt::DisplayRole});
        break;
    case ListViewChange::CLEAR:
        beginResetModel();
        rows_.clear();
        endResetModel();
        break;
    }
    return at + 1;
}
