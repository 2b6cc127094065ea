/*
 * Keeps the amounts of one list row in step while boxes change, and checks the row before it is
 * saved. A write enters runRule, whose own writes enter it again, so changed days run on through
 * the monthly wage and subject total to the insured share. load and clear fill m_text directly
 * instead, so no rule disturbs stored amounts, and load sets the baseline for differsFromLoaded.
 * The static checks serve validate as well as the boxes, and m_computes selects the edition's
 * behaviour.
 */
#include "lists/PremiumComputation.h"

#include "core/NumberText.h"
#include "core/PersianCalendar.h"
#include "core/clsTime.h"
#include "lists/ListTotals.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString LineBreak = u"\r\n"_s;
const QString MsgDays = u"لطفا روزهاي کارکرد را صحيح وارد کنيد  "_s;
const QString MsgDaysRange = u"بين 1..31"_s;
const QString MsgWrongDate = u"تاريخ وارد شده اشتباه است"_s;
const QString MsgMonth = u"لطفا رقم ماه را صحيح وارد کنيد"_s;
const QString MsgDateExample = u"بعنوان مثال : 1361/01/30"_s;
const QString MsgTotal = u".جمع دستمزد و مزاياي مشمول نمي تواند از جمع دستمزد و مزاياي مشمول و غيرمشمول بزرگتر باشد"_s;

const QString LinePerson = u"       شماره بيمه شده را وارد کنيد       "_s;
const QString LineDays = u"       روزهاي کارکرد را وارد کنيد          "_s;
const QString LineMonthlyWage = u"       دستمزد ماهانه مشمول را وارد کنيد        "_s;
const QString LineJob = u"       عنوان شغل را وارد کنيد        "_s;
const QString LineSubject = u"       جمع دستمزد و مزاياي ماهانه مشول را وارد کنيد          "_s;
const QString LineTotal = u"       جمع دستمزد و مزاياي ماهانه مشول و غير مشمول را وارد کنيد      "_s;
const QString LineStartDate = u"       تاريخ آغاز بکار را بصورت صحيح وارد کنيد: yyyy/mm/dd     "_s;
const QString LineLeaveDate = u"       تاريخ ترک کار را بصورت صحيح وارد کنيد: yyyy/mm/dd     "_s;
const QString LineSeniorityBase = u"       پايه سنواتي (روزانه) را بصورت صحيح وارد کنيد       "_s;
const QString LineMarriage = u"       حق تاهل (ماهانه) را بصورت صحيح وارد کنيد       "_s;

QString withoutSlashes(QString text)
{
    return text.remove(u'/');
}

// Accepts only 0 to 9, so Persian or Arabic digit characters fail. An empty text passes, which is
// why callers test the length or emptiness themselves.
bool allDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Eight digits (slashes aside) that make a date of the years the lists know.
bool isWholeDate(const QString& text)
{
    // The length test is needed besides checkDate, which reports no problem for an unfinished date
    // such as 140301.
    const QString digits = withoutSlashes(text);
    return digits.size() == 8 && allDigits(digits) &&
           PremiumComputation::checkDate(text).problem == PremiumComputation::DateProblem::None;
}

QString monthLines()
{
    return MsgMonth + LineBreak + u"01"_s + LineBreak + u"02"_s + LineBreak + u"..."_s + LineBreak + u"11"_s +
           LineBreak + u"12"_s;
}

} // namespace

PremiumComputation::PremiumComputation(const EditionFeatures& features)
    : m_computes(features.listChecks)
{}

double PremiumComputation::value(int box) const
{
    return LeadingNumber(text(box));
}

PremiumComputation::DateProblem PremiumComputation::takeDateProblem()
{
    // Reading the problem also resets it, so one failed date is reported once.
    return std::exchange(m_dateProblem, DateProblem::None);
}

// Goes through write rather than m_text, so the rule of the target box runs in turn.
void PremiumComputation::writeNumber(int box, double number)
{
    write(box, PlainNumberText(number));
}

