/*
 * Drives the reading of a pair of list files and passes what the engine finds to the connected
 * event sinks. A client connects through the connection point, names the files with SetFilesName
 * and calls Start, which returns only when the read is over; the engine calls back into the
 * reader, and fire() sends each event to every sink in turn. Handlers may call the reader again
 * during an event, so the engine, the reader and the sinks are held by extra references while in
 * use. Most calls are refused on a thread other than the reader's own.
 */
#include "reader/InsReader.h"

#include "reader/InsKarFields.h"
#include "reader/InsWorkFields.h"

#include <algorithm>
#include <utility>

namespace {

// These compare only the number of fields; the order of values and table entries has to be kept in
// step by hand.
static_assert(std::tuple_size_v<KarValues> == std::tuple_size_v<decltype(InsKarFields::Members)>);
static_assert(std::tuple_size_v<WorkValues> == std::tuple_size_v<decltype(InsWorkFields::Members)>);

// The header's record object, held by the reader from its making until its event has returned.
class MadeKar
{
public:
    explicit MadeKar(const KarValues& values)
        : m_record(new InsKarFields(nullptr))
    {
        m_record->inner()->AddRef();
        // The destructor does not run for an object whose constructor throws, so the reference is
        // given back here.
        try {
            m_record->setFromTexts(values);
        } catch (...) {
            m_record->inner()->Release();
            throw;
        }
    }
    // Gives back only the reader's reference; a record that a client kept lives on.
    ~MadeKar() { m_record->inner()->Release(); }
    MadeKar(const MadeKar&) = delete;
    MadeKar& operator=(const MadeKar&) = delete;
    IDispatch* dispatch() const { return static_cast<IDispatch*>(m_record); }

private:
    InsKarFields* m_record;
};

} // namespace

// The ids are repeated as case labels in invokeMember(), so a change here needs one there.
const std::array<Dispatch::Member, 5> InsReader::Members = {{
    {u"SetFilesName", 1, true, VT_BSTR, 2, {u"sKarFile", u"sWorkFile"}},
    {u"Start", 2, true, VT_I4, 0},
    {u"Terminate", 3, true, VT_EMPTY, 0},
    {u"bText", 4, false, VT_I4},
    {u"IsIranSystem", 5, false, VT_I4},
}};

InsReader::InsReader(IUnknown* outer)
    : Com::Object(outer)
{}

InsReader::~InsReader()
{
    letGoOfRowRecord();
    m_events.releaseAll();
}

IUnknown* InsReader::interfaceFor(REFIID iid)
{
    if (iid == IID_IInsReader || iid == IID_IDispatch)
        return static_cast<IInsReader*>(this);
    if (iid == IID_ISupportErrorInfo)
        return static_cast<ISupportErrorInfo*>(this);
    if (iid == IID_IConnectionPointContainer)
        return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
}

HRESULT InsReader::SetFilesName(BSTR sKarFile, BSTR sWorkFile)
{
    if (!onOwnThread())
        return RPC_E_WRONG_THREAD;
    return Com::guarded([&] {
        // A handler of an error event during the load may drop the client's last reference; this
        // one keeps the reader alive until the load is over.
        controlling()->AddRef();
        // The local pointer keeps this engine alive even if a handler replaces or drops m_engine
        // during the load.
        auto engine = std::make_shared<InsReaderEngine>(static_cast<ReaderEvents&>(*this));
        m_engine = engine;
        // Until the load has succeeded, a Start from a handler finds the files not ready and does
        // nothing.
        m_filesReady = false;
        const bool loaded = engine->LoadFiles(Com::fromBstr(sKarFile), Com::fromBstr(sWorkFile));
        // A handler of the load's error may have named other files meanwhile.
        if (m_engine == engine)
            m_filesReady = loaded;
        controlling()->Release();
        return loaded ? S_OK : S_FALSE;
    });
}

HRESULT InsReader::Start(LONG* res)
{
    if (!res)
        return E_POINTER;
    *res = 0;
    if (!onOwnThread())
        return RPC_E_WRONG_THREAD;
    // Nothing to read, or a read already under way, is no error: the caller gets S_OK with 0 in
    // res, where a completed read gives 1.
    if (m_reading || !m_engine || !m_filesReady)
        return S_OK;
    return Com::guarded([&] {
        // Held for the read: a handler may let go of the reader, name other files or terminate.
        controlling()->AddRef();
        const std::shared_ptr<InsReaderEngine> engine = m_engine;
        m_reading = true;
        try {
            // The setting is handed over as the read begins, and any value but 0 counts as true,
            // -1 included.
            engine->setTextForm(m_bText != 0);
            engine->ReadRecords();
            progressed(100);
        } catch (...) {
            letGoOfRowRecord();
            m_reading = false;
            controlling()->Release();
            throw;
        }
        letGoOfRowRecord();
        m_reading = false;
        *res = 1;
        // Comes after the last use of a member, since this release may destroy the reader.
        controlling()->Release();
        return S_OK;
    });
}

