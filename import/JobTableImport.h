#pragma once

#include "import/ImportOutcome.h"

class ClsRunSql;
class LongOperation;
class QProgressBar;

// Replaces Tab_Job with the job file's rows (JOB_CODE, JOB_DESC in Iran System text), inside the caller's long
// operation: the caller commits when the outcome is Done.
ImportOutcome ImportJobTableFrom(ClsRunSql& run, LongOperation& operation, QProgressBar* bar, const QString& path);
