#pragma once

#include "core/Recordset.h"

#include <QAbstractTableModel>
#include <QHash>

// A grid's view of a whole recordset; a reload is a reset, and a failed load is not an empty one.
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setHeaders(const QStringList& headers) { m_headers = headers; }
    // Kept across reloads, like the headers.
    void setColumnAlignment(int column, Qt::Alignment alignment) { m_cellAlignment.insert(column, alignment); }
    void setHeaderAlignment(int column, Qt::Alignment alignment) { m_headerAlignment.insert(column, alignment); }
    void reload(Recordset recordset);
    void setFailed();
    bool isFailed() const { return m_failed; }
    const Recordset& recordset() const { return m_recordset; }

    // A saved row changes in place: `fresh` holds it as read again by its key (first row, same fields).
    void replaceRecord(int row, const Recordset& fresh);
    void appendRecord(const Recordset& fresh);
    void removeRecord(int row);
    // A column read again for every row: `fresh` holds each row's key (the grid's keyColumn) and the column's new
    // value. False, with the rows part changed, when `fresh` does not hold exactly the rows shown: read them whole.
    bool replaceColumn(int column, int keyColumn, const Recordset& fresh);
    // The first row whose column reads as `text`, as data() gives it; -1 for none.
    int findRecord(int column, const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Recordset m_recordset;
    QStringList m_headers;
    QHash<int, Qt::Alignment> m_cellAlignment;
    QHash<int, Qt::Alignment> m_headerAlignment;
    bool m_failed = false;
};
