/*
 * Exercises the reader library as a COM client would: through registration, creation by name or
 * class id, direct interface calls, late-bound dispatch, events and aggregation. Objects come from
 * the registry entries the library writes, so most tests depend on it being registered when they
 * start. Every reference and string obtained is released by hand, and the unloading test relies on
 * exact counts.
 */
#include "tests/support/EventLogClient.h"
#include "tests/support/ReaderLibrary.h"

#include "platform/RegistryStore.h"
#include "reader/VizActivation.h"

#include <QFileInfo>
#include <QString>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 Classes = RegistryStore::HKEY_CLASSES_ROOT;

// The caller owns the returned reference and must release it. Failure throws, which ends the test
// at once instead of going on with a null pointer.
template <typename Interface> Interface* create(const std::u16string& progId, REFIID iid)
{
    Interface* object = nullptr;
    if (FAILED(VizCreateInstance(progId, nullptr, iid, reinterpret_cast<void**>(&object))))
        throw std::runtime_error("not created");
    return object;
}

// Only the VARIANT structures are copied into the vector. A string inside still belongs to the
// caller, who clears it after the call.
HRESULT invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result)
{
    DISPID named = DISPID_PROPERTYPUT;
    // Automation requires the new value of a property put to be passed as a named argument with
    // this special id; other calls have none.
    DISPPARAMS params{arguments.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr, UINT(arguments.size()),
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return object->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

VARIANT i4(LONG value)
{
    VARIANT v;
    VizVariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// The variant owns the allocated string, so each use needs a matching VizVariantClear.
VARIANT text(const std::u16string& value)
{
    VARIANT v;
    VizVariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = VizSysAllocStringLen(value.data(), UINT(value.size()));
    return v;
}

} // namespace

// Adds nothing to its base; it only gives these tests their own suite name.
class ReaderCom : public ReaderLibrary
{};

TEST_F(ReaderCom, RegistrationWritesTheKeysAndUnregistrationRemovesThemAll)
{
    RegistryStore before;
    ASSERT_TRUE(before.load(registryPath()));
    const QString clsid = u"CLSID\\{36064930-2BA3-44C8-9734-2DCF1FB9D582}"_s;
    EXPECT_EQ(before.storedValue(Classes, u"Vizaradar.InsReader.1\\CLSID"_s, {})->data,
              "{36064930-2BA3-44C8-9734-2DCF1FB9D582}\0"_qba);
    EXPECT_EQ(before.storedValue(Classes, u"Vizaradar.InsReader\\CurVer"_s, {})->data, "Vizaradar.InsReader.1\0"_qba);
    EXPECT_EQ(before.storedValue(Classes, clsid + u"\\InprocServer32"_s, u"ThreadingModel"_s)->data, "Apartment\0"_qba);
    EXPECT_TRUE(before.hasStoredKey(Classes, clsid + u"\\Programmable"_s));
    EXPECT_EQ(before.storedValue(Classes, clsid + u"\\TypeLib"_s, {})->data,
              "{10AB2D8F-F22F-40CA-9CF1-3DBB4F203F9B}\0"_qba);
    // Canonical paths are compared because the registered path and the build path may reach the
    // same library through different links.
    EXPECT_EQ(QFileInfo(QString::fromStdString(VizInprocServerPath(u"Vizaradar.InsKarFields"))).canonicalFilePath(),
              QFileInfo(QStringLiteral(VIZARADAR_LIBRARY)).canonicalFilePath());

    // Plants another program's class under the shared CLSID key. Unregistering must remove its own
    // entries and leave this one and its parent in place.
    ASSERT_TRUE(RegistryStore::update(registryPath(), [](RegistryStore& r) {
        r.addKey(Classes, u"CLSID"_s);
        r.setText(Classes, u"CLSID\\{00000000-0000-0000-0000-000000000001}"_s, {}, u"someone else's"_s);
        return true;
    }));
    ASSERT_EQ(exported<HRESULT (*)()>("DllUnregisterServer")(), S_OK);
    RegistryStore after;
    ASSERT_TRUE(after.load(registryPath()));
    EXPECT_TRUE(after.hasStoredKey(Classes, u"CLSID"_s));
    EXPECT_TRUE(after.hasStoredKey(Classes, u"CLSID\\{00000000-0000-0000-0000-000000000001}"_s));
    QFile file(registryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw file in lower case, so a leftover is found under whatever key it sits and
    // however its id is written.
    const QByteArray content = file.readAll().toLower();
    EXPECT_FALSE(content.contains("vizaradar"));
    EXPECT_FALSE(content.contains("36064930") || content.contains("50d15dfa") || content.contains("b2d02309") ||
                 content.contains("10ab2d8f"));
    // The class is already unregistered here, so E_POINTER shows that the missing output pointer
    // is checked before the lookup.
    EXPECT_EQ(VizCreateInstance(u"Vizaradar.InsReader", nullptr, IID_IUnknown, nullptr), E_POINTER);
    void* none = nullptr;
    EXPECT_EQ(VizCreateInstance(u"Vizaradar.InsReader", nullptr, IID_IUnknown, &none), REGDB_E_CLASSNOTREG);
    // Registers the library again, which also shows that registration works after a removal.
    ASSERT_EQ(exported<HRESULT (*)()>("DllRegisterServer")(), S_OK);
}

TEST_F(ReaderCom, RecordsStartEmptyAndTheirSlotsMatchTheirDispatchIds)
{
    auto* work = create<IInsWorkFields>(u"Vizaradar.InsWorkFields.1", IID_IInsWorkFields);
    EXPECT_EQ(EventLogClient::describe(work), "");
    BSTR sex = VizSysAllocString(u"زن");
    EXPECT_EQ(work->put_Work_DSW_SEX(sex), S_OK);
    // Freed before the record is described, so the text appears below only if the record made its
    // own copy.
    VizSysFreeString(sex);
    work->put_Work_DSW_DD(-3);
    work->put_Work_DSW_MAZ(2000000000);
    work->put_Work_DSW_MM(12);
    EXPECT_EQ(EventLogClient::describe(work), " DSW_SEX=زن DSW_DD=-3 DSW_MAZ=2000000000 DSW_MM=12");
    BSTR got = nullptr;
    EXPECT_EQ(work->get_Work_DSW_BDATE(&got), S_OK);
    // A length of 0 covers both a null and an empty BSTR, which COM treats as the same value.
    EXPECT_EQ(VizSysStringLen(got), 0u);
    VizSysFreeString(got);

    // A second interface on the same object gives the amount in 64 bits. 123456789012 does not fit
    // a LONG, so the older getter returns the largest LONG, 2147483647, while the full value stays
    // stored.
    IInsWorkAmounts* amounts = nullptr;
    ASSERT_EQ(work->QueryInterface(IID_IInsWorkAmounts, reinterpret_cast<void**>(&amounts)), S_OK);
    amounts->put_Work_DSW_MAZ(123456789012);
    LONG saturated = 0;
    work->get_Work_DSW_MAZ(&saturated);
    EXPECT_EQ(saturated, 2147483647);
    LONGLONG whole = 0;
    amounts->get_Work_DSW_MAZ(&whole);
    EXPECT_EQ(whole, 123456789012);
    amounts->Release();
    work->Release();

    auto* kar = create<IInsKarFields>(u"Vizaradar.InsKarFields", IID_IInsKarFields);
    EXPECT_EQ(EventLogClient::describe(kar), "");
    kar->put_Kar_DSK_BIMH(7);
    kar->put_Kar_DSK_PRATE(5);
    // The fields were set in the opposite order: the description follows the record's own order,
    // not that of the calls.
    EXPECT_EQ(EventLogClient::describe(kar), " DSK_PRATE=5 DSK_BIMH=7");
    kar->Release();
}

TEST_F(ReaderCom, DispatchCoercesAndRefusesAsAutomationDoes)
{
    auto* kar = create<IInsKarFields>(u"Vizaradar.InsKarFields", IID_IInsKarFields);
    // Written in lower case because automation looks names up without regard to case.
    OLECHAR name[] = u"kar_dsk_yy";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(kar->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 6);
    OLECHAR unknown[] = u"Kar_DSK_JOB";
    names[0] = unknown;
    EXPECT_EQ(kar->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    // Starts at 9 so that the 0 below proves the method wrote it.
    UINT count = 9;
    EXPECT_EQ(kar->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);

    struct Put
    {
        const char* what;
        DISPID id;
        VARIANT value;
        HRESULT result;
        std::string shown;
    };
    // Blanks around a number are accepted, but letters after it are a type mismatch. 70000 is
    // above 32767, the largest short, and gives an overflow. A refused put must leave the record
    // empty.
    Put puts[] = {
        {"text into a short", 6, text(u" 1403 "), S_OK, " DSK_YY=1403"},
        {"number into a text", 1, i4(-12), S_OK, " DSK_ID=-12"},
        {"letters into a short", 6, text(u"12ab"), DISP_E_TYPEMISMATCH, ""},
        {"too big for a short", 6, i4(70000), DISP_E_OVERFLOW, ""},
        {"no such member", 23, i4(1), DISP_E_MEMBERNOTFOUND, ""},
    };
    for (Put& p : puts) {
        SCOPED_TRACE(p.what);
        // A new record for each row, so the description shows the effect of that put alone.
        auto* fresh = create<IInsKarFields>(u"Vizaradar.InsKarFields", IID_IInsKarFields);
        EXPECT_EQ(invoke(fresh, p.id, DISPATCH_PROPERTYPUT, {p.value}, nullptr), p.result);
        EXPECT_EQ(EventLogClient::describe(fresh), p.shown);
        VizVariantClear(&p.value);
        fresh->Release();
    }
    VARIANT result;
    VizVariantInit(&result);
    // Reading a plain property takes no arguments, so one extra is refused before any value is
    // returned.
    EXPECT_EQ(invoke(kar, 6, DISPATCH_PROPERTYGET, {i4(1)}, &result), DISP_E_BADPARAMCOUNT);
    VARIANT wrong;
    VizVariantInit(&wrong);
    wrong.vt = VT_BOOL;
    EXPECT_EQ(invoke(kar, 6, DISPATCH_PROPERTYPUT, {wrong}, nullptr), DISP_E_TYPEMISMATCH);
    kar->Release();

    auto* reader = create<IInsReader>(u"Vizaradar.InsReader", IID_IInsReader);
    VARIANT one = text(u"a");
    EXPECT_EQ(invoke(reader, 1, DISPATCH_METHOD, {one}, nullptr), DISP_E_BADPARAMCOUNT);
    VizVariantClear(&one);
    EXPECT_EQ(invoke(reader, 2, DISPATCH_METHOD, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 0);
    EXPECT_EQ(invoke(reader, 4, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    EXPECT_EQ(invoke(reader, 5, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 0);
    reader->Release();
}

TEST_F(ReaderCom, ReaderAnswersItsInterfacesAndOnlyItsOwnThread)
{
    // Creation also accepts the class id in braces in place of a program name.
    auto* reader = create<IInsReader>(u"{36064930-2BA3-44C8-9734-2DCF1FB9D582}", IID_IInsReader);
    ISupportErrorInfo* info = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IInsReader), S_OK);
    // Rich error information is promised for the reader's own interface only; S_FALSE is the
    // regular "no", not a failure.
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    info->Release();
    void* none = nullptr;
    EXPECT_EQ(reader->QueryInterface(IID_IInsKarFields, &none), E_NOINTERFACE);

    IConnectionPointContainer* container = nullptr;
    reader->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(IID_IInsReader, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID__IInsReaderEvents, &point), S_OK);
    auto* record = create<IUnknown>(u"Vizaradar.InsKarFields", IID_IUnknown);
    DWORD cookie = 7;
    // A record answers IDispatch, so it can listen; a bare IUnknown cannot.
    EXPECT_EQ(point->Advise(record, &cookie), S_OK);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // A cookie is good for one Unadvise, so the second attempt finds no connection.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    // Lives on the stack, so its counts are fixed and nothing ever deletes it. It answers IUnknown
    // alone, which is too little for a listener that has to be called through dispatch.
    struct Bare : IUnknown
    {
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            *object = iid == IID_IUnknown ? this : nullptr;
            return *object ? S_OK : E_NOINTERFACE;
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
    } bare;
    EXPECT_EQ(point->Advise(&bare, &cookie), CONNECT_E_CANNOTCONNECT);
    record->Release();
    point->Release();
    container->Release();

    HRESULT elsewhere = S_OK;
    LONG res = -1;
    // The reader belongs to the thread that created it. A call from another is refused and its
    // result set to 0, no longer the -1 it began with. The join comes first so that both values
    // are complete when read.
    std::thread([&] { elsewhere = reader->Start(&res); }).join();
    EXPECT_EQ(elsewhere, RPC_E_WRONG_THREAD);
    EXPECT_EQ(res, 0);
    reader->Release();
}

TEST_F(ReaderCom, ObjectsCanBeAggregatedAndCountForUnloading)
{
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(exported<GetClassObject>("DllGetClassObject")(CLSID_InsWorkFields, IID_IClassFactory,
                                                            reinterpret_cast<void**>(&factory)),
              S_OK);
    void* none = nullptr;
    // An interface id passed as a class id is simply a class the library does not have.
    EXPECT_EQ(exported<GetClassObject>("DllGetClassObject")(IID_IDispatch, IID_IClassFactory, &none),
              CLASS_E_CLASSNOTAVAILABLE);
    const auto canUnload = exported<HRESULT (*)()>("DllCanUnloadNow");
    // The factory is still held here, so a factory reference alone does not keep the library
    // loaded.
    EXPECT_EQ(canUnload(), S_OK);

    // Plays the controlling object of an aggregate: it answers IUnknown itself and passes other
    // requests to the inner object. Being on the stack, it counts references without deleting
    // itself.
    struct Outer : IUnknown
    {
        IUnknown* inner = nullptr;
        ULONG references = 1;
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            if (iid == IID_IUnknown) {
                *object = this;
                AddRef();
                return S_OK;
            }
            return inner->QueryInterface(iid, object);
        }
        ULONG AddRef() override { return ++references; }
        ULONG Release() override { return --references; }
    } outer;
    // While being aggregated an object may be asked only for IUnknown, since the outer object
    // needs the inner one's private IUnknown to control its life.
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IInsWorkFields, &none), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
    IInsWorkFields* fields = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IInsWorkFields, reinterpret_cast<void**>(&fields)), S_OK);
    // The interface comes from the inner object, yet its reference is counted on the outer one: 1
    // at the start, 2 now.
    EXPECT_EQ(outer.references, 2u);
    IUnknown* identity = nullptr;
    fields->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    // COM identity: asked for IUnknown, any interface of the aggregate must lead to the outer
    // object, never to the inner one.
    EXPECT_EQ(identity, &outer);
    identity->Release();
    fields->Release();
    EXPECT_EQ(outer.references, 1u);
    EXPECT_EQ(canUnload(), S_FALSE);
    // This releases the private IUnknown, the last hold on the inner object. Once it is gone, the
    // library may unload again.
    outer.inner->Release();
    EXPECT_EQ(canUnload(), S_OK);

    // A server lock keeps the library loaded even with no object alive, and each lock needs its
    // own unlock.
    factory->LockServer(1);
    EXPECT_EQ(canUnload(), S_FALSE);
    factory->LockServer(0);
    EXPECT_EQ(canUnload(), S_OK);
    factory->Release();
}
