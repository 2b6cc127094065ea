#include "core/RecordsetModel.h"

RecordsetModel::RecordsetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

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
