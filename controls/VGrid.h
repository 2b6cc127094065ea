#pragma once

#include "core/Recordset.h"

#include <QTableView>

class GridSortModel;
class RecordsetModel;

// The program's record grid: a whole recordset, sortable from its header, counted in its tooltip.
// Rows are counted as the program's windows count them: row 0 is the header row, data rows start at 1.
// A mouse button released over the header sorts (SortGrid) before MouseUp is raised.
class VGrid : public QTableView
{
    Q_OBJECT

public:
    explicit VGrid(QWidget* parent = nullptr);

    // A reload drops the order of an earlier sort and its header pictures.
    void reload(Recordset recordset);
    void setFailed();
    void setHeaders(const QStringList& headers);
    RecordsetModel* recordsetModel() const { return m_records; }
    GridSortModel* sortModel() const { return m_sort; }

    int Rows() const;
    int Cols() const;
    int Row() const;
    // The recordset row a grid row shows (grid rows counted from 1); -1 for none.
    int sourceRow(int row) const;
    // The grid row that shows a recordset row; 0 for none.
    int gridRow(int source) const;
    void setRow(int row);
    QString TextMatrix(int row, int column) const;
    // Widths in twips; a column of width 0 is hidden.
    int ColWidth(int column) const;
    void setColWidth(int column, int twips);
    // Every shown column at least as wide as its header and the values it holds, at the grid's font.
    void widenToValues();
    int valuesWidth(int column) const;
    int TopRow() const;
    void setTopRow(int row);
    // Makes the row current and selects its cells from column 0 to lastColumn.
    void selectRowCells(int row, int lastColumn);

    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }
    void setHeaderSortEnabled(bool enabled) { m_headerSort = enabled; }

    // The header's sort, in mdlSearch::SortOrder: it acts only when the mouse was last released over the header row.
    void SortGrid(int order, int column);
    void SetSortIcon(int order, int row, int column);
    void sortRows(int column, Qt::SortOrder order);
    void showSortIcon(int column, int order);
    void clearSortIcons();
    int sortIcon(int column) const;

Q_SIGNALS:
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QModelIndex cell(int row, int column) const;
    void showCount();

    RecordsetModel* m_records;
    GridSortModel* m_sort;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    bool m_headerSort = true;
};
