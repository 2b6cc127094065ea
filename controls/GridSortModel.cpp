#include "controls/GridSortModel.h"

#include "controls/mdlSearch.h"
#include "core/RecordsetModel.h"
#include "core/NumberText.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// A small grey triangle at the top right of a 32 x 32 picture, black outlined.
QIcon drawSortIcon(bool ascending)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::gray);
    const QPolygon up({QPoint(24, 2), QPoint(31, 12), QPoint(17, 12)});
    const QPolygon down({QPoint(17, 2), QPoint(31, 2), QPoint(24, 12)});
    painter.drawPolygon(ascending ? up : down);
    return QIcon(picture);
}

const QIcon& sortIconPicture(int order)
{
    static const QIcon ascending = drawSortIcon(true);
    static const QIcon descending = drawSortIcon(false);
    return order == mdlSearch::Descending ? descending : ascending;
}
} // namespace

GridSortModel::GridSortModel(QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_collator(QLocale(u"fa_IR"_s))
{
    m_collator.setNumericMode(false);
}

void GridSortModel::showSortIcon(int column, int order)
{
    m_icons.insert(column, order);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridSortModel::clearSortIcons()
{
    if (m_icons.isEmpty())
        return;
    m_icons.clear();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

QVariant GridSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole && m_icons.contains(section))
        return sortIconPicture(m_icons.value(section));
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void GridSortModel::setSourceModel(QAbstractItemModel* source)
{
    if (sourceModel())
        sourceModel()->disconnect(this);
    // Connected before the base class's own handlers, so a changed row has fresh keys when it is placed.
    if (source) {
        connect(source, &QAbstractItemModel::modelReset, this, &GridSortModel::forgetKeys);
        connect(source, &QAbstractItemModel::layoutChanged, this, &GridSortModel::forgetKeys);
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    forgetRows(topLeft.row(), bottomRight.row());
                });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            if (size_t(first) <= m_keys.size())
                m_keys.insert(m_keys.begin() + first, size_t(last - first + 1), Key());
        });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            if (size_t(last) < m_keys.size())
                m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
            else
                m_keys.clear();
        });
    }
    forgetKeys();
    QSortFilterProxyModel::setSourceModel(source);
}

void GridSortModel::forgetKeys()
{
    m_keys.clear();
    m_collatedColumn = false;
}

void GridSortModel::forgetRows(int first, int last)
{
    for (int row = first; row <= last && size_t(row) < m_keys.size(); ++row)
        m_keys[size_t(row)] = Key();
}

void GridSortModel::sort(int column, Qt::SortOrder order)
{
    forgetKeys();
    m_keyColumn = column;
    if (column >= 0 && sourceModel()) {
        const int rows = sourceModel()->rowCount();
        m_keys.resize(size_t(rows));
        // A text met part way turns the column to collation and drops the keys made before it.
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < rows; ++row)
                keyOf(row);
        }
        rankRows(rows);
    }
    QSortFilterProxyModel::sort(column, order);
    m_ranks.clear();
}

// The proxy sorts the rows in the order the grid shows them; after another column's sort that order scatters the
// keys it compares over memory, and the sort took five times as long. The keys are therefore sorted once in the
// rows' stored order and the proxy compares the ranks, which sit together. Equal keys share a rank, so the proxy's
// stable sort keeps their order as before, in either direction.
void GridSortModel::rankRows(int rows)
{
    // Every key is made by now, so the keys are compared as they stand.
    const auto less = [this](int a, int b) { return keyLess(a, m_keys[size_t(a)], b, m_keys[size_t(b)]); };
    std::vector<int> byKey(static_cast<size_t>(rows));
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), less);
    m_ranks.assign(static_cast<size_t>(rows), 0);
    for (size_t i = 1; i < byKey.size(); ++i) {
        m_ranks[size_t(byKey[i])] = less(byKey[i - 1], byKey[i]) ? int(i) : m_ranks[size_t(byKey[i - 1])];
    }
}

