/*
 * Sets the binary contract between a C++ client and the reader library: result codes, Automation
 * structs, identifiers, interfaces as tables of slots, and a base class for event sinks. A client
 * gets an object from a class factory, asks it for interfaces by identifier and hands a sink to a
 * connection point; events then arrive through the sink's Invoke. Objects are kept alive by AddRef
 * and Release, while strings and VARIANTs go through the shared allocation functions. Both sides
 * compile these declarations, so a change to the order of slots or fields, or to an identifier,
 * breaks programs built before it.
 */
#pragma once

// The client's view of Vizaradar, the list file reader: identifiers, Automation types and the interfaces, laid out
// as the component object model lays them out, for C++ programs on Linux. No Qt, no other header of ours.
//
// Interfaces are structs of pure virtual functions with no data and no virtual destructor: the order of the
// functions is the order of the slots. Strings are BSTRs: UTF-16 with a 32-bit byte count before the first
// character. Returned BSTRs belong to the caller (free them with VizSysFreeString); BSTRs passed in are borrowed.

#include <cstdint>

// Keeps a symbol visible to dlsym and to clients even when the library is built with hidden
// visibility.
#define VIZ_EXPORT __attribute__((visibility("default")))

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using LONGLONG = std::int64_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// Sixteen bytes without padding. The first three fields are numbers in the machine's byte order
// and Data4 is plain bytes, so on a little-endian machine the memory does not read like the text
// form.
struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Compares values, not addresses: client and library may each have their own copy of an
// identifier.
constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// Results
constexpr HRESULT S_OK = 0;
// Also a success, so SUCCEEDED does not tell it from S_OK; a caller that cares must compare the
// value.
constexpr HRESULT S_FALSE = 1;
// Failure codes have the top bit set, so the cast to a signed number makes them negative:
// 0x80004001 becomes -2147467263. FAILED and SUCCEEDED need nothing but that sign.
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT REGDB_E_WRITEREGDB = HRESULT(0x80040151u);
constexpr HRESULT CO_E_DLLNOTFOUND = HRESULT(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9u);
constexpr HRESULT CONNECT_E_NOCONNECTION = HRESULT(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = HRESULT(0x80040202u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = HRESULT(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = HRESULT(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = HRESULT(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = HRESULT(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);
constexpr HRESULT RPC_E_WRONG_THREAD = HRESULT(0x8001010Eu);

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// Automation
enum VARENUM : VARTYPE {
    // The tag says which member of the VARIANT union holds the value: VT_I4 goes with lVal,
    // VT_BSTR with bstrVal, VT_DISPATCH with pdispVal. The numbers are part of the binary
    // contract, so the gaps must stay.
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I8 = 20,
};

// These are bits and may be combined: a caller that cannot tell a method from a property read
// passes 1 | 2 = 3. Test them with a mask, not for equality.
constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;
constexpr DISPID DISPID_UNKNOWN = -1;
// Names the new value in a property put, where it is passed as a named argument.
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// VARIANT needs the first two before they are defined. The type information and enumerator
// interfaces are not defined in this header, so a client can pass pointers to them but not call
// them.
struct IUnknown;
struct IDispatch;
struct ITypeInfo;
struct IEnumConnections;
struct IEnumConnectionPoints;

// A tagged value: eight bytes of tag and reserved words, then the union. Read only the member that
// vt names, as the others share the same bytes.
struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        SHORT iVal;
        // Automation's true is -1, all bits set, not 1; test for nonzero instead of comparing with
        // 1.
        VARIANT_BOOL boolVal;
        HRESULT scode;
        // Owned by the VARIANT when it is cleared with VizVariantClear, so a borrowed string must
        // not be left in one that will be cleared.
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

// Arguments lie in reverse order, the last one at rgvarg[0]. For a call f(a, b, c) that gives c,
// b, a, and the sink's OnError case reads its three arguments that way.
struct DISPPARAMS
{
    VARIANTARG* rgvarg;
    // One id for each named argument; the named ones come first in rgvarg, so cNamedArgs is part
    // of cArgs and not added to it.
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    HRESULT scode;
};

struct CONNECTDATA
{
    IUnknown* pUnk;
    DWORD dwCookie;
};

// Allocation that the caller and the component share.
extern "C" {
// Strings that cross the boundary must be made and freed with these, not with new, malloc or free:
// a BSTR points past its byte count, so it is not the start of the allocated block.
VIZ_EXPORT BSTR VizSysAllocString(const OLECHAR* text);
VIZ_EXPORT BSTR VizSysAllocStringLen(const OLECHAR* text, UINT length);
VIZ_EXPORT void VizSysFreeString(BSTR text);
VIZ_EXPORT UINT VizSysStringLen(BSTR text);
// A VARIANT on the stack holds chance bytes until it is initialised; clearing it before that could
// free whatever its tag and pointer seem to say.
VIZ_EXPORT void VizVariantInit(VARIANT* value);
VIZ_EXPORT HRESULT VizVariantClear(VARIANT* value);
VIZ_EXPORT HRESULT VizVariantCopy(VARIANT* destination, const VARIANT* source);

// The library's entry point for activation. VizCreateInstance looks it up by this exact name and
// signature and reports CO_E_ERRORINDLL when it finds none.
VIZ_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
VIZ_EXPORT HRESULT DllCanUnloadNow();
VIZ_EXPORT HRESULT DllRegisterServer();
VIZ_EXPORT HRESULT DllUnregisterServer();
}

// Identifiers
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_ISupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline constexpr GUID LIBID_REVEZUREZOru = {
    0x10AB2D8F, 0xF22F, 0x40CA, {0x9C, 0xF1, 0x3D, 0xBB, 0x4F, 0x20, 0x3F, 0x9B}};
inline constexpr IID IID_IInsKarFields = {0x998C917E, 0x3B26, 0x4F1B, {0x9D, 0x1B, 0x51, 0xA7, 0xC0, 0x52, 0xEC, 0x19}};
inline constexpr IID IID_IInsWorkFields = {
    0x94B5C559, 0x43AA, 0x4CCA, {0x94, 0x90, 0xB1, 0xE7, 0x78, 0x6A, 0x00, 0x7E}};
// Identifies the event set, which has no struct of its own: its members are called through
// IDispatch by the ids in InsReaderEvent.
inline constexpr IID DIID__IInsReaderEvents = {
    0xF50E13EE, 0xB724, 0x4703, {0x8E, 0xD6, 0x5F, 0xAB, 0xE8, 0x8E, 0x02, 0xB2}};
inline constexpr CLSID CLSID_InsReader = {0x36064930, 0x2BA3, 0x44C8, {0x97, 0x34, 0x2D, 0xCF, 0x1F, 0xB9, 0xD5, 0x82}};
inline constexpr IID IID_IInsReader = {0x5F577ADC, 0x1FC5, 0x4775, {0x92, 0x8E, 0xBC, 0x0C, 0x7E, 0x6A, 0x22, 0x36}};
inline constexpr CLSID CLSID_InsWorkFields = {
    0x50D15DFA, 0xB617, 0x41BA, {0xBC, 0x3B, 0x12, 0xFD, 0x49, 0xC7, 0x3A, 0x01}};
inline constexpr CLSID CLSID_InsKarFields = {
    0xB2D02309, 0x5ABF, 0x48E6, {0x81, 0x9A, 0x25, 0x63, 0x53, 0xDE, 0x72, 0x3A}};
// The whole amounts behind the 32-bit properties, which stop at the 32-bit limits.
inline constexpr IID IID_IInsKarTotals = {0x6D1F4C2A, 0x8B35, 0x4E07, {0xA9, 0x1C, 0x52, 0x7E, 0x03, 0xB8, 0x44, 0xD1}};
inline constexpr IID IID_IInsWorkAmounts = {
    0x3C8E7A90, 0x1F62, 0x4B4D, {0x86, 0x2B, 0xE4, 0x15, 0x9A, 0x70, 0xC3, 0x5E}};

// Interfaces
struct IUnknown
{
    // On success the pointer carries a reference that the caller must release. Cast it to the
    // interface that was asked for and no other, as the pieces of one object may lie at different
    // addresses.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    // The returned count is of use for diagnosis only. After giving up its reference a caller must
    // not touch the object, whatever number came back.
    virtual ULONG Release() = 0;
};

// Its own functions follow the three of IUnknown, so Invoke is slot 6 counted from 0 and the first
// function of a derived interface is slot 7.
struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    // The first name is the member and any further ones are its parameters; ids receives one entry
    // for each name.
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argError) = 0;
};

struct IClassFactory : IUnknown
{
    // A non-null outer asks for aggregation, in which the new object becomes part of another; a
    // class that does not support it answers CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

struct ISupportErrorInfo : IUnknown
{
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;
};

// The connection point and its container name each other, so one must be declared before it is
// defined.
struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown
{
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // The cookie is the only handle to the connection: keep it and give it to Unadvise, or the
    // sink stays connected and referenced.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};

struct IConnectionPointContainer : IUnknown
{
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    // The usual way to the events: ask for DIID__IInsReaderEvents, then call Advise on the point
    // that comes back.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

struct IInsKarFields : IDispatch
{
// Each use adds two slots, the getter and then the setter, so the order of the lines below is
// binary layout. Here the first getter is slot 7, its setter 8 and the next getter 9. A property
// moved or inserted shifts those after it. The macro also serves the three interfaces that follow
// and is undefined after the last.
#define VIZ_PROPERTY(type, name) \
    virtual HRESULT get_##name(type* pVal) = 0; \
    virtual HRESULT put_##name(type newVal) = 0;
    VIZ_PROPERTY(BSTR, Kar_DSK_ID)
    VIZ_PROPERTY(BSTR, Kar_DSK_NAME)
    VIZ_PROPERTY(BSTR, Kar_DSK_FARM)
    VIZ_PROPERTY(BSTR, Kar_DSK_ADRS)
    VIZ_PROPERTY(SHORT, Kar_DSK_KIND)
    VIZ_PROPERTY(SHORT, Kar_DSK_YY)
    VIZ_PROPERTY(SHORT, Kar_DSK_MM)
    VIZ_PROPERTY(BSTR, Kar_DSK_LISTNO)
    VIZ_PROPERTY(BSTR, Kar_DSK_DISK)
    VIZ_PROPERTY(SHORT, Kar_DSK_NUM)
    VIZ_PROPERTY(SHORT, Kar_DSK_TDD)
    VIZ_PROPERTY(LONG, Kar_DSK_TROOZ)
    VIZ_PROPERTY(LONG, Kar_DSK_TMAH)
    VIZ_PROPERTY(LONG, Kar_DSK_TMAZ)
    VIZ_PROPERTY(LONG, Kar_DSK_TMASH)
    VIZ_PROPERTY(LONG, Kar_DSK_TTOTL)
    VIZ_PROPERTY(LONG, Kar_DSK_TBIME)
    VIZ_PROPERTY(LONG, Kar_DSK_TKOSO)
    VIZ_PROPERTY(LONG, Kar_DSK_BIC)
    VIZ_PROPERTY(SHORT, Kar_DSK_RATE)
    VIZ_PROPERTY(SHORT, Kar_DSK_PRATE)
    VIZ_PROPERTY(INT, Kar_DSK_BIMH)
};

// The work record's properties in slot order. Near the end, short and text properties follow the
// amounts; grouping them by type would change the layout.
struct IInsWorkFields : IDispatch
{
    VIZ_PROPERTY(BSTR, Work_DSW_ID)
    VIZ_PROPERTY(SHORT, Work_DSW_YY)
    VIZ_PROPERTY(BSTR, Work_DSW_LISTNO)
    VIZ_PROPERTY(BSTR, Work_DSW_ID1)
    VIZ_PROPERTY(BSTR, Work_DSW_FNAME)
    VIZ_PROPERTY(BSTR, Work_DSW_LNAME)
    VIZ_PROPERTY(BSTR, Work_DSW_DNAME)
    VIZ_PROPERTY(BSTR, Work_DSW_IDNO)
    VIZ_PROPERTY(BSTR, Work_DSW_IDPLC)
    VIZ_PROPERTY(BSTR, Work_DSW_IDATE)
    VIZ_PROPERTY(BSTR, Work_DSW_SEX)
    VIZ_PROPERTY(BSTR, Work_DSW_NAT)
    VIZ_PROPERTY(BSTR, Work_DSW_OCP)
    VIZ_PROPERTY(BSTR, Work_DSW_SDATA)
    VIZ_PROPERTY(BSTR, Work_DSW_EDATE)
    VIZ_PROPERTY(SHORT, Work_DSW_DD)
    VIZ_PROPERTY(LONG, Work_DSW_ROOZ)
    VIZ_PROPERTY(LONG, Work_DSW_MAH)
    VIZ_PROPERTY(LONG, Work_DSW_MAZ)
    VIZ_PROPERTY(LONG, Work_DSW_MASH)
    VIZ_PROPERTY(LONG, Work_DSW_TOTL)
    VIZ_PROPERTY(LONG, Work_DSW_BIME)
    VIZ_PROPERTY(SHORT, Work_DSK_PRATE)
    VIZ_PROPERTY(SHORT, Work_DSW_MM)
    VIZ_PROPERTY(BSTR, Work_DSW_JOB)
    VIZ_PROPERTY(BSTR, Work_DSW_BDATE)
};

// The header's totals as read, beyond the 32-bit range of IInsKarFields; putting one here also puts the property.
struct IInsKarTotals : IUnknown
{
    // The names repeat those of IInsKarFields with LONGLONG in place of the 32-bit type, so an
    // object with both interfaces has two overloads for each name, and the pointer type picks one.
    // The base is IUnknown, so these slots start at 3 and the interface cannot be used through
    // Invoke.
    VIZ_PROPERTY(LONGLONG, Kar_DSK_TROOZ)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_TMAH)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_TMAZ)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_TMASH)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_TTOTL)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_TBIME)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_TKOSO)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_BIC)
    VIZ_PROPERTY(LONGLONG, Kar_DSK_BIMH)
};

