// Iran System decoding of any bytes: every result must be Windows-1256 text again, at most twice as long.
#include "platform/Windows1256.h"
#include "reader/TextForm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString value = Windows1256::toText(QByteArrayView(data, qsizetype(size)));
    const QString decoded = TextForm::ConvertText(value);
    if (decoded.size() > 2 * value.size())
        __builtin_trap();
    if (Windows1256::toText(Windows1256::fromText(decoded)) != decoded)
        __builtin_trap();
    return 0;
}
