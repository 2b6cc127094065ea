/*
 * Shows a recordset to Qt's views as a flat table and keeps them informed of changes. Whole loads
 * go through a model reset, while single rows and columns are changed in the recordset between or
 * before the matching signals, so selection and scrolling can survive. Cells are read from the
 * recordset when a view asks for them. Headers and alignments are held apart from the rows.
 */
#include "core/RecordsetModel.h"

RecordsetModel::RecordsetModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

void RecordsetModel::reload(Recordset recordset)
{
    beginResetModel();
    m_recordset = std::move(recordset);
    // Set before the reset ends, so that a slot on modelReset already reads the right state.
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

// The recordset is changed first, because views may read the row again while the signal is
// handled.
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
    // The new row's number is the old row count, and views must hear of it before the count grows.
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

// Rows are matched by key, not by order, and keys are compared as strings, so an integer 7 meets a
// text "7". Equal counts and a match for each of the grid's distinct keys mean both hold the same
// rows.
bool RecordsetModel::replaceColumn(int column, int keyColumn, const Recordset& fresh)
{
    if (column < 0 || column >= columnCount() || fresh.FieldCount() != 2 || fresh.RecordCount() != rowCount())
        return false;
    QHash<QString, int> byKey;
    byKey.reserve(fresh.RecordCount());
    for (int row = 0; row < fresh.RecordCount(); ++row)
        byKey.insert(fresh.value(row, 0).toString(), row);
    for (int row = 0; row < rowCount(); ++row) {
        const auto found = byKey.constFind(m_recordset.value(row, keyColumn).toString());
        // Leaves without dataChanged, though earlier rows may already hold new values; the
        // caller's full reload brings the views up to date.
        if (found == byKey.cend())
            return false;
        m_recordset.replaceValue(row, column, fresh, *found, 1);
    }
    // An empty grid has no valid index to announce.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
    return true;
}

int RecordsetModel::findRecord(int column, const QString& text) const
{
    // Compared as stored, so that a hundred thousand rows make no string each.
    bool whole = false;
    const qint64 number = text.toLongLong(&whole);
    // Only the usual spelling of a number can match an integer cell: "007" parses as 7 but reads
    // back as "7", so it finds none.
    whole = whole && QString::number(number) == text;
    const QByteArray utf8 = text.toUtf8();
    for (int row = 0; row < rowCount(); ++row) {
        switch (m_recordset.kind(row, column)) {
        case Recordset::Kind::Integer:
            if (whole && m_recordset.integer(row, column) == number)
                return row;
            break;
        case Recordset::Kind::Text:
        case Recordset::Kind::Blob:
            if (m_recordset.bytes(row, column) == utf8)
                return row;
            break;
        // Real and Null cells are compared as strings; empty text therefore finds a Null cell.
        default:
            if (m_recordset.value(row, column).toString() == text)
                return row;
            break;
        }
    }
    return -1;
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_recordset.RecordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_recordset.FieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    // Columns without a set alignment fall through and leave the choice to the view.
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
    // Row headers get Qt's own numbering, which starts at 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Columns beyond the given headers show their field name.
    if (section < m_headers.size())
        return m_headers[section];
    return m_recordset.FieldName(section);
}