// A row's amounts as read (up to 12 digits), beyond the 32-bit range of IInsWorkFields.
struct IInsWorkAmounts : IUnknown
{
    // Covers the LONG properties of IInsWorkFields. An amount of 3000000000 comes back whole here,
    // while the nearest 32-bit value is 2147483647.
    VIZ_PROPERTY(LONGLONG, Work_DSW_ROOZ)
    VIZ_PROPERTY(LONGLONG, Work_DSW_MAH)
    VIZ_PROPERTY(LONGLONG, Work_DSW_MAZ)
    VIZ_PROPERTY(LONGLONG, Work_DSW_MASH)
    VIZ_PROPERTY(LONGLONG, Work_DSW_TOTL)
    VIZ_PROPERTY(LONGLONG, Work_DSW_BIME)
#undef VIZ_PROPERTY
};

// The control interface of the reader. Start has two results: the HRESULT of the call and a number
// written through res. The two properties are LONG, not VARIANT_BOOL, so a put by name should
// carry a 32-bit number.
struct IInsReader : IDispatch
{
    virtual HRESULT SetFilesName(BSTR sKarFile, BSTR sWorkFile) = 0;
    virtual HRESULT Start(LONG* res) = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT get_bText(LONG* pVal) = 0;
    virtual HRESULT put_bText(LONG newVal) = 0;
    virtual HRESULT get_IsIranSystem(LONG* pVal) = 0;
    virtual HRESULT put_IsIranSystem(LONG newVal) = 0;
};

