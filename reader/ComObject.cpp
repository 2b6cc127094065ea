/*
 * Counts references, looks up interfaces and converts between BSTR and QString for the component's
 * objects. A new object starts with no references, and its inner unknown keeps the object's own
 * count even under an owner, while interface pointers count through the controlling unknown.
 * Construction and destruction keep the module's object count.
 */
#include "reader/ComObject.h"

#include <cstring>
#include <limits>

namespace Com {

std::atomic<long>& objectCount()
{
    static std::atomic<long> count{0};
    return count;
}

std::atomic<long>& lockCount()
{
    static std::atomic<long> count{0};
    return count;
}

BSTR toBstr(QStringView text)
{
    if (text.size() > std::numeric_limits<UINT>::max() / 2 - 8)
        throw std::bad_alloc();
    BSTR copy = VizSysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
    if (!copy)
        throw std::bad_alloc();
    return copy;
}

QString fromBstr(const OLECHAR* text)
{
    if (!text)
        return {};
    // The length is read from the count before the characters, so a plain zero-terminated array
    // does not qualify as input.
    return QString::fromUtf16(text, VizSysStringLen(const_cast<BSTR>(text)));
}

Object::Object(IUnknown* outer)
    : m_controlling(outer ? outer : &m_inner)
{
    m_inner.self = this;
    ++objectCount();
}

Object::~Object()
{
    --objectCount();
}

HRESULT Object::Inner::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    IUnknown* answer = iid == IID_IUnknown ? this : self->interfaceFor(iid);
    *object = answer;
    if (!answer)
        return E_NOINTERFACE;
    // Through the interface: an aggregated object's interfaces count on its owner.
    answer->AddRef();
    return S_OK;
}

ULONG Object::Inner::AddRef()
{
    return ++self->m_references;
}

ULONG Object::Inner::Release()
{
    // Kept in a local because the inner unknown is itself part of the object deleted below.
    const ULONG left = --self->m_references;
    if (left == 0)
        delete self;
    return left;
}

} // namespace Com
