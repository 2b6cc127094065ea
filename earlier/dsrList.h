#pragma once

#include "lists/ListReport.h"

#include <QDate>
#include <QTime>

class ClsRunSql;

// The earlier edition's wage list: the 30 fields of its data definition, one record per row of the list in
// QKar_Work, laid out as the wage list's table without the seniority, marriage-allowance and national-code columns.
namespace dsrList {

// The table's columns, first (rightmost) to last.
enum Column {
    Radif,
    WorBim,
    Name,
    JobName,
    IdNo,
    DName,
    SDate,
    EDate,
    Days,
    Wage,
    TotW,
    Benefits,
    TotM,
    TotH,
    BimK,
    ColumnCount
};

// The rows of the list in row-number order; ok stays false when the query fails or the list is gone.
ListReport Load(ClsRunSql& run, ListKey list, QDate today, QTime now);

} // namespace dsrList
