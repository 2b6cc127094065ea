/*
 * Supplies the member table of the list header record and answers for its interfaces. The table
 * serves lookups by name and id, and the base class RecordFields receives it on construction.
 */
#include "reader/InsKarFields.h"

// Order matters: Kar_DSK_YY has id 6 and sits at index 5, the position its accessor in the class
// uses.
const std::array<Dispatch::Member, 22> InsKarFields::Members = {{
    {u"Kar_DSK_ID", 1, false, VT_BSTR},   {u"Kar_DSK_NAME", 2, false, VT_BSTR},   {u"Kar_DSK_FARM", 3, false, VT_BSTR},
    {u"Kar_DSK_ADRS", 4, false, VT_BSTR}, {u"Kar_DSK_KIND", 5, false, VT_I2},     {u"Kar_DSK_YY", 6, false, VT_I2},
    {u"Kar_DSK_MM", 7, false, VT_I2},     {u"Kar_DSK_LISTNO", 8, false, VT_BSTR}, {u"Kar_DSK_DISK", 9, false, VT_BSTR},
    {u"Kar_DSK_NUM", 10, false, VT_I2},   {u"Kar_DSK_TDD", 11, false, VT_I2},     {u"Kar_DSK_TROOZ", 12, false, VT_I4},
    {u"Kar_DSK_TMAH", 13, false, VT_I4},  {u"Kar_DSK_TMAZ", 14, false, VT_I4},    {u"Kar_DSK_TMASH", 15, false, VT_I4},
    {u"Kar_DSK_TTOTL", 16, false, VT_I4}, {u"Kar_DSK_TBIME", 17, false, VT_I4},   {u"Kar_DSK_TKOSO", 18, false, VT_I4},
    {u"Kar_DSK_BIC", 19, false, VT_I4},   {u"Kar_DSK_RATE", 20, false, VT_I2},    {u"Kar_DSK_PRATE", 21, false, VT_I2},
    {u"Kar_DSK_BIMH", 22, false, VT_I4},
}};

InsKarFields::InsKarFields(IUnknown* outer)
    : Com::Object(outer)
    , RecordFields(Members)
{}

IUnknown* InsKarFields::interfaceFor(REFIID iid)
{
    // Each interface brings its own IUnknown base, so the cast decides which one the caller's
    // pointer refers to.
    if (iid == IID_IInsKarFields || iid == IID_IDispatch)
        return static_cast<IInsKarFields*>(this);
    if (iid == IID_IInsKarTotals)
        return static_cast<IInsKarTotals*>(this);
    return nullptr;
}
