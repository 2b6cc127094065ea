/*
 * Holds the Persian wording as inline constants, so the sources that include it share one object
 * per text. EmployeeRecord joins the check, duplicate and date messages into the lines it returns
 * and adds the line ends itself, which is why the messages carry none. Spaces at either end and
 * the two forms of kaf in use are part of the values, so an edit that tidies them changes what is
 * shown.
 */
#pragma once

#include <QString>

// The employee window's own texts: captions, labels and messages, exactly as the system has them.
namespace EmployeeTexts {
using namespace Qt::StringLiterals;

inline const QString Caption = u"مشخصات كاركنان"_s;
inline const QString FraIdentity = u"    اطلاعات هويتي:"_s;
inline const QString FraSex = u" جنسيت "_s;
inline const QString FraNat = u" مليت "_s;
inline const QString FraSupplementary = u"    اطلاعات تکميلي:"_s;
inline const QString FraLanguages = u"    زبان گويش:"_s;
inline const QString FraContacts =
    u"   مشخصات دو نفر از آشناياني که در مواقع اضطراري و اورژانس بتوان با آنها تماس گرفت:"_s;
inline const QString LblBim = u"شماره بيمه"_s;
inline const QString LblPers = u"شماره پرسنلي"_s;
inline const QString LblFName = u"نام"_s;
inline const QString LblLName = u" نام خانوادگي"_s;
inline const QString LblDName = u"نام  پدر"_s;
inline const QString LblIdNo = u"شماره شناسنامه"_s;
inline const QString LblSerial = u"مسلسل شناسنامه"_s;
inline const QString LblCity = u"شهر محل صدور"_s;
inline const QString LblIdPlc = u"بخش محل صدور"_s;
inline const QString LblBirth = u" محل تولد"_s;
inline const QString LblNatCod = u"کد ملي"_s;
inline const QString LblBDate = u"تاريخ تولد"_s;
// isRealBirthDate takes this form or the bare eight digits, but not one slash alone: 1361/01/30
// and 13610130 match, 1361/0130 does not.
inline const QString DateHint = u"yyyy/mm/dd"_s;
inline const QString LblJob = u"شغل"_s;
inline const QString ChkMale = u"مرد "_s;
inline const QString ChkFemale = u"زن "_s;
inline const QString ChkIranian = u"ايراني "_s;
inline const QString ChkForeign = u"غيرايراني"_s;
inline const QString LblEducation = u"تحصيلات"_s;
inline const QString LblField = u"رشته تحصيلي"_s;
inline const QString LblPost = u"کد پستي 10 رقمي "_s;
inline const QString TipPost = u"  کد پستي 10 رقمي  "_s;
inline const QString LblEmail = u"نشاني الکترونيکي"_s;
inline const QString TipEmail = u"  Email  "_s;
inline const QString LblCountry = u"کشور محل تولد"_s;
inline const QString LblHomeTel = u"تلفن منزل"_s;
inline const QString LblTelCode = u"کد شهر"_s;
inline const QString TipTelCode = u"  پيش شماره شهر  "_s;
inline const QString LblCell = u"تلفن همراه"_s;
inline const QString LblAdrs = u" نشاني محل سکونت"_s;
inline const QString LblOtherLang = u" نام ببريد:"_s;
inline const QString LblCFLName = u"نام خانوادگي"_s;
inline const QString LblCFTel = u"تلفن "_s;
inline const QString LblCFAdrs = u"  نشاني"_s;
inline const QString LblPhoto = u" دريافت عکس:"_s;
// The grid wording is kept apart from the labels because it can differ: HdrPers shortens what
// LblPers spells out.
inline const QString HdrBim = u"شماره بيمه"_s;
inline const QString HdrPers = u"ش. پرسنلي"_s;
inline const QString HdrLName = u"نام خانوادگي"_s;
inline const QString HdrFName = u"نام"_s;
inline const QString HdrJob = u"شغل"_s;
inline const QString HdrNatCod = u"کد ملي"_s;
inline const QString PicDialogTitle = u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s;
inline const QString NothingToShow = u"اطلاعاتي براي نمايش وجود ندارد"_s;
inline const QString ConvertFirst =
    u"از طريق منوي پشتيباني -> انتقال اطلاعات بدليل تغيير ساختار اقدام به تبديل اطلاعات نماييد"_s;
// birthDateTyped returns this at the fourth character when the year does not begin with 12, 13 or
// 14, so 1561 restarts the box.
inline const QString WrongDate = u"تاريخ وارد شده اشتباه است"_s;
// Given at the sixth character for month 00 or one above 12, such as 136113; a list of months and
// MonthExample follow it.
inline const QString MonthMessage = u"لطفا رقم ماه را صحيح وارد کنيد"_s;
inline const QString MonthExample = u"بعنوان مثال : 1361/01/30"_s;
inline const QString DeleteQuestion = u"آيا مشخصات پرسنل مذكور حذف شود؟"_s;
// The wording is split around a name, so the space ending this part and the one starting
// DeleteNotice2 keep the words apart.
inline const QString DeleteNotice1 = u". پرسنل با نام "_s;
inline const QString DeleteNotice2 = u" حذف شد"_s;
inline const QString MissingBim = u"      شماره  بيمه را وارد کنيد       "_s;
inline const QString MissingPers = u"       شماره پرسنلي را وارد کنيد       "_s;
inline const QString MissingLName = u"       نام خانوادگي را وارد کنيد       "_s;
inline const QString MissingFName = u"       نام را وارد کنيد       "_s;
inline const QString MissingDName = u"       نام پدر را وارد کنيد      "_s;
inline const QString MissingIdNo = u"       شماره شناسنامه را وارد کنيد       "_s;
inline const QString MissingBDate = u"       تاريخ تولد را وارد کنيد      "_s;
inline const QString BadBDate = u"       تاريخ را بصورت صحيح وارد کنيد: yyyy/mm/dd     "_s;
inline const QString MissingCity = u"       محل صدور شناسنامه را وارد کنيد         "_s;
// checkedCodes fills the number to ten characters first, then adds this unless it starts with 00:
// 12345678 becomes 0012345678 and passes, 123456789 becomes 0123456789 and does not.
inline const QString LongBim = u" ! شماره بيمه نبايد بيشتر از 8 رقم وارد شود "_s;
inline const QString MissingNatCod = u"  کد ملي وارد نشده  "_s;
// Covers a wrong length as well as a wrong check digit. For 1234567891 the first nine digits
// weighted 1 to 9 sum to 285, which leaves 10 modulo 11; that counts as 1 and matches the tenth
// digit.
inline const QString WrongNatCod = u" کد ملي اشتباه است  "_s;
// findRepeats adds this for each matching row, so it can appear more than once in one message.
inline const QString DuplicateBim = u"شماره بيمه تکراري است"_s;
// Given only for a new employee; findRepeats skips this comparison while editing.
inline const QString DuplicatePers = u"شماره پرسنلي تکراري است"_s;
// Ends the search in findRepeats, and its box takes the focus even if DuplicatePers had set it.
inline const QString DuplicateNatCod = u"کد ملي تکراري است"_s;
inline const QString NewNotice = u".مشخصات پرسنل جديد ثبت شد "_s;
inline const QString PicHint = u"   Dimensions:  150 × 220    "_s;
inline const QString CmdPathCaption = u"دريافت تصوير هويتي"_s;
inline const QString CmdPathHint = u"مسير فايل را  انتخاب نماييد"_s;
inline const QString PhotoLabelHint = u"*.Jpg"_s;
// The last entry means "other", so a new language belongs before it, once uses by position are
// checked.
inline const QString LanguageNames[] = {u"فارسي"_s, u"آذري"_s,   u"کردي"_s,    u"تالشي"_s, u"گيلکي"_s, u"لري"_s,
                                        u"بلوچي"_s, u"ترکمني"_s, u"انگليسي"_s, u"عربي"_s,  u"ساير"_s};
inline const QString MissingJob = u"       عنوان شغل را انتخاب کنيد       "_s;
inline const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
// The window has no text of its own for a day above 31; this one follows its month message.
inline const QString DayMessage = u"لطفا رقم روز را صحيح وارد کنيد"_s;
inline const QString CRLF = u"\r\n"_s;
} // namespace EmployeeTexts
