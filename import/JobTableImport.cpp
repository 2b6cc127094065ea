/*
 * Replaces the rows of Tab_Job with those of a dBASE file. The file is opened and its fields
 * checked before the old rows are deleted, so a refusal up to there has changed nothing. After
 * that each record is inserted, or passed over and counted in the report. A failed statement or an
 * unreadable record ends the run with the table partly filled, which is why the caller may commit
 * only on Done.
 */
#include "import/JobTableImport.h"

#include "core/ClsRunSql.h"
#include "core/LongOperation.h"
#include "export/clsDbfRecordset.h"
#include "import/ImportRecord.h"
#include "import/InputFile.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {
const QString DeleteSql = u"DELETE FROM Tab_Job"_s;
const QString InsertSql = u"INSERT INTO Tab_Job (Job_Code, Job_Desc) VALUES (?, ?)"_s;
const QString Table = u"جدول مشاغل"_s;
// Both fields are keys, so a file without either one is refused.
const InputFields Fields = {{u"JOB_CODE"_s, u"JOB_DESC"_s}, {}};
constexpr int CodeWidth = 6;
} // namespace

ImportOutcome ImportJobTableFrom(ClsRunSql& run, LongOperation& operation, QProgressBar* bar, const QString& path)
{
    ImportOutcome outcome;
    const auto refuse = [&outcome](const InputRefusal& refusal) {
        outcome.kind = ImportOutcome::Kind::Refused;
        outcome.refusal = refusal;
        return outcome;
    };
    clsDbfRecordset rs;
    if (const auto refusal = OpenInput(rs, path))
        return refuse(*refusal);
    if (const auto refusal = CheckFields(rs, Fields)) {
        outcome.invalidFile = 0;
        return refuse(*refusal);
    }
    if (!run.IDU(DeleteSql))
        return outcome;
    if (!rs.Bof() && !rs.Eof())
        rs.moveFirst();
    const qint32 count = rs.getRecordCount();
    operation.setRange(bar, count);
    ImportReport& report = outcome.report;
    // Names the table at once, so it is in the report even when the file has no records.
    report.table(Table);
    const ImportRecord record(rs, report);
    // The codes inserted so far; the first row of a code wins. Codes 12, 15, 12 give two rows and
    // one skip under UniqueKey.
    QSet<QString> codes;
    try {
        // moveNext() stands in the loop header so that a skipped record, too, moves on to the
        // next.
        for (qint32 i = 1; i <= count; ++i, rs.moveNext()) {
            operation.yield();
            operation.setValue(bar, i);
            // Tested before the code is read, so a deleted record does not claim its code from a
            // later row.
            if (record.deleted()) {
                report.skip(Table, SkipReason::Deleted);
                continue;
            }
            const QString code = record.text(u"JOB_CODE"_s);
            if (code.isEmpty()) {
                report.skip(Table, SkipReason::EmptyKey);
                continue;
            }
            // What the job table's key and width refuse is passed over, never tried.
            if (code.size() > CodeWidth) {
                report.skip(Table, SkipReason::TooLong);
                continue;
            }
            if (codes.contains(code)) {
                report.skip(Table, SkipReason::UniqueKey);
                continue;
            }
            if (!run.IDU(InsertSql, {code, record.conv(u"JOB_DESC"_s)}))
                return outcome;
            codes.insert(code);
            report.imported(Table);
        }
    } catch (const UnreadableRecord& unreadable) {
        return refuse(unreadable.refusal);
    }
    outcome.kind = ImportOutcome::Kind::Done;
    return outcome;
}
