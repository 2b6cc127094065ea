/*
 * Holds what the row editor's form is built and run from, as inline constants that every source
 * including the header shares. The pieces fit together by position: a caption is found by its
 * label's index, and the question marks of each query are bound in the order they stand.
 * Declaration() is only declared here; its result goes to the form's constructor.
 */
#pragma once

#include "lists/ListStore.h"
#include "lists/PremiumComputation.h"
#include "masterdata/FormDeclaration.h"

#include <QString>

// The row editor's texts, SQL and inputs, as the system has them; the earlier edition spells a few texts its own way.
namespace RowEditor {
using namespace Qt::StringLiterals;

inline const QString Caption = u"ريز كاركرد"_s;
inline const QString NewNotice = u".ريزكاركرد جديد ثبت شد "_s;
// Same words as NewNotice, but with the Persian letter keheh in place of the Arabic kaf, so the
// two texts do not compare equal.
inline const QString EarlierNewNotice = u".ريزکارکرد جديد ثبت شد "_s;
inline const QString DeleteQuestion = u"آيا ريز كاركرد بيمه شده مذكور حذف شود؟"_s;
inline const QString EarlierDeleteQuestion = u"آيا ريز کارکرد بيمه شده مذكور حذف شود؟"_s;
// The first name, a space and the family name go between this and DeleteNotice2; the blanks at the
// inner ends keep the words apart.
inline const QString DeleteNotice1 = u". ريزكاركرد بيمه شده با نام "_s;
inline const QString EarlierDeleteNotice1 = u". ريزکارکرد بيمه شده با نام "_s;
inline const QString DeleteNotice2 = u" حذف شد"_s;
inline const QString OnThisList = u"اين شخص قبلا در ليست اين ماه درج شده"_s;
inline const QString OnOtherList1 = u" اين شخص قبلا در ليست شماره "_s;
inline const QString OnOtherList2 = u"اين کارگاه درج شده. مجددا درج شود؟"_s;
inline const QString Male = u"مرد"_s;
inline const QString Female = u"زن"_s;
inline const QString LblPerson = u"شماره بيمه شده"_s;
inline const QString LblJob = u"شغل "_s;
inline const QString TipJob = u"ميتوانيد شغل جديد را انتخاب کنيد"_s;
inline const QString DateHint = u"yyyy/mm/dd"_s;
inline const QString ModeNew = u"N"_s;
inline const QString ModeEdit = u"E"_s;

// Captions of the value labels by their index; 18 is the job lookup's own description.
inline const QString LabelCaptions[20] = {u" نام كارگاه "_s,
                                          u"كد كارگاه "_s,
                                          u"نام كارفرما"_s,
                                          u"آدرس"_s,
                                          u"رديف پيمان"_s,
                                          u"شماره ليست"_s,
                                          u"سال"_s,
                                          u"ماه"_s,
                                          u"نام خانوادگي"_s,
                                          u"نام"_s,
                                          u"جنسيت"_s,
                                          u"نام پدر"_s,
                                          u"شماره شناسنامه"_s,
                                          u"محل صدور "_s,
                                          u"تاريخ تولد"_s,
                                          u"شغل قبلي "_s,
                                          u"رديف"_s,
                                          u"کد ملي "_s,
                                          {},
                                          u" جمع مزاياي ماهانه مشمول(مستمر) و حق تاهل "_s};

using PC = PremiumComputation;
// Lookup indexes; inputChanged() tests for them before it treats an index as a text box of the
// model.
inline constexpr int Person = 20;
inline constexpr int Job = 21;
enum Group { HeaderGroup = 0, PersonGroup = 1, AmountGroup = 2 };

// The row is loaded whole: a save compares it with the row as it stands.
inline const QString& RowSql = ListRowSql;
// The columns are read by name, so their order in the table does not matter.
inline const QString PersonSql = u"SELECT * FROM Bim_Spec WHERE Per_ID = ?"_s;
inline const QString OtherListsSql = u"SELECT mon_seq FROM QKar_Work WHERE Per_ID = ? AND mon_yy = ? AND mon_mm = ? "
                                     u"AND kar_code = ? AND kar_pym = ?"_s;
// A count gives one row even when nothing matches, so its first field can be read without testing
// for a row.
inline const QString OnListSql = u"SELECT count(*) FROM Kar_Work WHERE ID = ? AND Per_ID = ?"_s;
FormDeclaration Declaration();
} // namespace RowEditor
