#include "masterdata/EmployeeRecord.h"

#include "core/ClsRunSql.h"
#include "core/ColumnSize.h"
#include "core/ColumnSql.h"
#include "core/clsConnection.h"
#include "core/PersianCalendar.h"
#include "core/clsTime.h"
#include "core/clsNumber.h"
#include "core/Transaction.h"
#include "masterdata/EmployeePhoto.h"
#include "masterdata/EmployeeTexts.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EmployeeTexts;

namespace {
// The identity row's columns in the order the window writes them.
QStringList supportColumns()
{
    QStringList names;
    for (const ColumnWidth& column : SupportColumns())
        names << QString::fromUtf16(column.name);
    return names;
}
const QStringList SupportColumnNames = supportColumns();
// The identity row's columns that repeat the employee's own row: the window shows them from Bim_Spec, and they
// are written with it. The personnel number keeps the form Per_Pers has, or the view no longer finds the row.
const QStringList RepeatedColumns = {u"risuLname"_s, u"risuFname"_s, u"risuDname"_s,   u"SexCode"_s, u"NationCode"_s,
                                     u"risuBdate"_s, u"risuIDno"_s,  u"risuNatCode"_s, u"Bim_pers"_s};

QString insertSupport()
{
    return ColumnSql::Insert(u"Support"_s, SupportColumnNames);
}

const QString InsertEmployee =
    u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_NatCod, Per_BDate, "
    u"Per_IdPl1, Per_sex, Per_Nat, Per_Job, Per_JobName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString UpdateEmployee =
    u"UPDATE Bim_Spec SET Per_bim = ?, Per_FName = ?, Per_LName = ?, Per_DName = ?, Per_IdNo = ?, Per_NatCod = ?, "
    u"Per_IdPl1 = ?, Per_BDate = ?, Per_Sex = ?, Per_Nat = ?, Per_Job = ?, Per_JobName = ? WHERE Per_ID = ?"_s;
const QString InsertEarlier =
    u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_IdPl1, Per_BDate, "
    u"Per_sex, Per_Nat, Per_Job, Per_JobName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString UpdateEarlier =
    u"UPDATE Bim_Spec SET Per_Pers = ?, Per_LName = ?, Per_FName = ?, Per_DName = ?, Per_IdNo = ?, Per_IdPl1 = ?, "
    u"Per_BDate = ?, Per_Sex = ?, Per_Nat = ?, Per_Job = ?, Per_JobName = ? WHERE Per_ID = ?"_s;
// Each part reaches its index (two of them hold only non-empty values); in the table's order, as one scan gave them.
const QString FindDuplicates =
    u"SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_Bim = ? "
    u"UNION SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_NatCod = ? AND Per_NatCod <> '' "
    u"UNION SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_Pers = ? AND Per_Pers <> '' "
    u"UNION SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE ? = '' AND Per_Pers = '' ORDER BY 1"_s;
const QString DeleteIdentity = u"DELETE FROM Support WHERE risuID IN (SELECT Per_Bim FROM Bim_Spec WHERE Per_ID = ?)"_s;
const QString DeleteEmployee = u"DELETE FROM Bim_Spec WHERE Per_ID = ?"_s;

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

int digitValue(const QString& text, int position)
{
    return position < text.size() && text.at(position).isDigit() ? text.at(position).digitValue() : 0;
}

// What the tenth digit of a national code must be.
int nationalCheckDigit(const QString& code)
{
    int sum = 0;
    for (int i = 1; i < code.size(); ++i)
        sum += i * digitValue(code, i - 1);
    const int remainder = sum % 11;
    return remainder == 10 ? 1 : remainder;
}

} // namespace

QString EmployeeRecord::insuranceNumber() const
{
    return GlobalNumber.GetCod(text(Bim).trimmed(), CodeWidth);
}

QString EmployeeRecord::personnelNumber() const
{
    return GlobalNumber.GetCod(text(Pers).trimmed(), CodeWidth);
}