const GridSortModel::Key& GridSortModel::keyOf(int row) const
{
    if (size_t(row) >= m_keys.size())
        m_keys.resize(size_t(row) + 1);
    Key& key = m_keys[size_t(row)];
    if (key.kind == Key::Kind::Unmade)
        makeKey(row, key);
    return key;
}

void GridSortModel::makeKey(int row, Key& key) const
{
    QByteArray text;
    const auto* records = qobject_cast<const RecordsetModel*>(sourceModel());
    if (records) {
        const Recordset& rs = records->recordset();
        switch (rs.kind(row, m_keyColumn)) {
        case Recordset::Kind::Null: key.kind = Key::Kind::Null; return;
        case Recordset::Kind::Integer:
            key.kind = Key::Kind::Number;
            key.number = double(rs.integer(row, m_keyColumn));
            return;
        case Recordset::Kind::Real:
            key.kind = Key::Kind::Number;
            key.number = rs.real(row, m_keyColumn);
            return;
        case Recordset::Kind::Text:
        case Recordset::Kind::Blob: makeTextKey(rs.bytes(row, m_keyColumn), key); return;
        }
    } else {
        const QVariant value = sourceModel()->index(row, m_keyColumn).data(Qt::EditRole);
        if (value.isNull()) {
            key.kind = Key::Kind::Null;
            return;
        }
        if (IsNumber(value)) {
            key.kind = Key::Kind::Number;
            key.number = value.toDouble();
            return;
        }
        text = value.toString().toUtf8();
    }
    makeTextKey(text, key);
}

void GridSortModel::makeTextKey(QByteArrayView text, Key& key) const
{
    key.kind = Key::Kind::Text;
    const bool digits = std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && !m_collatedColumn) {
        key.digits = text.toByteArray();
        return;
    }
    if (!m_collatedColumn) {
        // Keys made so far compared characters; from here on every key of the column is a collation key.
        m_collatedColumn = true;
        for (Key& other : m_keys)
            other = Key();
        key.kind = Key::Kind::Text;
    }
    key.collated = m_collator.sortKey(QString::fromUtf8(text));
}

bool GridSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != m_keyColumn || right.column() != m_keyColumn) {
        const QVariant a = left.data(Qt::EditRole);
        const QVariant b = right.data(Qt::EditRole);
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        if (IsNumber(a) && IsNumber(b))
            return a.toDouble() < b.toDouble();
        return m_collator.compare(a.toString(), b.toString()) < 0;
    }
    if (!m_ranks.empty() && size_t(left.row()) < m_ranks.size() && size_t(right.row()) < m_ranks.size())
        return m_ranks[size_t(left.row())] < m_ranks[size_t(right.row())];
    return rowLess(left.row(), right.row());
}

bool GridSortModel::rowLess(int left, int right) const
{
    if (size_t(sourceModel()->rowCount()) > m_keys.size())
        m_keys.resize(size_t(sourceModel()->rowCount()));
    const Key* a = &keyOf(left);
    const Key* b = &keyOf(right);
    // Making the right key may have turned the column to collation and dropped the left one.
    if (a->kind == Key::Kind::Unmade)
        a = &keyOf(left);
    return keyLess(left, *a, right, *b);
}

bool GridSortModel::keyLess(int left, const Key& a, int right, const Key& b) const
{
    if (a.kind == Key::Kind::Null || b.kind == Key::Kind::Null)
        return a.kind == Key::Kind::Null && b.kind != Key::Kind::Null;
    if (a.kind == Key::Kind::Number && b.kind == Key::Kind::Number)
        return a.number < b.number;
    if (a.kind != b.kind) {
        const QVariant l = sourceModel()->index(left, m_keyColumn).data(Qt::EditRole);
        const QVariant r = sourceModel()->index(right, m_keyColumn).data(Qt::EditRole);
        return m_collator.compare(l.toString(), r.toString()) < 0;
    }
    if (m_collatedColumn)
        return a.collated->compare(*b.collated) < 0;
    return a.digits < b.digits;
}
