/*
 * Turns late-bound calls into checked requests against a member table. A client first has its
 * names translated to ids; the call then passes through request(), which finds the member and
 * settles whether it is a get, a put or a method call, and the class's invokeMember() converts
 * arguments with coerce() and answers with setResult(). Errors come back as result codes, except
 * that a failed string allocation throws and relies on the guard around the call.
 */
#include "reader/DispatchTable.h"

#include "reader/ComObject.h"
#include "reader/TextForm.h"

#include <limits>

namespace Dispatch {
namespace {

// Compares without regard to case, one UTF-16 unit at a time. The first name carries its length
// and the second ends at a zero, so the final test refuses a mere beginning: "bTex" stops at 4,
// not at the 5 of "bText".
bool sameName(std::u16string_view a, const OLECHAR* b)
{
    size_t i = 0;
    for (; b[i]; ++i)
        if (i >= a.size() || QChar::toCaseFolded(char32_t(a[i])) != QChar::toCaseFolded(char32_t(b[i])))
            return false;
    return i == a.size();
}

// A whole number in a text, with an optional sign and blanks around it; nothing else.
bool parseInteger(const QString& text, qint64& number)
{
    const QStringView value = TextForm::trimmed(text);
    // Counting digits refuses an empty text and a lone sign; a sign counts only in first place, so
    // "-12" passes and "1-2" does not.
    qsizetype digits = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] >= u'0' && value[i] <= u'9')
            ++digits;
        else if (i != 0 || (value[i] != u'-' && value[i] != u'+'))
            return false;
    }
    if (digits == 0)
        return false;
    number = TextForm::leadingInteger(value);
    return true;
}

} // namespace

HRESULT idsOfNames(std::span<const Member> members, LPOLESTR* names, UINT count, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return S_OK;
    const Member* found = nullptr;
    for (const Member& member : members)
        if (names[0] && sameName(member.name, names[0]))
            found = &member;
    HRESULT result = S_OK;
    ids[0] = found ? found->id : DISPID_UNKNOWN;
    if (!found)
        result = DISP_E_UNKNOWNNAME;
    // A parameter's id is its position in the table, so "sWorkFile" after "SetFilesName" gets 1.
    // With an unknown member its parameters stay unknown too.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        for (int p = 0; found && p < found->parameters; ++p)
            if (names[i] && sameName(found->parameterNames[p], names[i]))
                ids[i] = p;
        if (ids[i] == DISPID_UNKNOWN)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

Request request(std::span<const Member> members, DISPID id, WORD flags, const DISPPARAMS* params)
{
    Request asked;
    for (const Member& member : members)
        if (member.id == id)
            asked.member = &member;
    if (!asked.member) {
        asked.result = DISP_E_MEMBERNOTFOUND;
        return asked;
    }
    if (!params) {
        asked.result = E_POINTER;
        return asked;
    }
    // The new value of a property put may be marked by this one named argument; other named
    // arguments are refused.
    const bool put =
        params->cNamedArgs == 1 && params->rgdispidNamedArgs && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    if (params->cNamedArgs > (put ? 1u : 0u)) {
        asked.result = DISP_E_NONAMEDARGS;
        return asked;
    }
    if (asked.member->method) {
        asked.access = Access::Call;
        if (!(flags & DISPATCH_METHOD) || put)
            asked.result = DISP_E_MEMBERNOTFOUND;
        else if (params->cArgs != UINT(asked.member->parameters))
            asked.result = DISP_E_BADPARAMCOUNT;
    } else if (flags & DISPATCH_PROPERTYPUT) {
        asked.access = Access::Put;
        if (params->cArgs != 1)
            asked.result = DISP_E_BADPARAMCOUNT;
    } else if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
        asked.access = Access::Get;
        if (params->cArgs != 0)
            asked.result = DISP_E_BADPARAMCOUNT;
    } else {
        asked.result = DISP_E_MEMBERNOTFOUND;
    }
    // This check comes last and replaces an earlier result, so a request that passes has an
    // argument array to index.
    if (params->cArgs > 0 && !params->rgvarg)
        asked.result = E_POINTER;
    return asked;
}

// Whole numbers pass through 64 bits, so the range test sees the true value: 40000 fits VT_I4 but
// gives an overflow for VT_I2. The text "12" becomes the number 12, and the number 7 becomes the
// text "7".
HRESULT coerce(const VARIANT& value, VARTYPE type, VARIANT& result)
{
    // Copying a string clears its destination first, so the result must not hold stray stack
    // contents by then; a failed conversion also leaves it empty.
    VizVariantInit(&result);
    qint64 number = 0;
    switch (value.vt) {
    case VT_I2: number = value.iVal; break;
    case VT_I4: number = value.lVal; break;
    case VT_BSTR:
        if (type == VT_BSTR)
            return VizVariantCopy(&result, &value);
        if (!parseInteger(Com::fromBstr(value.bstrVal), number))
            return DISP_E_TYPEMISMATCH;
        break;
    default: return DISP_E_TYPEMISMATCH;
    }
    switch (type) {
    case VT_I2:
        if (number < std::numeric_limits<SHORT>::min() || number > std::numeric_limits<SHORT>::max())
            return DISP_E_OVERFLOW;
        setResult(&result, SHORT(number));
        return S_OK;
    case VT_I4:
        if (number < std::numeric_limits<LONG>::min() || number > std::numeric_limits<LONG>::max())
            return DISP_E_OVERFLOW;
        setResult(&result, LONG(number));
        return S_OK;
    case VT_BSTR: setResult(&result, QString::number(number)); return S_OK;
    default: return DISP_E_TYPEMISMATCH;
    }
}

void setResult(VARIANT* result, SHORT value)
{
    if (!result)
        return;
    VizVariantInit(result);
    result->vt = VT_I2;
    result->iVal = value;
}

void setResult(VARIANT* result, LONG value)
{
    if (!result)
        return;
    VizVariantInit(result);
    result->vt = VT_I4;
    result->lVal = value;
}

void setResult(VARIANT* result, QStringView value)
{
    if (!result)
        return;
    VizVariantInit(result);
    // The type is set only after the allocation, so if that throws, the variant is still empty and
    // can be cleared.
    result->bstrVal = Com::toBstr(value);
    result->vt = VT_BSTR;
}

} // namespace Dispatch
