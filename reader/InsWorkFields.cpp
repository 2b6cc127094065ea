/*
 * Holds the row record's table of names, dispatch ids and types, and picks the interface that
 * answers an id. The constructor hands the table to RecordFields, which stores the values and goes
 * by the table's types.
 */
#include "reader/InsWorkFields.h"

// Entry i gives slot i its type, but invokeMember reaches slot id - 1, so the ids must run from 1
// without a gap, in the order of WorkValues.
const std::array<Dispatch::Member, 26> InsWorkFields::Members = {{
    {u"Work_DSW_ID", 1, false, VT_BSTR},     {u"Work_DSW_YY", 2, false, VT_I2},
    {u"Work_DSW_LISTNO", 3, false, VT_BSTR}, {u"Work_DSW_ID1", 4, false, VT_BSTR},
    {u"Work_DSW_FNAME", 5, false, VT_BSTR},  {u"Work_DSW_LNAME", 6, false, VT_BSTR},
    {u"Work_DSW_DNAME", 7, false, VT_BSTR},  {u"Work_DSW_IDNO", 8, false, VT_BSTR},
    {u"Work_DSW_IDPLC", 9, false, VT_BSTR},  {u"Work_DSW_IDATE", 10, false, VT_BSTR},
    {u"Work_DSW_SEX", 11, false, VT_BSTR},   {u"Work_DSW_NAT", 12, false, VT_BSTR},
    {u"Work_DSW_OCP", 13, false, VT_BSTR},   {u"Work_DSW_SDATA", 14, false, VT_BSTR},
    {u"Work_DSW_EDATE", 15, false, VT_BSTR}, {u"Work_DSW_DD", 16, false, VT_I2},
    {u"Work_DSW_ROOZ", 17, false, VT_I4},    {u"Work_DSW_MAH", 18, false, VT_I4},
    {u"Work_DSW_MAZ", 19, false, VT_I4},     {u"Work_DSW_MASH", 20, false, VT_I4},
    {u"Work_DSW_TOTL", 21, false, VT_I4},    {u"Work_DSW_BIME", 22, false, VT_I4},
    {u"Work_DSK_PRATE", 23, false, VT_I2},   {u"Work_DSW_MM", 24, false, VT_I2},
    {u"Work_DSW_JOB", 25, false, VT_BSTR},   {u"Work_DSW_BDATE", 26, false, VT_BSTR},
}};

InsWorkFields::InsWorkFields(IUnknown* outer)
    : Com::Object(outer)
    , RecordFields(Members)
{}

IUnknown* InsWorkFields::interfaceFor(REFIID iid)
{
    if (iid == IID_IInsWorkFields || iid == IID_IDispatch)
        return static_cast<IInsWorkFields*>(this);
    // Each interface base has a pointer of its own, so the cast must name the one asked for.
    if (iid == IID_IInsWorkAmounts)
        return static_cast<IInsWorkAmounts*>(this);
    return nullptr;
}
