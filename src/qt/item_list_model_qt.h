// The core's item list (items/item_list.h) as a Qt table model for the main window's list view: the
// columns 宝贝名称 and 状态, read from the item list whenever the view asks. The rows the model shows
// follow the commands' calls through the Ui (row_inserted, row_removed, row_changed), which QtUi makes
// on the GUI thread, so the view learns of every row the way Qt's views expect; the cells themselves
// are the item list's title and status at that moment. GUI thread only.
#pragma once

#include <QAbstractTableModel>

class ItemListModelQt : public QAbstractTableModel {
    Q_OBJECT

  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The item list gained a row at row, lost the row at row, or the row's status changed.
    void row_inserted(int row);
    void row_removed(int row);
    void row_changed(int row);

  private:
    int rows_ = 0;
};
