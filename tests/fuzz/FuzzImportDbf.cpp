// The imports reading a file the clerk brings: the whole-file and field checks, then every field of every record
// read as text, as a number and as Iran System text, as the transfers read them.
#include "export/DbfFieldLookup.h"
#include "export/clsDbfRecordset.h"
#include "import/ImportRecord.h"
#include "import/ImportReport.h"
#include "import/InputFile.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WrittenFile(QStringLiteral("input.dbf"), data, size);
    if (path.isEmpty())
        return 0;
    clsDbfRecordset rs;
    if (const auto refusal = OpenInput(rs, path)) {
        if (refusal->file != path || RefusalText(*refusal).isEmpty())
            __builtin_trap();
        return 0;
    }
    QStringList names;
    for (qint16 i = 0; i < rs.getFieldCount(); ++i)
        names << Ret_FldName(rs, i).trimmed();
    if (const auto refusal = CheckFields(rs, {names.mid(0, 1), names})) {
        if (RefusalText(*refusal).isEmpty())
            __builtin_trap();
        return 0;
    }
    ImportReport report;
    const ImportRecord record(rs, report);
    const qint32 count = rs.getRecordCount();
    for (qint32 i = 1; i <= count; ++i, rs.moveNext()) {
        // A file read whole holds every record its header counts.
        if (rs.Eof() || rs.recordNumber() != i)
            __builtin_trap();
        try {
            for (const QString& name : std::as_const(names)) {
                record.text(name);
                NumberOf(record.text(name, QStringLiteral("N")));
                record.conv(name, 30);
            }
        } catch (const UnreadableRecord& unreadable) {
            if (unreadable.refusal.record != i || RefusalText(unreadable.refusal).isEmpty())
                __builtin_trap();
        }
    }
    if (!rs.Eof())
        __builtin_trap();
    return 0;
}
