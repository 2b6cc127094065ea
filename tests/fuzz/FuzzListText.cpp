// Lines and values of the text form, from any bytes.
#include "platform/Windows1256.h"
#include "reader/TextForm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = Windows1256::toText(QByteArrayView(data, qsizetype(size)));
    qsizetype position = 0;
    qsizetype previous = -1;
    while (const auto line = TextForm::nextLine(text, position)) {
        // The position must grow with each line. Starting previous at -1 lets the first line end
        // at position 0, but a second one there traps, because a nextLine that stands still would
        // keep this loop running for ever.
        if (position <= previous)
            __builtin_trap();
        previous = position;
        const QStringList values = TextForm::splitValues(*line, 25, [](qsizetype i) { return i % 2 == 0; });
        if (values.size() > 25)
            __builtin_trap();
        for (const QString& value : values)
            TextForm::low16(TextForm::leadingInteger(value));
    }
    return 0;
}