EmployeeRecord::CodeCheck EmployeeRecord::checkedCodes() const
{
    CodeCheck check;
    check.bim = text(Bim);
    while (check.bim.size() <= 9)
        check.bim.prepend(u'0');
    // An insurance number has at most eight significant digits.
    if (!check.bim.startsWith(u"00"_s) && check.bim.size() > 8)
        check.lines += LongBim + CRLF;
    const QString code = text(NatCod);
    if (code.isEmpty()) {
        check.lines += MissingNatCod;
    } else if (digitValue(code, 9) != nationalCheckDigit(code) || code.size() != 10) {
        check.lines += WrongNatCod;
        check.clearNatCod = code.size() != 10;
    }
    return check;
}

std::optional<EmployeeRecord::Repeats> EmployeeRecord::findRepeats(ClsRunSql& runner, bool editing) const
{
    Recordset rs;
    if (!runner.RunMySql(rs, FindDuplicates, {text(Bim), text(NatCod), text(Pers), text(Pers)}))
        return std::nullopt;
    Repeats repeats;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // The employee being edited is no repeat of himself.
        if (editing && rs.Fields(0).toString() == id)
            continue;
        if (rs.Fields(1).toString() == text(Bim))
            repeats.lines += DuplicateBim + CRLF;
        if (!editing && !rs.Fields(3).isNull() && rs.Fields(3).toString() == text(Pers)) {
            repeats.lines += DuplicatePers + CRLF;
            repeats.focus = Pers;
        }
        const QString natCod = rs.Fields(2).toString();
        if (!natCod.isEmpty() && natCod == text(NatCod)) {
            repeats.lines += DuplicateNatCod + CRLF;
            repeats.focus = NatCod;
            break;
        }
    }
    return repeats;
}

bool EmployeeRecord::isRealBirthDate(const QString& date)
{
    static const QRegularExpression shape(u"^(1[234][0-9]{2})(/?)([0-9]{2})\\2([0-9]{2})$"_s);
    const QRegularExpressionMatch parts = shape.match(date);
    if (!parts.hasMatch())
        return false;
    return PersianCalendar::isRealDate(parts.captured(1).toInt(), parts.captured(3).toInt(), parts.captured(4).toInt());
}

EmployeeRecord::DateTyping EmployeeRecord::birthDateTyped(const QString& date)
{
    switch (date.size()) {
    case 4:
        if (!QStringList{u"12"_s, u"13"_s, u"14"_s}.contains(date.left(2)))
            return {WrongDate, true, {}};
        break;
    case 6: {
        const QString month = date.mid(4, 2);
        if (month == u"00"_s || month > u"12"_s)
            return {MonthMessage + CRLF + u"01\r\n02\r\n...\r\n11\r\n12\r\n"_s + MonthExample, true, {}};
        break;
    }
    case 8:
        // Only the eight typed digits are a date to lay out; a shown date cut short by Backspace is not.
        if (digitsOf(date) != date)
            break;
        return {date.mid(6, 2) > u"31"_s ? DayMessage : QString(), false, SlashedDate(date)};
    default: break;
    }
    return {};
}

QVariantList EmployeeRecord::employeeValues(bool newRow) const
{
    const auto t = [this](int box) { return QVariant(text(box).trimmed()); };
    const int sex = male ? 1 : 0;
    const int nat = iranian ? 1 : 0;
    const QString bim = insuranceNumber();
    if (earlier) {
        const QVariantList values = {t(LName), t(FName), t(DName), t(IdNo), t(IdPl1),
                                     t(BDate), sex,      nat,      jobCode, jobName};
        return newRow ? QVariantList{bim, personnelNumber()} + values
                      : QVariantList{personnelNumber()} + values + QVariantList{id};
    }
    if (newRow) {
        return {bim,      personnelNumber(), t(LName), t(FName), t(DName), t(IdNo), t(NatCod),
                t(BDate), cityName,          sex,      nat,      jobCode,  jobName};
    }
    return {bim, t(FName), t(LName), t(DName), t(IdNo), t(NatCod), cityName, t(BDate), sex, nat, jobCode, jobName, id};
}

