// The dBASE layer reading any file: header, descriptors, every record and field; a file it reads whole it reads
// alike leniently, and one it refuses has its fault named.
#include "platform/DbfTable.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WrittenFile(QStringLiteral("input.dbf"), data, size);
    DbfTable table;
    if (path.isEmpty() || !table.open(path))
        return 0;
    for (int i = 0; i < table.fieldCount(); ++i)
        table.fieldIndex(table.field(i).name);
    for (table.moveFirst(); !table.isEof() && table.hasRecord(); table.moveNext()) {
        table.isDeleted();
        for (int i = 0; i < table.fieldCount(); ++i)
            if (table.fieldBytes(i).size() != table.field(i).length)
                __builtin_trap();
    }
    DbfTable whole;
    if (whole.openWhole(path) ? whole.recordCount() != table.recordCount() : whole.problem().fault == DbfFault::None)
        __builtin_trap();
    return 0;
}