void PremiumComputation::runRule(int box)
{
    if (!m_computes) {
        switch (box) {
        case Days:
        case Wage: writeNumber(MonthlyWage, value(Days) * value(Wage)); break;
        case MonthlyWage:
        case Benefits:
        case OtherBenefits: writeNumber(Subject, value(MonthlyWage) + value(Benefits) + value(OtherBenefits)); break;
        // The product is written unrounded here, whereas the rules further down round it: a
        // subject total of 150 gives a share of 11 there.
        case Subject: writeNumber(InsuredShare, value(Subject) * 0.07); break;
        default: break;
        }
        return;
    }
    switch (box) {
    case Days:
    case Wage:
    // 30 days at a wage of 100 and a base of 20 give 30 * (100 + 20) = 3600. Writing that runs the
    // MonthlyWage rule next.
    case SeniorityBase: writeNumber(MonthlyWage, value(Days) * (value(Wage) + value(SeniorityBase))); break;
    case MonthlyWage:
    case Benefits:
    case OtherBenefits:
    case Marriage:
        // Label 19 must be written first because the subject total reads it back. Benefits of 500
        // and a marriage allowance of 100 make 600, and with a monthly wage of 3600 the subject
        // total becomes 4200.
        writeNumber(BenefitsWithMarriage, value(Benefits) + value(Marriage));
        writeNumber(Subject, value(BenefitsWithMarriage) + (value(MonthlyWage) + value(OtherBenefits)));
        break;
    case Subject:
        // A subject total of 4200 gives a share of 294. The total is reset to the same 4200, so a
        // larger total typed by the clerk lasts only until the subject total changes.
        write(InsuredShare, RoundToNearest(value(Subject) * 0.07));
        writeNumber(Total, value(Subject));
        break;
    // Resets the total even when the new sum leaves the subject total's text as it was, in which
    // case the Subject rule does not run. When that text does change, the Subject rule writes the
    // total again.
    case BenefitsWithMarriage: writeNumber(Total, value(Subject)); break;
    case StartDate:
    case LeaveDate: {
        const DateCheck check = checkDate(m_text.at(box));
        // A valid date leaves an earlier problem in place; only takeDateProblem or clear removes
        // it.
        if (check.problem != DateProblem::None)
            m_dateProblem = check.problem;
        // The shown form runs no further check: it is either empty, the digits already checked, or slashed.
        m_text[box] = check.shown;
        break;
    }
    default: break;
    }
}

void PremiumComputation::clear()
{
    // Filled directly, so no rule runs and computed boxes stay empty too. The baseline in m_loaded
    // is left alone until the next load.
    m_text.fill({});
    m_dateProblem = DateProblem::None;
}

void PremiumComputation::load(const StoredRow& row)
{
    clear();
    const bool earlier = !m_computes;
    // Direct assignments keep the cascade out: a rule run here would replace amounts the clerk had
    // set by hand, such as a total above the subject total.
    m_text[Days] = ColumnText(row.days);
    m_text[Wage] = ColumnText(row.wage);
    m_text[MonthlyWage] = ColumnText(row.totW);
    m_text[OtherBenefits] = ColumnText(row.totE);
    m_text[Subject] = ColumnText(row.totM);
    m_text[Total] = ColumnText(row.totH);
    m_text[InsuredShare] = ColumnText(row.bimK);
    m_text[StartDate] = ColumnText(row.sDate);
    m_text[LeaveDate] = ColumnText(row.eDate);
    if (earlier) {
        m_text[Benefits] = ColumnText(row.rMaz);
    } else {
        m_text[SeniorityBase] = ColumnText(row.inc);
        m_text[Marriage] = ColumnText(row.spouse);
        m_text[BenefitsWithMarriage] = ColumnText(row.rMaz);
        // The row stores benefits and marriage allowance as one sum, so the benefits box is found
        // by subtraction: 600 stored with an allowance of 100 shows 500. A null sum leaves the box
        // empty rather than showing a number nobody entered.
        if (!row.rMaz.isNull())
            m_text[Benefits] = PlainNumberText(value(BenefitsWithMarriage) - value(Marriage));
        for (const int date : {StartDate, LeaveDate}) {
            // Only a whole valid date is given slashes; anything else stays as stored, so the
            // clerk can see it and validate can reject it.
            if (isWholeDate(m_text.at(date)))
                m_text[date] = checkDate(m_text.at(date)).shown;
        }
        const double parts = value(BenefitsWithMarriage) + value(MonthlyWage) + value(OtherBenefits);
        // Compared as display texts, not as doubles. If the parts make 4200 but 4000 is stored,
        // boxes 5 and 6 become 4200 and box 7 becomes 294.
        if (PlainNumberText(parts) != PlainNumberText(value(Subject))) {
            m_text[Subject] = PlainNumberText(parts);
            m_text[InsuredShare] = RoundToNearest(parts * 0.07);
            m_text[Total] = m_text.at(Subject);
        }
    }
    // Taken last, after the adjustments above, or a freshly loaded row would already count as
    // changed.
    m_loaded = m_text;
}

bool PremiumComputation::differsFromLoaded() const
{
    for (int box = 0; box < int(m_text.size()); ++box) {
        const bool date = box == StartDate || box == LeaveDate;
        // Slashes are ignored for dates, so 1403/01/05 and 14030105 are equal. Other boxes compare
        // by text, so 5 and 5.0 differ.
        if (date ? withoutSlashes(m_text.at(box)) != withoutSlashes(m_loaded.at(box))
                 : m_text.at(box) != m_loaded.at(box))
            return true;
    }
    return false;
}