// Bim_pers as Per_Pers is stored: a new employee's number zero-filled as his Bim_Spec row gets it, a stored one as
// it stands.
QVariantList EmployeeRecord::identityValues(bool newRow) const
{
    const auto t = [this](int box) { return QVariant(text(box).trimmed()); };
    const QString birth = QString(text(BDate)).remove(u'/').left(8);
    return {insuranceNumber(),
            t(LName),
            t(FName),
            t(DName),
            male ? u"1"_s : u"0"_s,
            iranian ? u"1"_s : u"0"_s,
            birth,
            t(IdNo),
            t(Serial1),
            t(Serial2),
            cityCode,
            t(IdPlc),
            birthCityCode,
            t(NatCod),
            t(Adrs),
            t(Post),
            t(HomeTel),
            t(TelCode),
            t(Cell),
            countryCode,
            t(Email),
            languageFlags,
            t(OtherLang),
            educationCode,
            fieldCode,
            t(CFFName1),
            t(CFLName1),
            t(CFFName2),
            t(CFLName2),
            t(CFCell1),
            t(CFCell2),
            t(CFCity1),
            t(CFCity2),
            t(CFTel1),
            t(CFTel2),
            t(CFAdrs1),
            t(CFAdrs2),
            newRow ? personnelNumber() : text(Pers)};
}

// The identity row is found by the insurance number alone, which is unique to it whatever form its personnel
// number has. Of its own values only those the clerk changed are written: one the window could not show (the row
// was not joined) is kept, not overwritten with an empty box. An employee brought in without an identity row gets
// one at his first save.
bool EmployeeRecord::writeIdentity(ClsRunSql& runner, EmployeePhoto& photo, const EmployeeRecord* shown) const
{
    const QVariantList values = identityValues(shown == nullptr);
    bool newRow = shown == nullptr;
    if (!newRow) {
        const QVariantList before = shown->identityValues(false);
        QStringList columns;
        QVariantList changed;
        for (qsizetype i = 1; i < values.size(); ++i) {
            if (RepeatedColumns.contains(SupportColumnNames.at(i)) || values.at(i) != before.at(i)) {
                columns << SupportColumnNames.at(i);
                changed << values.at(i);
            }
        }
        if (!runner.IDU(ColumnSql::Update(u"Support"_s, columns, u"risuID = ?"_s),
                        changed + QVariantList{values.constFirst()}))
            return false;
        newRow = runner.RecordsAffected() == 0;
    }
    if (newRow && !runner.IDU(insertSupport(), values))
        return false;
    return photo.GetStringPic(runner, insuranceNumber()).ok;
}

bool EmployeeRecord::insert(ClsRunSql& runner, EmployeePhoto& photo) const
{
    if (earlier)
        return runner.IDU(InsertEarlier, employeeValues(true));
    // Both rows of an employee, and his photo, stand or fall together.
    Transaction t(runner.cnn());
    return t.began() && runner.IDU(InsertEmployee, employeeValues(true)) && writeIdentity(runner, photo, nullptr) &&
           t.commit();
}

bool EmployeeRecord::update(ClsRunSql& runner, EmployeePhoto& photo, const EmployeeRecord& shown) const
{
    if (earlier)
        return runner.IDUOneRow(UpdateEarlier, employeeValues(false));
    // A changed insurance number reaches the identity row through its key's cascade.
    Transaction t(runner.cnn());
    return t.began() && runner.IDUOneRow(UpdateEmployee, employeeValues(false)) &&
           writeIdentity(runner, photo, &shown) && t.commit();
}

bool EmployeeRecord::remove(ClsRunSql& runner, const QString& id, bool earlier)
{
    if (earlier)
        return runner.IDUOneRow(DeleteEmployee, {id});
    Transaction t(runner.cnn());
    return t.began() && runner.IDU(DeleteIdentity, {id}) && runner.IDUOneRow(DeleteEmployee, {id}) && t.commit();
}
