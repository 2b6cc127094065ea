#include "bench/ReaderClient.h"

#include "reader/ComObject.h"
#include "reader/InsReader.h"

namespace {
struct CountingSink final : InsReaderEventsSink
{
    ReaderCounts counted;
    void OnKarRecordRead(IInsKarFields*) override { ++counted.events; }
    void OnWorkRecordRead(IInsWorkFields*) override
    {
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
