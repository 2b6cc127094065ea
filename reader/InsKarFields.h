/*
 * Declares the header record that clients read through typed properties or late-bound calls. Both
 * ways lead to RecordFields: the accessors by position, Invoke by way of the member table and
 * invokeMember().
 */
#pragma once

#include "reader/ComObject.h"
#include "reader/RecordFields.h"

#include <array>

// The list header record: one property per header position, dispatch id = position + 1.
class InsKarFields final : public IInsKarFields, public IInsKarTotals, public Com::Object, public RecordFields
{
public:
    // Each entry's type must agree with the accessor below: VT_BSTR with text, VT_I2 with short,
    // VT_I4 with long.
    static const std::array<Dispatch::Member, 22> Members;

    explicit InsKarFields(IUnknown* outer);

    // References taken through either interface count on the controlling unknown, which is the
    // owner's when the record is aggregated.
    VIZ_DELEGATING_UNKNOWN
    VIZ_TABLE_DISPATCH(Members)

    VIZ_TEXT_PROPERTY(Kar_DSK_ID, 0)
    VIZ_TEXT_PROPERTY(Kar_DSK_NAME, 1)
    VIZ_TEXT_PROPERTY(Kar_DSK_FARM, 2)
    VIZ_TEXT_PROPERTY(Kar_DSK_ADRS, 3)
    VIZ_SHORT_PROPERTY(Kar_DSK_KIND, 4)
    VIZ_SHORT_PROPERTY(Kar_DSK_YY, 5)
    VIZ_SHORT_PROPERTY(Kar_DSK_MM, 6)
    VIZ_TEXT_PROPERTY(Kar_DSK_LISTNO, 7)
    VIZ_TEXT_PROPERTY(Kar_DSK_DISK, 8)
    VIZ_SHORT_PROPERTY(Kar_DSK_NUM, 9)
    VIZ_SHORT_PROPERTY(Kar_DSK_TDD, 10)
    VIZ_LONG_PROPERTY(Kar_DSK_TROOZ, 11)
    VIZ_LONG_PROPERTY(Kar_DSK_TMAH, 12)
    VIZ_LONG_PROPERTY(Kar_DSK_TMAZ, 13)
    VIZ_LONG_PROPERTY(Kar_DSK_TMASH, 14)
    VIZ_LONG_PROPERTY(Kar_DSK_TTOTL, 15)
    VIZ_LONG_PROPERTY(Kar_DSK_TBIME, 16)
    VIZ_LONG_PROPERTY(Kar_DSK_TKOSO, 17)
    VIZ_LONG_PROPERTY(Kar_DSK_BIC, 18)
    VIZ_SHORT_PROPERTY(Kar_DSK_RATE, 19)
    VIZ_SHORT_PROPERTY(Kar_DSK_PRATE, 20)
    VIZ_LONG_PROPERTY(Kar_DSK_BIMH, 21)

    using RecordFields::invokeMember;

private:
    // Reached from the inner unknown's QueryInterface, which adds the reference itself.
    IUnknown* interfaceFor(REFIID iid) override;
};
