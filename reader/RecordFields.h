#pragma once

#include "reader/DispatchTable.h"
#include "reader/InsReaderEngine.h"

#include <QString>
#include <QStringView>
#include <span>
#include <vector>

// The stored values of a record object, one per property of its member table (index = dispatch id - 1), with the
// typed getters and setters its interfaces forward to. A 32-bit property keeps the whole number it was given; its
// 32-bit getter gives the nearest 32-bit value and the wide interface gives the number itself.
class RecordFields
{
public:
    explicit RecordFields(std::span<const Dispatch::Member> members);

    // As the engine fills a record, every property at once (index = position): a text as it stands or as its
    // bytes decode, a number as the text's leading integer (16-bit properties keep its low 16 bits). The texts go
    // one after another into the record's characters, which keep their room from one filling to the next.
    void setFromTexts(std::span<const QString> values);
    void setFromRow(std::span<const RowValue> values);
    QStringView text(qsizetype index) const;
    qint64 number(qsizetype index) const { return m_slots[size_t(index)].number; }

protected:
    HRESULT getText(qsizetype index, BSTR* value) const;
    HRESULT putText(qsizetype index, BSTR value);
    HRESULT getShort(qsizetype index, SHORT* value) const;
    HRESULT putShort(qsizetype index, SHORT value);
    HRESULT getLong(qsizetype index, LONG* value) const;
    HRESULT putLong(qsizetype index, LONG value);
    HRESULT getWide(qsizetype index, LONGLONG* value) const;
    HRESULT putWide(qsizetype index, LONGLONG value);
    HRESULT invokeMember(const Dispatch::Request& asked, DISPPARAMS& params, VARIANT* result);

private:
    void setText(qsizetype index, QStringView value);
    template <typename Value> void setAll(std::span<const Value> values);

    // A text lies in m_texts; a size of -1 is a null text.
    struct Slot
    {
        qsizetype offset = 0;
        qsizetype size = -1;
        qint64 number = 0;
    };
    std::vector<Slot> m_slots;
    // The type of each property, beside its slot.
    std::vector<VARTYPE> m_types;
    // The characters of every text, one after another; a text set anew goes at the end.
    QString m_texts;
};

// clang-format off
#define VIZ_TEXT_PROPERTY(name, index) \
    HRESULT get_##name(BSTR* pVal) override { return getText(index, pVal); } \
    HRESULT put_##name(BSTR newVal) override { return putText(index, newVal); }
#define VIZ_SHORT_PROPERTY(name, index) \
    HRESULT get_##name(SHORT* pVal) override { return getShort(index, pVal); } \
    HRESULT put_##name(SHORT newVal) override { return putShort(index, newVal); }
// A 32-bit property and its whole value on the wide interface.
#define VIZ_LONG_PROPERTY(name, index) \
    HRESULT get_##name(LONG* pVal) override { return getLong(index, pVal); } \
    HRESULT put_##name(LONG newVal) override { return putLong(index, newVal); } \
    HRESULT get_##name(LONGLONG* pVal) override { return getWide(index, pVal); } \
    HRESULT put_##name(LONGLONG newVal) override { return putWide(index, newVal); }
// clang-format on