QStringList PremiumComputation::validate(const Lookups& lookups)
{
    if (!m_computes)
        return {};
    QStringList lines;
    if (lookups.personText.trimmed().isEmpty() || !lookups.personFound)
        lines << LinePerson;
    // Emptiness is tested separately because daysAreValid accepts an empty box, which is allowed
    // while typing but not on saving.
    if (m_text.at(Days).isEmpty() || !daysAreValid(m_text.at(Days)))
        lines << LineDays;
    // Done through setText so the rules run before the amount boxes below are checked; moving it
    // after them would check outdated texts.
    if (m_text.at(Wage).isEmpty())
        setText(Wage, u"0"_s);
    if (m_text.at(MonthlyWage).isEmpty())
        lines << LineMonthlyWage;
    if (!lookups.jobFound)
        lines << LineJob;
    if (m_text.at(Subject).isEmpty())
        lines << LineSubject;
    if (m_text.at(Total).isEmpty())
        lines << LineTotal;
    const std::pair<int, QString> dates[] = {{StartDate, LineStartDate}, {LeaveDate, LineLeaveDate}};
    for (const auto& [box, line] : dates) {
        const QString typed = m_text.at(box);
        // An empty date is allowed, but a partly typed one is not.
        if (!typed.isEmpty() && !isWholeDate(typed))
            lines << line;
    }
    if (!isNonNegativeNumber(m_text.at(SeniorityBase)))
        lines << LineSeniorityBase;
    if (!isNonNegativeNumber(m_text.at(Marriage)))
        lines << LineMarriage;
    return lines;
}

double PremiumComputation::subjectBenefits() const
{
    // Added up from the two boxes instead of read from label 19, so the result does not depend on
    // the label having been filled.
    return value(Benefits) + value(Marriage);
}

double PremiumComputation::seniorityPay() const
{
    return value(SeniorityBase) * value(Days);
}

QString PremiumComputation::storedDate(int box) const
{
    return !m_computes ? text(box) : withoutSlashes(text(box));
}

bool PremiumComputation::daysAreValid(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (!allDigits(text))
        return false;
    // A number too long for an int converts to 0 and so fails the range test. Leading zeros are
    // fine: 01 counts as 1.
    const int days = text.toInt();
    return days >= 1 && days <= 31;
}

bool PremiumComputation::isNonNegativeNumber(const QString& text)
{
    // Accepts 12, 12. and .5, but not a lone point, a sign or a thousands separator.
    static const QRegularExpression number(u"^(\\d+\\.?\\d*|\\.\\d+)$"_s);
    return text.isEmpty() || number.match(text).hasMatch();
}

PremiumComputation::DateCheck PremiumComputation::checkDate(const QString& text)
{
    const QString digits = withoutSlashes(text);
    DateCheck check;
    // Text with other characters is handed back unchanged and without a problem; isWholeDate is
    // what rejects it on saving.
    if (!allDigits(digits)) {
        check.shown = text;
        return check;
    }
    check.shown = digits;
    // Each part is checked once enough digits exist, so 1403 has its year tested and 140313 fails
    // on its month. Texts of other lengths than eight can pass without a day check.
    if (digits.size() >= 4) {
        const QString century = digits.left(2);
        if (century != u"12"_s && century != u"13"_s && century != u"14"_s) {
            check.problem = DateProblem::Year;
            check.shown.clear();
            return check;
        }
    }
    if (digits.size() >= 6) {
        const int month = digits.mid(4, 2).toInt();
        if (month < 1 || month > 12) {
            check.problem = DateProblem::Month;
            check.shown.clear();
            return check;
        }
    }
    if (digits.size() == 8) {
        const int day = digits.mid(6, 2).toInt();
        // The day's limit depends on month and year, since the last Persian month has 30 days only
        // in leap years. 14030731 fails because month 7 has 30 days, and its digits stay shown for
        // correction.
        if (day < 1 || day > PersianCalendar::monthLength(digits.left(4).toInt(), digits.mid(4, 2).toInt())) {
            check.problem = DateProblem::Day;
            return check;
        }
        check.shown = SlashedDate(digits);
    }
    return check;
}

QString PremiumComputation::daysMessage()
{
    const QStringList lines = {MsgDays, MsgDaysRange, u".........."_s, u"01"_s, u"02"_s,  u"..."_s,
                               u"09"_s, u"10"_s,      u"11"_s,         u"12"_s, u"..."_s, u"31"_s};
    return lines.join(LineBreak) + LineBreak;
}

QString PremiumComputation::dateMessage(DateProblem problem)
{
    switch (problem) {
    case DateProblem::Year: return MsgWrongDate;
    case DateProblem::Month: return monthLines() + MsgDateExample;
    case DateProblem::Day: return monthLines() + LineBreak + MsgDateExample;
    case DateProblem::None: break;
    }
    return {};
}

QString PremiumComputation::totalMessage()
{
    return MsgTotal;
}
