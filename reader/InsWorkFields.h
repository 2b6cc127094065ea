/*
 * Joins the row record's two interfaces to one store: the properties are numbered slots of
 * RecordFields, which holds their values and also serves them by dispatch id. A new property needs
 * a matching entry in Members and a place in the engine's WorkValues.
 */
#pragma once

#include "reader/ComObject.h"
#include "reader/RecordFields.h"

#include <array>

// A list row record (one insured person).
class InsWorkFields final : public IInsWorkFields, public IInsWorkAmounts, public Com::Object, public RecordFields
{
public:
    static const std::array<Dispatch::Member, 26> Members;

    explicit InsWorkFields(IUnknown* outer);

    // The number beside each property is its slot, one less than its dispatch id in Members:
    // Work_DSW_MM is slot 23 with id 24, and the text form fills it from a line's third value
    // (WorkTextProperty[2] is 23).
    VIZ_DELEGATING_UNKNOWN
    VIZ_TABLE_DISPATCH(Members)

    VIZ_TEXT_PROPERTY(Work_DSW_ID, 0)
    VIZ_SHORT_PROPERTY(Work_DSW_YY, 1)
    VIZ_TEXT_PROPERTY(Work_DSW_LISTNO, 2)
    VIZ_TEXT_PROPERTY(Work_DSW_ID1, 3)
    VIZ_TEXT_PROPERTY(Work_DSW_FNAME, 4)
    VIZ_TEXT_PROPERTY(Work_DSW_LNAME, 5)
    VIZ_TEXT_PROPERTY(Work_DSW_DNAME, 6)
    VIZ_TEXT_PROPERTY(Work_DSW_IDNO, 7)
    VIZ_TEXT_PROPERTY(Work_DSW_IDPLC, 8)
    VIZ_TEXT_PROPERTY(Work_DSW_IDATE, 9)
    VIZ_TEXT_PROPERTY(Work_DSW_SEX, 10)
    VIZ_TEXT_PROPERTY(Work_DSW_NAT, 11)
    VIZ_TEXT_PROPERTY(Work_DSW_OCP, 12)
    VIZ_TEXT_PROPERTY(Work_DSW_SDATA, 13)
    VIZ_TEXT_PROPERTY(Work_DSW_EDATE, 14)
    VIZ_SHORT_PROPERTY(Work_DSW_DD, 15)
    VIZ_LONG_PROPERTY(Work_DSW_ROOZ, 16)
    VIZ_LONG_PROPERTY(Work_DSW_MAH, 17)
    VIZ_LONG_PROPERTY(Work_DSW_MAZ, 18)
    VIZ_LONG_PROPERTY(Work_DSW_MASH, 19)
    VIZ_LONG_PROPERTY(Work_DSW_TOTL, 20)
    VIZ_LONG_PROPERTY(Work_DSW_BIME, 21)
    VIZ_SHORT_PROPERTY(Work_DSK_PRATE, 22)
    VIZ_SHORT_PROPERTY(Work_DSW_MM, 23)
    VIZ_TEXT_PROPERTY(Work_DSW_JOB, 24)
    VIZ_TEXT_PROPERTY(Work_DSW_BDATE, 25)

    using RecordFields::invokeMember;

private:
    IUnknown* interfaceFor(REFIID iid) override;
};
