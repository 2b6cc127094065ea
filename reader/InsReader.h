#pragma once

#include "reader/ComObject.h"
#include "reader/DispatchTable.h"
#include "reader/InsReaderEngine.h"

#include <QVarLengthArray>
#include <array>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class InsWorkFields;

// The reader object a client creates. Events are raised synchronously on the caller's thread, to the sinks in the
// order they were connected. A read runs to its end on the engine it started with, whatever a handler does to the
// reader meanwhile: a handler's SetFilesName or Terminate applies to the next Start, and a Start inside a handler
// reads nothing.
class InsReader final : public IInsReader,
                        public ISupportErrorInfo,
                        public IConnectionPointContainer,
                        public Com::Object,
                        private ReaderEvents
{
public:
    static const std::array<Dispatch::Member, 5> Members;

    explicit InsReader(IUnknown* outer);
    ~InsReader() override;

    VIZ_DELEGATING_UNKNOWN
    VIZ_TABLE_DISPATCH(Members)

    HRESULT SetFilesName(BSTR sKarFile, BSTR sWorkFile) override;
    HRESULT Start(LONG* res) override;
    HRESULT Terminate() override;
    HRESULT get_bText(LONG* pVal) override;
    HRESULT put_bText(LONG newVal) override;
    HRESULT get_IsIranSystem(LONG* pVal) override;
    HRESULT put_IsIranSystem(LONG newVal) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    HRESULT invokeMember(const Dispatch::Request& asked, DISPPARAMS& params, VARIANT* result);

private:
    // The connection point of _IInsReaderEvents; it lives and counts with its reader.
    class EventsPoint final : public IConnectionPoint
    {
    public:
        explicit EventsPoint(InsReader& reader)
            : m_reader(reader)
        {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override { return m_reader.controlling()->AddRef(); }
        ULONG Release() override { return m_reader.controlling()->Release(); }
        HRESULT GetConnectionInterface(IID* iid) override;
        HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
        HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
        HRESULT Unadvise(DWORD cookie) override;
        HRESULT EnumConnections(IEnumConnections** connections) override;

        // The sinks as they are now, each with a reference of its own, so a sink may be removed during an event.
        QVarLengthArray<IDispatch*, 4> snapshot() const;
        void releaseAll();

    private:
        InsReader& m_reader;
        std::vector<std::pair<DWORD, IDispatch*>> m_sinks;
        DWORD m_nextCookie = 1;
    };

    IUnknown* interfaceFor(REFIID iid) override;
    bool onOwnThread() const { return std::this_thread::get_id() == m_thread; }
    void fire(DISPID id, VARIANT* arguments, UINT count);

    bool isIranSystem() override { return m_isIranSystem != 0; }
    void karRecordRead(const KarValues& values) override;
    void workRecordRead(const WorkValues& values) override;
    void progressed(int position) override;
    void errorFound(int code, const QString& description) override;
    void fireRecord(DISPID id, IDispatch* record);
    void letGoOfRowRecord();

    EventsPoint m_events{*this};
    std::thread::id m_thread = std::this_thread::get_id();
    std::shared_ptr<InsReaderEngine> m_engine;
    bool m_filesReady = false;
    bool m_reading = false;
    // The rows' record object of the read in hand, with the reader's reference.
    InsWorkFields* m_rowRecord = nullptr;
    LONG m_bText = 1;
    LONG m_isIranSystem = 0;
};
