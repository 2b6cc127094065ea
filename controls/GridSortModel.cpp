#include "controls/GridSortModel.h"

#include "controls/mdlSearch.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

using namespace Qt::StringLiterals;

namespace {
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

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

void GridSortModel::setSortIcon(int column, int order)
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

bool GridSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() < b.toDouble();
    return m_collator.compare(a.toString(), b.toString()) < 0;
}
