#include "reader/RecordFields.h"

#include "reader/ComObject.h"
#include "reader/TextForm.h"

RecordFields::RecordFields(std::span<const Dispatch::Member> members)
    : m_members(members)
    , m_slots(members.size())
{}

void RecordFields::setFromText(qsizetype index, const QString& value)
{
    Slot& slot = m_slots[size_t(index)];
    switch (m_members[size_t(index)].type) {
    case VT_BSTR: slot.text = value; break;
    case VT_I2: slot.number = TextForm::low16(TextForm::leadingInteger(value)); break;
    default: slot.number = TextForm::leadingInteger(value); break;
    }
}

HRESULT RecordFields::getText(qsizetype index, BSTR* value) const
{
    if (!value)
        return E_POINTER;
    return Com::guarded([&] {
        *value = Com::toBstr(m_slots[size_t(index)].text);
        return S_OK;
    });
}

HRESULT RecordFields::putText(qsizetype index, BSTR value)
{
    return Com::guarded([&] {
        m_slots[size_t(index)].text = Com::fromBstr(value);
        return S_OK;
    });
}

HRESULT RecordFields::getShort(qsizetype index, SHORT* value) const
{
    if (!value)
        return E_POINTER;
    *value = SHORT(m_slots[size_t(index)].number);
    return S_OK;
}

HRESULT RecordFields::putShort(qsizetype index, SHORT value)
{
    m_slots[size_t(index)].number = value;
    return S_OK;
}

HRESULT RecordFields::getLong(qsizetype index, LONG* value) const
{
    if (!value)
        return E_POINTER;
    *value = TextForm::saturated32(m_slots[size_t(index)].number);
    return S_OK;
}

HRESULT RecordFields::putLong(qsizetype index, LONG value)
{
    m_slots[size_t(index)].number = value;
    return S_OK;
}

HRESULT RecordFields::getWide(qsizetype index, LONGLONG* value) const
{
    if (!value)
        return E_POINTER;
    *value = m_slots[size_t(index)].number;
    return S_OK;
}

HRESULT RecordFields::putWide(qsizetype index, LONGLONG value)
{
    m_slots[size_t(index)].number = value;
    return S_OK;
}

HRESULT RecordFields::invokeMember(const Dispatch::Request& asked, DISPPARAMS& params, VARIANT* result)
{
    const qsizetype index = asked.member->id - 1;
    const VARTYPE type = asked.member->type;
    if (asked.access == Dispatch::Access::Get) {
        if (type == VT_BSTR)
            Dispatch::setResult(result, text(index));
        else if (type == VT_I2)
            Dispatch::setResult(result, SHORT(number(index)));
        else
            Dispatch::setResult(result, TextForm::saturated32(number(index)));
        return S_OK;
    }
    VARIANT value;
    const HRESULT coerced = Dispatch::coerce(params.rgvarg[0], type, value);
    if (FAILED(coerced))
        return coerced;
    if (type == VT_BSTR)
        m_slots[size_t(index)].text = Com::fromBstr(value.bstrVal);
    else
        m_slots[size_t(index)].number = type == VT_I2 ? value.iVal : value.lVal;
    VizVariantClear(&value);
    return S_OK;
}
