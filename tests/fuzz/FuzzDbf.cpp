// The dBASE layer reading any file: header, descriptors, every record and field.
#include "platform/DbfTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.dbf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    DbfTable table;
    if (!table.open(path))
        return 0;
    for (int i = 0; i < table.fieldCount(); ++i)
        table.fieldIndex(table.field(i).name);
    for (table.moveFirst(); !table.isEof() && table.hasRecord(); table.moveNext()) {
        table.isDeleted();
        for (int i = 0; i < table.fieldCount(); ++i)
            if (table.fieldBytes(i).size() != table.field(i).length)
                __builtin_trap();
    }
    return 0;
}
