#pragma once

#include "reader/Vizaradar.h"

#include <QString>
#include <span>
#include <string_view>

// IDispatch driven by a table of members instead of a type library: names to dispatch ids, the checks of a call,
// and the coercion between the three Automation types the component uses (VT_I2, VT_I4, VT_BSTR).
namespace Dispatch {

struct Member
{
    std::u16string_view name;
    DISPID id;
    bool method;
    VARTYPE type; // a property's type, a method's parameter type
    int parameters = 0;
    std::u16string_view parameterNames[2] = {};
};

enum class Access { Get, Put, Call };

HRESULT idsOfNames(std::span<const Member> members, LPOLESTR* names, UINT count, DISPID* ids);

// The member asked for and what the caller wants of it, after the checks of the flags and the argument count.
struct Request
{
    HRESULT result = S_OK;
    const Member* member = nullptr;
    Access access = Access::Get;
};
Request request(std::span<const Member> members, DISPID id, WORD flags, const DISPPARAMS* params);

// The value converted to the type; the result owns what it holds.
HRESULT coerce(const VARIANT& value, VARTYPE type, VARIANT& result);

// A result variant of each kind; a null result is left alone.
void setResult(VARIANT* result, SHORT value);
void setResult(VARIANT* result, LONG value);
void setResult(VARIANT* result, QStringView value);

} // namespace Dispatch

// The four IDispatch functions of a class with a member table: Invoke goes to invokeMember(request, params, result).
#define VIZ_TABLE_DISPATCH(table) \
    HRESULT GetTypeInfoCount(UINT* count) override \
    { \
        if (!count) \
            return E_POINTER; \
        *count = 0; \
        return S_OK; \
    } \
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override \
    { \
        if (info) \
            *info = nullptr; \
        return DISP_E_BADINDEX; \
    } \
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override \
    { \
        return Com::guarded([&] { return Dispatch::idsOfNames(table, names, count, ids); }); \
    } \
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) \
        override \
    { \
        return Com::guarded([&] { \
            const Dispatch::Request asked = Dispatch::request(table, id, flags, params); \
            return FAILED(asked.result) ? asked.result : invokeMember(asked, *params, result); \
        }); \
    }
