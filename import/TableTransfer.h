#pragma once

#include "import/ImportOutcome.h"

#include <QString>

class ClsRunSql;
class LongOperation;
class QProgressBar;

// The previous list program's five dBASE files, by the boxes of the window that names them.
struct TransferFiles
{
    enum Box { Workshops = 0, Employees = 1, Wages = 2, Headers = 4, Rows = 5 };
    QString workshops;
    QString employees;
    QString wages;
    QString headers;
    QString rows;
    // The current workshops, employees, wages and lists are emptied first.
    bool emptyFirst = false;
};

// Brings the previous program's workshops, employees, list headers and list rows into the working database
// inside the caller's long operation; the caller commits when the outcome is Done. The files are only read.
// Nothing is duplicated: a row whose key is there already is counted and the imported rows use the one there.
ImportOutcome TransferTablesFrom(ClsRunSql& run, LongOperation& operation, QProgressBar* tableBar, QProgressBar* allBar,
                                 const TransferFiles& files);
