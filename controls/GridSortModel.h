#pragma once

#include <QCollator>
#include <QHash>
#include <QSortFilterProxyModel>

// The order a grid shows its rows in: text as a Persian reader expects it, numbers by value; and the
// header pictures that mark the sorted column.
class GridSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit GridSortModel(QObject* parent = nullptr);

    void setSortIcon(int column, int order);
    void clearSortIcons();
    int sortIcon(int column) const { return m_icons.value(column, 0); }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator m_collator;
    QHash<int, int> m_icons;
};
