#pragma once

#include "import/ImportOutcome.h"

#include <QString>

class ClsRunSql;
class LongOperation;
class QProgressBar;

// The earlier edition's database taken over into the working one. The source is opened read-only and read whole in
// one read transaction; its repairs are made in memory. Every copied row finds its workshop row, list and employee
// through maps from the old keys to the new, never by position. Runs inside the caller's LongOperation, so a
// failure leaves the working database as it was.
struct OldDbProgress
{
    LongOperation& operation;
    QProgressBar* table = nullptr; // within the table being copied
    QProgressBar* whole = nullptr; // within the whole migration
};

// Refused when the source cannot be read, Failed when the working database did not take what was written; detail
// says which table and why, for the clerk.
ImportOutcome TransferOldDb(ClsRunSql& working, const QString& sourcePath, bool emptyFirst, OldDbProgress progress);