HRESULT InsReader::Terminate()
{
    if (!onOwnThread())
        return RPC_E_WRONG_THREAD;
    // Drops only the reader's own hold; a read under way keeps its engine through the pointer in
    // Start.
    m_engine.reset();
    m_filesReady = false;
    return S_OK;
}

HRESULT InsReader::get_bText(LONG* pVal)
{
    if (!pVal)
        return E_POINTER;
    if (!onOwnThread())
        return RPC_E_WRONG_THREAD;
    *pVal = m_bText;
    return S_OK;
}

HRESULT InsReader::put_bText(LONG newVal)
{
    if (!onOwnThread())
        return RPC_E_WRONG_THREAD;
    m_bText = newVal;
    return S_OK;
}

HRESULT InsReader::get_IsIranSystem(LONG* pVal)
{
    if (!pVal)
        return E_POINTER;
    if (!onOwnThread())
        return RPC_E_WRONG_THREAD;
    *pVal = m_isIranSystem;
    return S_OK;
}

HRESULT InsReader::put_IsIranSystem(LONG newVal)
{
    if (!onOwnThread())
        return RPC_E_WRONG_THREAD;
    m_isIranSystem = newVal;
    return S_OK;
}

HRESULT InsReader::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IID_IInsReader ? S_OK : S_FALSE;
}

HRESULT InsReader::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (points)
        *points = nullptr;
    return E_NOTIMPL;
}

HRESULT InsReader::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    if (!(iid == DIID__IInsReaderEvents)) {
        *point = nullptr;
        return CONNECT_E_NOCONNECTION;
    }
    *point = &m_events;
    m_events.AddRef();
    return S_OK;
}

// Relies on the checks of Dispatch::request(): the argument count fits the member, so the indexes
// below stay within the array.
HRESULT InsReader::invokeMember(const Dispatch::Request& asked, DISPPARAMS& params, VARIANT* result)
{
    // Meant for the two properties alone; for a method the pointer is set but not used.
    LONG* stored = asked.member->id == 4 ? &m_bText : &m_isIranSystem;
    switch (asked.member->id) {
    case 1: {
        // Arguments come last first.
        VARIANT kar;
        VARIANT work;
        // The first parameter, sKarFile, is at index 1 and sWorkFile at index 0. A failed
        // conversion leaves kar empty, so returning at once leaks nothing.
        HRESULT hr = Dispatch::coerce(params.rgvarg[1], VT_BSTR, kar);
        if (FAILED(hr))
            return hr;
        hr = Dispatch::coerce(params.rgvarg[0], VT_BSTR, work);
        if (SUCCEEDED(hr))
            hr = SetFilesName(kar.bstrVal, work.bstrVal);
        // Both variants are initialised by now, even if the second conversion failed, so both can
        // be cleared.
        VizVariantClear(&kar);
        VizVariantClear(&work);
        return hr;
    }
    case 2: {
        LONG res = 0;
        const HRESULT hr = Start(&res);
        Dispatch::setResult(result, res);
        return hr;
    }
    case 3: return Terminate();
    default:
        if (!onOwnThread())
            return RPC_E_WRONG_THREAD;
        if (asked.access == Dispatch::Access::Get) {
            Dispatch::setResult(result, *stored);
            return S_OK;
        }
        VARIANT value;
        // A late-bound put may also bring a short or a numeric text: "1" is stored as 1. If the
        // conversion fails, the old value stays.
        const HRESULT hr = Dispatch::coerce(params.rgvarg[0], VT_I4, value);
        if (SUCCEEDED(hr))
            *stored = value.lVal;
        return hr;
    }
}

void InsReader::fire(DISPID id, VARIANT* arguments, UINT count)
{
    DISPPARAMS params{arguments, nullptr, count, 0};
    // Works on a copy of the list, so a handler may connect or disconnect sinks meanwhile. One
    // connected during the event waits for the next; one disconnected may still get this one.
    for (IDispatch* sink : m_events.snapshot()) {
        VARIANT result;
        VizVariantInit(&result);
        // What a sink answers, or throws, does not stop the others.
        try {
            sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        } catch (...) {
        }
        VizVariantClear(&result);
        // Gives back the reference that snapshot() took for this sink.
        sink->Release();
    }
}

// A record object that finds no memory throws std::bad_alloc, which the engine reports.
void InsReader::karRecordRead(const KarValues& values)
{
    // The record outlasts the event call and is released at the end of this function.
    const MadeKar record(values);
    fireRecord(DISPID_OnKarRecordRead, record.dispatch());
}

