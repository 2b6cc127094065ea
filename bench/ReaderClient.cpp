/*
 * Counts what the reader delivers for a pair of files and gives two cheaper passes over the same
 * pair to hold against it. ReadPairThrough goes the whole COM way: reader, connection point,
 * advised sink, Start, then the release of each in turn. The two floors leave the reader out and
 * share no state with it: one splits and decodes the text form's raw bytes, the other walks the
 * dBASE form's tables, and each adds up its header and rows files.
 */
#include "bench/ReaderClient.h"

#include "reader/ComObject.h"
#include "platform/DbfTable.h"
#include "platform/Windows1256.h"
#include "reader/InsReader.h"
#include "reader/LoadedBytes.h"

#include <QFile>
#include <array>
#include <vector>

namespace {
// It ends itself with delete this, so it must be made with new and never stand on the stack.
struct CountingSink final : InsReaderEventsSink
{
    ReaderCounts counted;
    void OnKarRecordRead(IInsKarFields*) override { ++counted.events; }
    void OnWorkRecordRead(IInsWorkFields*) override
    {
        // A work record counts in both fields, so one header record and three rows give events 4
        // and rows 3, before progress and errors.
        ++counted.events;
        ++counted.rows;
    }
    void OnProgress(INT) override { ++counted.events; }
    void OnError(INT, BSTR, BSTR) override { ++counted.events; }
    void destroy() override { delete this; }
};
} // namespace

ReaderCounts ReadPairThrough(const QString& header, const QString& rows, bool text)
{
    IInsReader* reader = nullptr;
    Com::create<InsReader>(nullptr, IID_IInsReader, reinterpret_cast<void**>(&reader));
    IConnectionPointContainer* container = nullptr;
    reader->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    IConnectionPoint* point = nullptr;
    container->FindConnectionPoint(DIID__IInsReaderEvents, &point);
    auto* sink = new CountingSink;
    DWORD cookie = 0;
    point->Advise(sink, &cookie);
    reader->put_bText(text ? 1 : 0);
    reader->put_IsIranSystem(0);
    BSTR karName = Com::toBstr(header);
    BSTR workName = Com::toBstr(rows);
    reader->SetFilesName(karName, workName);
    LONG result = 0;
    reader->Start(&result);
    // Copied out while our own reference still holds the sink; after the Release below it may be
    // gone.
    const ReaderCounts counted = sink->counted;
    VizSysFreeString(karName);
    VizSysFreeString(workName);
    point->Unadvise(cookie);
    sink->Release();
    point->Release();
    container->Release();
    reader->Release();
    return counted;
}

namespace {
// Each byte of the code page as the reader decodes it.
std::array<char16_t, 256> decodingTable()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        // Decoded one byte at a time, so a character's place in the table is its byte value.
        table[size_t(byte)] = Windows1256::toText(QByteArrayView(&c, 1)).at(0).unicode();
    }
    return table;
}

long splitAndDecode(const QString& path)
{
    // Built on the first call and kept, so later calls don't pay for it.
    static const std::array<char16_t, 256> table = decodingTable();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Loaded as the reader loads: memory fresh to the process costs a fault per page, which a buffer the process
    // happens to have free again does not, and the reader's load keeps those few.
    const LoadedBytes loaded = LoadedBytes::readAll(file);
    const QByteArrayView bytes = loaded.view();
    std::array<char16_t, 4096> value;
    long decoded = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // For the line "12, ab" with CR LF the first turn takes "12", the second skips the blank and
    // takes "ab", and decoded grows by 4.
    while (p < end) {
        const char* first = p;
        while (p < end && *p != ',' && *p != '\r' && *p != '\n')
            ++p;
        const char* last = p;
        while (first < last && *first == ' ')
            ++first;
        while (last > first && last[-1] == ' ')
            --last;
        const long length = std::min<long>(last - first, long(value.size()));
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        for (long i = 0; i < length; ++i)
            value[size_t(i)] = table[static_cast<unsigned char>(first[i])];
        decoded += length;
        if (p < end && *p == '\r')
            ++p;
        ++p;
    }
    return decoded;
}

long walkTable(const QString& path)
{
    DbfTable table;
    if (!table.open(path))
        return 0;
    // One slot a field, overwritten by each record, so only the current record's texts are held.
    std::vector<QString> values(size_t(table.fieldCount()));
    long read = 0;
    for (table.moveFirst(); !table.isEof(); table.moveNext()) {
        for (int i = 0; i < table.fieldCount(); ++i)
            values[size_t(i)] = Windows1256::toText(table.fieldBytes(i).trimmed());
        read += table.fieldCount();
    }
    return read;
}
} // namespace

long ReaderTextFloor(const QString& header, const QString& rows)
{
    return splitAndDecode(header) + splitAndDecode(rows);
}

long ReaderDbfFloor(const QString& header, const QString& rows)
{
    return walkTable(header) + walkTable(rows);
}
