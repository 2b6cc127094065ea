/*
 * Drives the reader as an outside COM client would and records what happens as lines of text. The
 * constructor creates the reader and connects a sink; setFiles() and start() call the reader,
 * whose events reach the sink and are appended to one shared log, which take() empties. An
 * optional handler runs inside an event, and records can be kept beyond it. References taken here
 * are given back in the destructor.
 */
#include "tests/support/EventLogClient.h"

#include "reader/VizActivation.h"

#include <QString>
#include <stdexcept>

namespace {

// The position gives the dispatch id: entry 0 is the property with id 1. The order must follow the
// interface, and the number of entries must match the counts in describe(), 22 here and 26 for the
// work names.
const char* const KarNames[] = {"Kar_DSK_ID",    "Kar_DSK_NAME",  "Kar_DSK_FARM",   "Kar_DSK_ADRS", "Kar_DSK_KIND",
                                "Kar_DSK_YY",    "Kar_DSK_MM",    "Kar_DSK_LISTNO", "Kar_DSK_DISK", "Kar_DSK_NUM",
                                "Kar_DSK_TDD",   "Kar_DSK_TROOZ", "Kar_DSK_TMAH",   "Kar_DSK_TMAZ", "Kar_DSK_TMASH",
                                "Kar_DSK_TTOTL", "Kar_DSK_TBIME", "Kar_DSK_TKOSO",  "Kar_DSK_BIC",  "Kar_DSK_RATE",
                                "Kar_DSK_PRATE", "Kar_DSK_BIMH"};
const char* const WorkNames[] = {
    "Work_DSW_ID",    "Work_DSW_YY",    "Work_DSW_LISTNO", "Work_DSW_ID1",   "Work_DSW_FNAME", "Work_DSW_LNAME",
    "Work_DSW_DNAME", "Work_DSW_IDNO",  "Work_DSW_IDPLC",  "Work_DSW_IDATE", "Work_DSW_SEX",   "Work_DSW_NAT",
    "Work_DSW_OCP",   "Work_DSW_SDATA", "Work_DSW_EDATE",  "Work_DSW_DD",    "Work_DSW_ROOZ",  "Work_DSW_MAH",
    "Work_DSW_MAZ",   "Work_DSW_MASH",  "Work_DSW_TOTL",   "Work_DSW_BIME",  "Work_DSK_PRATE", "Work_DSW_MM",
    "Work_DSW_JOB",   "Work_DSW_BDATE"};

} // namespace

std::u16string utf16(const std::string& text)
{
    return QString::fromUtf8(text).toStdU16String();
}

std::string utf8(const OLECHAR* text)
{
    // A null BSTR stands for an empty string in COM. Conversion stops at the first zero character.
    return text ? QString::fromUtf16(text).toStdString() : std::string();
}

// Turns each event into a log line. The sink with an empty prefix is the main one: it alone keeps
// records and calls the handler, so a second sink does not repeat either. It deletes itself in
// destroy() and therefore has to be created with new.
class EventLogClient::Sink final : public InsReaderEventsSink
{
public:
    Sink(EventLogClient& client, std::string prefix)
        : m_client(client)
        , m_prefix(std::move(prefix))
    {}
    void OnKarRecordRead(IInsKarFields* record) override { event(record, "Kar"); }
    void OnWorkRecordRead(IInsWorkFields* record) override { event(record, "Work"); }
    void OnProgress(INT position) override { emit("Progress " + std::to_string(position)); }
    void OnError(INT code, BSTR description, BSTR extra) override
    {
        emit("Error " + std::to_string(code) + " " + utf8(description) + (extra ? " +extra" : ""));
    }

private:
    void event(IDispatch* record, const std::string& what)
    {
        // The line is logged and the handler runs before keepRecords is tested, so a handler can
        // still switch keeping on for the current record.
        emit(what + describe(record));
        if (m_client.keepRecords && m_prefix.empty()) {
            // The added reference lets the record outlive its event; the client's destructor
            // releases it.
            record->AddRef();
            m_client.kept.push_back(record);
        }
    }
    void emit(const std::string& line)
    {
        // Logging comes first, so a handler that calls take() already finds the line of the event
        // it is in.
        m_client.log(m_prefix + line);
        if (m_client.m_handler && m_prefix.empty())
            m_client.m_handler->during(line);
    }
    void destroy() override { delete this; }

