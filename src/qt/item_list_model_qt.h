// The core's item list (items/item_list.h) as a Qt table model for the main window's list view: the
// columns 宝贝名称 and 状态. The model observes the list (ui/list_view_feed.h) and keeps its own copy
// of the rows, changed only on the GUI thread and only in the order the list changed, so the view
// learns of every row the way Qt's views expect and a cell shows its own item's status. A change made
// on the GUI thread shows at once; one made on another thread (the worker's statuses) reaches the GUI
// thread as a queued call. GUI thread only, but for the list's calls.
#pragma once

#include "ui/list_view_feed.h"

#include <QAbstractTableModel>

#include <vector>

class ItemListModelQt : public QAbstractTableModel, public ListViewFeed {
    Q_OBJECT

  public:
    explicit ItemListModelQt(QObject *parent = nullptr);
    ~ItemListModelQt() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  protected:
    void changes_waiting() override;

  private:
    // Takes the queued changes and applies them in order (GUI thread).
    void apply_changes();
    // Applies changes[at] and, for a run of inserts at the end, the ones after it; the next index.
    size_t apply(const std::vector<ListViewChange> &changes, size_t at);

    std::vector<ItemRow> rows_;
};
