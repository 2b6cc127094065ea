#pragma once

#include <QCollator>
#include <QHash>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

// The order a grid shows its rows in: text as a Persian reader expects it, numbers by value; and the
// header pictures that mark the sorted column.
//
// A sort makes each row's key once (a collation key for text, the value for numbers) and compares keys, not
// cells. Keys follow the rows the grid changes in place, so a changed row takes its place in the order.
class GridSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit GridSortModel(QObject* parent = nullptr);

    void showSortIcon(int column, int order);
    void clearSortIcons();
    int sortIcon(int column) const { return m_icons.value(column, 0); }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void setSourceModel(QAbstractItemModel* source) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct Key
    {
        enum class Kind : quint8 { Unmade, Null, Number, Text };
        Kind kind = Kind::Unmade;
        double number = 0;
        QByteArray digits; // a text of ASCII digits only, compared as it stands
        std::optional<QCollatorSortKey> collated;
    };
    const Key& keyOf(int row) const;
    bool rowLess(int left, int right) const;
    bool keyLess(int left, const Key& a, int right, const Key& b) const;
    void rankRows(int rows);
    void makeKey(int row, Key& key) const;
    void makeTextKey(QByteArrayView text, Key& key) const;
    void forgetKeys();
    void forgetRows(int first, int last);

    QCollator m_collator;
    QHash<int, int> m_icons;
    int m_keyColumn = -1;
    // Digits alone sort by their characters as the collation would; one other text and the column is collated.
    mutable bool m_collatedColumn = false;
    mutable std::vector<Key> m_keys;
    // During a sort, each source row's place among the keys (equal keys, equal ranks).
    std::vector<int> m_ranks;
};