    EventLogClient& m_client;
    std::string m_prefix;
};

std::string EventLogClient::describe(IDispatch* record)
{
    void* probe = nullptr;
    // The record's type is found by asking for the header interface. Success adds a reference,
    // which is dropped at once because only the answer is needed.
    const bool kar = SUCCEEDED(record->QueryInterface(IID_IInsKarFields, &probe));
    if (kar)
        static_cast<IUnknown*>(probe)->Release();
    const char* const* names = kar ? KarNames : WorkNames;
    const int count = kar ? 22 : 26;
    std::string text;
    for (int id = 1; id <= count; ++id) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT value;
        VizVariantInit(&value);
        if (FAILED(record->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)))
            throw std::runtime_error("property get failed");
        std::string shown;
        // Numbers equal to 0 and empty strings leave shown empty and are not logged, but a string
        // "0" is, as in DSW_IDATE=0. Variants of other types are left out as well.
        if (value.vt == VT_BSTR)
            shown = utf8(value.bstrVal);
        else if (value.vt == VT_I2 && value.iVal != 0)
            shown = std::to_string(value.iVal);
        else if (value.vt == VT_I4 && value.lVal != 0)
            shown = std::to_string(value.lVal);
        VizVariantClear(&value);
        // The first 4 or 5 characters, Kar_ or Work_, are skipped, so Kar_DSK_ID is logged as
        // DSK_ID.
        if (!shown.empty())
            text += std::string(" ") + (names[id - 1] + (kar ? 4 : 5)) + "=" + shown;
    }
    return text;
}

EventLogClient::EventLogClient()
{
    if (FAILED(VizCreateInstance(u"Vizaradar.InsReader", nullptr, IID_IInsReader, reinterpret_cast<void**>(&m_reader))))
        throw std::runtime_error("InsReader cannot be created");
    IConnectionPointContainer* container = nullptr;
    m_reader->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    container->FindConnectionPoint(DIID__IInsReaderEvents, &m_point);
    container->Release();
    m_sink = new Sink(*this, "");
    m_point->Advise(m_sink, &m_cookie);
}

EventLogClient::~EventLogClient()
{
    // Kept records are released first and the reader last. Each sink is disconnected before the
    // client drops its own reference to it.
    for (IDispatch* record : kept)
        record->Release();
    if (m_second)
        disconnectSecondSink();
    m_point->Unadvise(m_cookie);
    m_sink->Release();
    m_point->Release();
    m_reader->Release();
}

void EventLogClient::connectSecondSink()
{
    // There is one pointer and one cookie for the second sink, so disconnect it before connecting
    // another.
    m_second = new Sink(*this, "2:");
    m_point->Advise(m_second, &m_secondCookie);
}

void EventLogClient::disconnectSecondSink()
{
    m_point->Unadvise(m_secondCookie);
    m_second->Release();
    // Cleared so that the destructor does not disconnect it again. A second sink must be connected
    // when this function is called.
    m_second = nullptr;
}

HRESULT EventLogClient::setFiles(const std::string& kar, const std::string& work)
{
    const std::u16string karName = utf16(kar);
    const std::u16string workName = utf16(work);
    BSTR karText = VizSysAllocStringLen(karName.data(), UINT(karName.size()));
    BSTR workText = VizSysAllocStringLen(workName.data(), UINT(workName.size()));
    const HRESULT hr = m_reader->SetFilesName(karText, workText);
    // Input strings stay the caller's property in COM, so they are freed here whatever the call
    // returned.
    VizSysFreeString(karText);
    VizSysFreeString(workText);
    log("SetFilesName " + std::to_string(hr));
    return hr;
}

LONG EventLogClient::start()
{
    // The initial -1 shows up in the log if Start() fails without setting a result. Events fired
    // during the call are logged ahead of this line.
    LONG res = -1;
    const HRESULT hr = m_reader->Start(&res);
    log("Start " + std::to_string(hr) + " res " + std::to_string(res));
    return res;
}

std::vector<std::string> EventLogClient::take()
{
    return std::exchange(m_lines, {});
}

void EventLogClient::log(const std::string& line)
{
    m_lines.push_back(line);
}
