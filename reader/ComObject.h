#pragma once

#include "reader/Vizaradar.h"

#include <QString>
#include <QStringView>
#include <atomic>
#include <new>

// What every object of the component shares: the module's object and lock counts, aggregation (an outer object
// may own one of ours, which then answers IUnknown through its owner), and the rule that no C++ exception leaves
// a call of an interface.
namespace Com {

std::atomic<long>& objectCount();
std::atomic<long>& lockCount();

// Runs a call of an interface; an exception that escapes becomes a result.
template <typename Call> HRESULT guarded(Call&& call) noexcept
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

BSTR toBstr(QStringView text);
QString fromBstr(const OLECHAR* text);

class Object
{
public:
    explicit Object(IUnknown* outer);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The unknown that counts references and answers every interface of the object itself.
    IUnknown* inner() { return &m_inner; }
    IUnknown* controlling() const { return m_controlling; }
    // Whether one reference alone holds the object: its holder is its only user.
    bool soleReference() const { return m_references == 1; }

protected:
    // The interface asked for, other than IUnknown, or null; its IUnknown functions are those of that interface.
    virtual IUnknown* interfaceFor(REFIID iid) = 0;

private:
    struct Inner : IUnknown
    {
        Object* self;
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
    };
    Inner m_inner;
    IUnknown* m_controlling;
    std::atomic<ULONG> m_references{0};
};

// Makes an object of a class, aggregated or not, and answers the interface asked for.
template <typename Class> HRESULT create(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer && !(iid == IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    return guarded([&] {
        auto* made = new Class(outer);
        IUnknown* inner = made->inner();
        inner->AddRef();
        const HRESULT hr = inner->QueryInterface(iid, object);
        inner->Release();
        return hr;
    });
}

} // namespace Com

// The three IUnknown functions of a class of ours: they answer for the controlling unknown.
#define VIZ_DELEGATING_UNKNOWN \
    HRESULT QueryInterface(REFIID iid, void** object) override \
    { \
        return controlling()->QueryInterface(iid, object); \
    } \
    ULONG AddRef() override \
    { \
        return controlling()->AddRef(); \
    } \
    ULONG Release() override \
    { \
        return controlling()->Release(); \
    }
