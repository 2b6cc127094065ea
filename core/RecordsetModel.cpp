#include "core/RecordsetModel.h"

RecordsetModel::RecordsetModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

void RecordsetModel::reload(Recordset recordset)
{
    beginResetModel();
    m_recordset = std::move(recordset);
    m_failed = false;
    endResetModel();
}

void RecordsetModel::setFailed()
{
    beginResetModel();
    m_recordset = Recordset();
    m_failed = true;
    endResetModel();
}

void RecordsetModel::replaceRecord(int row, const Recordset& fresh)
{
    if (row < 0 || row >= rowCount() || fresh.RecordCount() == 0)
        return;
    m_recordset.replaceRow(row, fresh, 0);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordsetModel::appendRecord(const Recordset& fresh)
{
    if (fresh.RecordCount() == 0)
        return;
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_recordset.appendRow(fresh, 0);
    endInsertRows();
}

void RecordsetModel::removeRecord(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_recordset.removeRow(row);
    endRemoveRows();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_recordset.RecordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_recordset.FieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && role == Qt::TextAlignmentRole && m_cellAlignment.contains(index.column()))
        return int(m_cellAlignment.value(index.column()));
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_recordset.value(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && m_headerAlignment.contains(section))
        return int(m_headerAlignment.value(section));
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_headers.size())
        return m_headers[section];
    return m_recordset.FieldName(section);
}
