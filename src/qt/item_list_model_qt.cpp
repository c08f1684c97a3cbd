#include "qt/item_list_model_qt.h"

#include "items/item_list.h"
#include "qt/gbk_text_qt.h"

int ItemListModelQt::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ItemListModelQt::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ItemListModelQt::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_) return QVariant();
    if (index.column() == 1) return qt_from_gbk(item_list_status_text_at(index.row()).c_str());
    ItemShared record = item_list_record_at(index.row());
    return record != nullptr ? qt_from_gbk(record->title.c_str()) : QString();
}

QVariant ItemListModelQt::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    return QString::fromUtf8(section == 0 ? u8"宝贝名称" : u8"状态");
}

void ItemListModelQt::row_inserted(int row) {
    if (row < 0 || row > rows_) return;
    beginInsertRows(QModelIndex(), row, row);
    rows_++;
    endInsertRows();
}

void ItemListModelQt::row_removed(int row) {
    if (row < 0 || row >= rows_) return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_--;
    endRemoveRows();
}

void ItemListModelQt::row_changed(int row) {
    if (row < 0 || row >= rows_) return;
    emit dataChanged(index(row, 0), index(row, 1), {Qt::DisplayRole});
}
