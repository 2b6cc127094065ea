/*
 * Allocates, measures and frees counted strings, and initialises, clears and copies the variants
 * that hold them. The free and length functions step back from the characters to the count in
 * front, so they need a pointer that the allocator here handed out. The variant functions build on
 * these: clearing frees a string or releases an object, while copying duplicates a string or adds
 * a reference, so that each copy can be cleared on its own.
 */
#include "reader/Vizaradar.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// A BSTR is the characters after a 32-bit count of their bytes, followed by a zero character; the pointer handed
// out is that of the first character.
extern "C" {

BSTR VizSysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Keeps count, characters and terminator within 32 bits: 3 characters take 4 + 6 + 2 = 12
    // bytes, and the stored count is 6.
    if (length > (std::numeric_limits<UINT>::max() - 8) / 2)
        return nullptr;
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(sizeof(UINT) + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const UINT count = UINT(bytes);
    std::memcpy(block, &count, sizeof count);
    auto* characters = reinterpret_cast<BSTR>(block + sizeof(UINT));
    if (text)
        std::memcpy(characters, text, bytes);
    else
        std::memset(characters, 0, bytes);
    characters[length] = 0;
    return characters;
}

BSTR VizSysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length])
        ++length;
    return VizSysAllocStringLen(text, length);
}

void VizSysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - sizeof(UINT));
}

UINT VizSysStringLen(BSTR text)
{
    if (!text)
        return 0;
    UINT bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof(UINT), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

void VizVariantInit(VARIANT* value)
{
    if (!value)
        return;
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VizVariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    switch (value->vt) {
    case VT_BSTR: VizSysFreeString(value->bstrVal); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (value->punkVal)
            value->punkVal->Release();
        break;
    default: break;
    }
    VizVariantInit(value);
    return S_OK;
}

HRESULT VizVariantCopy(VARIANT* destination, const VARIANT* source)
{
    if (!destination || !source)
        return E_INVALIDARG;
    if (destination == source)
        return S_OK;
    VARIANT copy = *source;
    // A null string stays null; without the test it would become an allocated empty one.
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = VizSysAllocStringLen(source->bstrVal, VizSysStringLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
        source->punkVal->AddRef();
    }
    // The destination is cleared only once the new value is secured: a failed allocation leaves it
    // as it was, and an object held by both survives the release.
    VizVariantClear(destination);
    *destination = copy;
    return S_OK;
}
}
