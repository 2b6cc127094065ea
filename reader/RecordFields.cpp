/*
 * Stores a record's properties in slots: a number lies in its slot, while the texts lie end to end
 * in one shared string, where a slot marks its part by offset and size. Filling a whole record
 * rewrites that string from its start; putting a single text appends to it. The typed accessors
 * and invokeMember work on the same slots, so a value put one way is read back the other.
 */
#include "reader/RecordFields.h"

#include "reader/ComObject.h"
#include "reader/TextForm.h"

#include <algorithm>
#include <utility>

RecordFields::RecordFields(std::span<const Dispatch::Member> members)
    : m_slots(members.size())
{
    // The types are copied in table order, so m_types[i] belongs to m_slots[i] and to the member
    // with id i + 1.
    m_types.reserve(members.size());
    for (const Dispatch::Member& member : members)
        m_types.push_back(member.type);
}

namespace {

// A header value is a text already; a row's value is its bytes. Each gives its characters and its number alike.
bool isNullValue(const QString& value)
{
    return value.isNull();
}
qsizetype mostChars(const QString& value)
{
    return value.size();
}
char16_t* decode(const QString& value, char16_t* out)
{
    // The caller provides room for mostChars() characters at out; nothing is checked here.
    return std::copy(value.utf16(), value.utf16() + value.size(), out);
}
qint64 leadingInteger(const QString& value)
{
    return TextForm::leadingInteger(value);
}

bool isNullValue(const RowValue& value)
{
    return value.isNull();
}
qsizetype mostChars(const RowValue& value)
{
    return value.mostChars();
}
char16_t* decode(const RowValue& value, char16_t* out)
{
    return value.decode(out);
}
qint64 leadingInteger(const RowValue& value)
{
    return value.leadingInteger();
}

} // namespace

void RecordFields::setText(qsizetype index, QStringView value)
{
    Slot& slot = m_slots[size_t(index)];
    // A text set anew: the others are gathered again without the old one, so putting a text over and over does
    // not grow the record.
    if (slot.size >= 0) {
        // Marked as having no text first, so the gathering below skips the old text, and a null
        // value then leaves the property null.
        slot.size = -1;
        QString texts;
        for (Slot& other : m_slots) {
            // Null and empty texts have no characters to move. Their offsets go stale, which is
            // harmless as text() never reads them.
            if (other.size <= 0)
                continue;
            const QStringView kept = QStringView(m_texts).sliced(other.offset, other.size);
            other.offset = texts.size();
            texts.append(kept);
        }
        m_texts = std::move(texts);
    }
    if (value.isNull())
        return;
    // The offset is taken before the append, while the string's size is still where the new text
    // begins.
    slot.offset = m_texts.size();
    m_texts.append(value);
    slot.size = value.size();
}

QStringView RecordFields::text(qsizetype index) const
{
    const Slot& slot = m_slots[size_t(index)];
    if (slot.size < 0)
        return {};
    // An empty text is no null one, wherever its characters would lie.
    return slot.size == 0 ? QStringView(u"") : QStringView(m_texts).sliced(slot.offset, slot.size);
}

void RecordFields::setFromTexts(std::span<const QString> values)
{
    setAll(values);
}

void RecordFields::setFromRow(std::span<const RowValue> values)
{
    setAll(values);
}

template <typename Value> void RecordFields::setAll(std::span<const Value> values)
{
    // Every property is set: the texts start anew, one after another, in the room the last filling left (the
    // string's size stands for that room until the end).
    m_texts.resize(m_texts.capacity());
    qsizetype used = 0;
    // There must be one value for each slot: more would run past m_slots, and with fewer the
    // remaining texts would keep offsets into characters already overwritten.
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& value = values[i];
        Slot& slot = m_slots[i];
        switch (m_types[i]) {
        case VT_BSTR: {
            const qsizetype most = mostChars(value);
            // Grows at least twofold, so a long record takes few reallocations: with 90 used of
            // 100 and up to 30 more to come, the new size is max(120, 200) = 200.
            if (used + most > m_texts.size())
                m_texts.resize(std::max(used + most, 2 * m_texts.size()));
            // Taken anew for each text and only after the resize, which may move the characters.
            char16_t* const out = reinterpret_cast<char16_t*>(m_texts.data()) + used;
            // Decoding may write fewer characters than mostChars() allowed; only those written
            // count, so the next text follows without a gap.
            const qsizetype size = decode(value, out) - out;
            slot.offset = used;
            slot.size = isNullValue(value) ? -1 : size;
            used += size;
            break;
        }
        case VT_I2: slot.number = TextForm::low16(leadingInteger(value)); break;
        // The number is kept in full and narrowed only when read: getLong and invokeMember pass it
        // through saturated32, while getWide gives it unchanged.
        default: slot.number = leadingInteger(value); break;
        }
    }
    // Cuts off the unused room, so that the size is again the end of the last text, where setText
    // appends.
    m_texts.resize(used);
}

HRESULT RecordFields::getText(qsizetype index, BSTR* value) const
{
    if (!value)
        return E_POINTER;
    return Com::guarded([&] {
        *value = Com::toBstr(text(index));
        return S_OK;
    });
}

HRESULT RecordFields::putText(qsizetype index, BSTR value)
{
    // Appending can throw std::bad_alloc, and no exception may leave a COM method.
    return Com::guarded([&] {
        setText(index, Com::fromBstr(value));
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
    // Any access other than Get is taken as a put, which needs its new value in rgvarg[0].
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
    // The argument is converted to the member's type before anything is stored, so a failed
    // conversion leaves the property as it was.
    const HRESULT coerced = Dispatch::coerce(params.rgvarg[0], type, value);
    if (FAILED(coerced))
        return coerced;
    if (type == VT_BSTR)
        setText(index, Com::fromBstr(value.bstrVal));
    else
        m_slots[size_t(index)].number = type == VT_I2 ? value.iVal : value.lVal;
    // The text has been copied into m_texts by now, so the converted value can be freed.
    VizVariantClear(&value);
    return S_OK;
}
