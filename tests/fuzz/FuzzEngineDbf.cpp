// The reader's engine in the dBASE form over two tables from one buffer, with a sink that does nothing:
//   byte 0: bit 0 the decoding switch; bytes 1-2: the header table's length; then the header table and the rows.
#include "reader/InsReaderEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {
struct NoSink : ReaderEvents
{
    bool decode = false;
    bool isIranSystem() override { return decode; }
    void karRecordRead(const KarValues&) override {}
    void workRecordRead(const WorkValues&) override {}
    void progressed(int position) override
    {
        if (position < 0 || position > 100)
            __builtin_trap();
    }
    void errorFound(int, const QString&) override {}
};

QString written(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static QTemporaryDir dir;
    NoSink sink;
    sink.decode = (data[0] & 1) != 0;
    const size_t karLength = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
    const QString kar = written(dir.filePath(QStringLiteral("DSKKAR00.DBF")), data + 3, karLength);
    const QString work =
        written(dir.filePath(QStringLiteral("DSKWOR00.DBF")), data + 3 + karLength, size - 3 - karLength);
    InsReaderEngine engine(sink);
    if (!engine.LoadFiles(kar, work))
        return 0;
    engine.setTextForm(false);
    engine.ReadRecords();
    return 0;
}