// A row's record object that no client kept serves the next row: each row's values replace all of the last's.
void InsReader::workRecordRead(const WorkValues& values)
{
    // With a client's reference the count is 2, and refilling the object would change the row that
    // client kept. The reader then gives up its own reference and makes a new object below.
    if (m_rowRecord && !m_rowRecord->soleReference())
        letGoOfRowRecord();
    if (!m_rowRecord) {
        auto* made = new InsWorkFields(nullptr);
        made->inner()->AddRef();
        m_rowRecord = made;
    }
    m_rowRecord->setFromRow(values);
    fireRecord(DISPID_OnWorkRecordRead, static_cast<IDispatch*>(m_rowRecord));
}

void InsReader::letGoOfRowRecord()
{
    // The member is already null when the release runs, so the record cannot be released twice
    // through it.
    if (m_rowRecord)
        std::exchange(m_rowRecord, nullptr)->inner()->Release();
}

void InsReader::fireRecord(DISPID id, IDispatch* record)
{
    // The variant only borrows the record and is not cleared; a sink that wants to keep the record
    // must add a reference.
    VARIANT argument{};
    argument.vt = VT_DISPATCH;
    argument.pdispVal = record;
    fire(id, &argument, 1);
}

void InsReader::progressed(int position)
{
    VARIANT argument{};
    argument.vt = VT_I4;
    argument.lVal = position;
    fire(DISPID_OnProgress, &argument, 1);
}

// Arguments go last first: ExtraInfo (none), Description, ErrorCode.
void InsReader::errorFound(int code, const QString& description)
{
    // Zeroing leaves ExtraInfo a null string, which counts as an empty one in Automation.
    VARIANT arguments[3] = {};
    arguments[0].vt = VT_BSTR;
    arguments[1].vt = VT_BSTR;
    arguments[1].bstrVal = Com::toBstr(description);
    arguments[2].vt = VT_I4;
    arguments[2].lVal = code;
    fire(DISPID_OnError, arguments, 3);
    // The description stays the reader's own during the event, so it is freed once, after all
    // sinks have had it.
    VizSysFreeString(arguments[1].bstrVal);
}

HRESULT InsReader::EventsPoint::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT InsReader::EventsPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = DIID__IInsReaderEvents;
    return S_OK;
}

HRESULT InsReader::EventsPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = static_cast<IConnectionPointContainer*>(&m_reader);
    (*container)->AddRef();
    return S_OK;
}

HRESULT InsReader::EventsPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    if (!m_reader.onOwnThread())
        return RPC_E_WRONG_THREAD;
    return Com::guarded([&] {
        // The reference gained by either query is kept in the list until Unadvise or releaseAll
        // gives it back. The sink's event interface is tried first, plain IDispatch second.
        void* events = nullptr;
        if (FAILED(sink->QueryInterface(DIID__IInsReaderEvents, &events)) &&
            FAILED(sink->QueryInterface(IID_IDispatch, &events)))
            return CONNECT_E_CANNOTCONNECT;
        m_sinks.reserve(m_sinks.size() + 1);
        m_sinks.emplace_back(m_nextCookie, static_cast<IDispatch*>(events));
        *cookie = m_nextCookie++;
        return S_OK;
    });
}

HRESULT InsReader::EventsPoint::Unadvise(DWORD cookie)
{
    if (!m_reader.onOwnThread())
        return RPC_E_WRONG_THREAD;
    const auto found =
        std::find_if(m_sinks.begin(), m_sinks.end(), [cookie](const auto& sink) { return sink.first == cookie; });
    if (found == m_sinks.end())
        return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->second;
    // The entry goes before the release, because releasing may run client code that comes back to
    // this list.
    m_sinks.erase(found);
    sink->Release();
    return S_OK;
}

HRESULT InsReader::EventsPoint::EnumConnections(IEnumConnections** connections)
{
    if (connections)
        *connections = nullptr;
    return E_NOTIMPL;
}

// Adds a reference to each sink, which the caller must release. Up to four sinks fit without a
// heap allocation.
QVarLengthArray<IDispatch*, 4> InsReader::EventsPoint::snapshot() const
{
    QVarLengthArray<IDispatch*, 4> sinks;
    for (const auto& [cookie, sink] : m_sinks) {
        sink->AddRef();
        sinks.append(sink);
    }
    return sinks;
}

void InsReader::EventsPoint::releaseAll()
{
    // Moving the list out first means that client code run by a release does not meet the entries
    // being released.
    auto sinks = std::move(m_sinks);
    for (const auto& [cookie, sink] : sinks)
        sink->Release();
}
