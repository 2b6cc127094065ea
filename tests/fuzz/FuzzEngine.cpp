// The reader's engine over a pair of texts from one buffer, with a sink that does nothing:
//   byte 0: bit 0 the decoding switch; bytes 1-2: the header text's length; then the header text and the rows.
#include "reader/InsReaderEngine.h"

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    NoSink sink;
    sink.decode = (data[0] & 1) != 0;
    const size_t karLength = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
    const auto* kar = reinterpret_cast<const char*>(data + 3);
    InsReaderEngine engine(sink);
    engine.loadTexts(QByteArrayView(kar, qsizetype(karLength)),
                     QByteArrayView(kar + karLength, qsizetype(size - 3 - karLength)));
    engine.setTextForm(true);
    engine.ReadRecords();
    engine.ReadRecords();
    return 0;
}