// Dispatch ids of _IInsReaderEvents.
enum InsReaderEvent : DISPID {
    // The enumeration is based on DISPID, so Invoke can switch on the id it receives without a
    // cast. The numbers are what the sender passes and must stay as they are.
    DISPID_OnKarRecordRead = 1,
    DISPID_OnWorkRecordRead = 2,
    DISPID_OnProgress = 3,
    DISPID_OnError = 4,
};

// A sink for _IInsReaderEvents to derive from: Invoke unpacks each event into its typed function. The record objects
// are borrowed for the call (AddRef to keep one), the texts too. Made with new; the last Release deletes it.
class InsReaderEventsSink : public IDispatch
{
public:
    // The pointer's reference is released by Invoke as soon as this returns. A sink that stores
    // the pointer without AddRef may be left with a deleted object.
    virtual void OnKarRecordRead(IInsKarFields* oKarFields) = 0;
    virtual void OnWorkRecordRead(IInsWorkFields* oWorkFields) = 0;
    virtual void OnProgress(INT nPos) = 0;
    // Both texts still belong to the sender: copy them to keep them and do not free them here.
    virtual void OnError(INT ErrorCode, BSTR Description, BSTR ExtraInfo) = 0;

    // All three identifiers give the same IDispatch pointer, which also keeps the rule that asking
    // for IUnknown gives one fixed address. The reference is added before the pointer is handed
    // out.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__IInsReaderEvents) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is kept in a local because destroy() may delete the object, after which
        // m_references can no longer be read.
        const ULONG left = --m_references;
        if (left == 0)
            destroy();
        return left;
    }
    // Zero tells a caller that there is no type information, in line with GetTypeInfo below; names
    // are not resolved either, so events must come by id.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return count ? S_OK : E_POINTER;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Checks the number of arguments and then their types before it touches a value, so a
    // malformed event returns an error without reaching the typed function. The flags, locale,
    // result and exception parameters are not used.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (!params)
            return E_POINTER;
        const VARIANT* args = params->rgvarg;
        const UINT count = params->cArgs;
        switch (id) {
        case DISPID_OnKarRecordRead:
        case DISPID_OnWorkRecordRead: {
            if (count != 1)
                return DISP_E_BADPARAMCOUNT;
            // A null record is refused here too, so the typed functions are not called with a null
            // pointer.
            if (args[0].vt != VT_DISPATCH || !args[0].pdispVal)
                return DISP_E_TYPEMISMATCH;
            // The sender passes a plain IDispatch, so the typed interface has to be asked for;
            // casting the pointer would be wrong for an object that holds its interfaces at
            // different addresses.
            const IID& iid = id == DISPID_OnKarRecordRead ? IID_IInsKarFields : IID_IInsWorkFields;
            void* record = nullptr;
            if (FAILED(args[0].pdispVal->QueryInterface(iid, &record)))
                return DISP_E_TYPEMISMATCH;
            if (id == DISPID_OnKarRecordRead)
                OnKarRecordRead(static_cast<IInsKarFields*>(record));
            else
                OnWorkRecordRead(static_cast<IInsWorkFields*>(record));
            // Gives back the reference that QueryInterface added, not the sender's. The cast
            // through IUnknown works for both record types, as each has it as its first and only
            // base.
            static_cast<IUnknown*>(record)->Release();
            return S_OK;
        }
        case DISPID_OnProgress:
            if (count != 1)
                return DISP_E_BADPARAMCOUNT;
            // The type must match exactly: nothing is converted, so a VT_I2 position gives
            // DISP_E_TYPEMISMATCH.
            if (args[0].vt != VT_I4)
                return DISP_E_TYPEMISMATCH;
            OnProgress(args[0].lVal);
            return S_OK;
        case DISPID_OnError:
            if (count != 3)
                return DISP_E_BADPARAMCOUNT;
            // Read from the back: args[2] is ErrorCode, args[1] Description and args[0] ExtraInfo.
            // A null BSTR passes this check, as only the tags are tested, so OnError has to cope
            // with one.
            if (args[2].vt != VT_I4 || args[1].vt != VT_BSTR || args[0].vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            OnError(args[2].lVal, args[1].bstrVal, args[0].bstrVal);
            return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

protected:
    // Not virtual, so the interface layout stays that of IDispatch; the last Release calls destroy().
    ~InsReaderEventsSink() = default;
    // Left to the derived class because this destructor is not virtual: a delete through the base
    // would not run the derived one. For an object made with new, the body is "delete this".
    virtual void destroy() = 0;

private:
    // Starts at 1 for whoever made the sink, who must call Release once when done, even after
    // Unadvise. It is a plain number, not an atomic one, so AddRef and Release belong on one
    // thread.
    ULONG m_references = 1;
};
