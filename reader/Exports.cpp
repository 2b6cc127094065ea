/*
 * Provides the library's COM entry points: handing out class factories, telling whether the
 * library may be unloaded, and registering it. A client asks for a factory by class id, and the
 * factory makes objects through Com::create, which handles aggregation and the first reference.
 * The objects and server locks counted in Com decide about unloading; references to the factories
 * play no part in it.
 */
#include "reader/ComObject.h"
#include "reader/InsKarFields.h"
#include "reader/InsReader.h"
#include "reader/InsWorkFields.h"
#include "reader/Registration.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

// One class factory per class, alive as long as the library; it counts locks, not itself.
template <typename Class> class Factory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    // Reaching zero deletes nothing, because the factories are static objects.
    ULONG Release() override { return --m_references; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        return Com::create<Class>(outer, iid, object);
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            ++Com::lockCount();
        else
            --Com::lockCount();
        return S_OK;
    }

private:
    std::atomic<ULONG> m_references{1};
};

Factory<InsReader> readerFactory;
Factory<InsWorkFields> workFactory;
Factory<InsKarFields> karFactory;

// Looks up the address of this very function to learn which file the library was loaded from. The
// path is made absolute, so it does not depend on the current directory; a failed lookup gives an
// empty one.
QString ownPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownPath), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    if (clsid == CLSID_InsReader)
        factory = &readerFactory;
    else if (clsid == CLSID_InsWorkFields)
        factory = &workFactory;
    else if (clsid == CLSID_InsKarFields)
        factory = &karFactory;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    // Sets the pointer and takes the caller's reference, or leaves it null for an interface a
    // factory lacks.
    return factory->QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow()
{
    return Com::objectCount() == 0 && Com::lockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer()
{
    return Com::guarded([] {
        const QString path = ownPath();
        return path.isEmpty() ? E_UNEXPECTED : Registration::registerServer(path);
    });
}

HRESULT DllUnregisterServer()
{
    return Com::guarded([] { return Registration::unregisterServer(); });
}
}
