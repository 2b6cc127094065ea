#pragma once

#include "lists/BoxCascade.h"
#include "core/AppContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

// The amounts of one list row and how they follow from one another while the clerk types (the row editor binds
// its boxes to this). Boxes by their index in the row editor: 0 days, 1 daily wage, 2 monthly wage, 3 continuing
// benefits, 4 non-continuing benefits, 5 subject total, 6 total with what is not subject, 7 insured share,
// 8 and 9 start and leave dates, 10 daily seniority base, 11 marriage allowance, and 19 the continuing benefits
// with the marriage allowance (a label). The earlier edition has boxes 0 to 9 only.
//
// Each write of a box runs its rule, whose own writes run theirs (a write that leaves a text as it was runs
// nothing), so computed boxes always follow the boxes they come from; the clerk may overwrite boxes 2, 5, 6 and
// 7 until a box that feeds them changes.
class PremiumComputation : public BoxCascade<20>
{
public:
    static constexpr int Days = 0, Wage = 1, MonthlyWage = 2, Benefits = 3, OtherBenefits = 4, Subject = 5, Total = 6,
                         InsuredShare = 7, StartDate = 8, LeaveDate = 9, SeniorityBase = 10, Marriage = 11,
                         BenefitsWithMarriage = 19;

    enum class DateProblem { None, Year, Month, Day };

    struct StoredRow
    {
        QVariant days, wage, totW, rMaz, totE, totM, totH, bimK, sDate, eDate, inc, spouse;
    };

    // What the window knows of the two lookups when the clerk saves.
    struct Lookups
    {
        QString personText;
        bool personFound = false;
        bool jobFound = false;
    };

    // The earlier edition's rules (no listChecks) recompute nothing, check nothing and keep shares unrounded.
    explicit PremiumComputation(const EditionFeatures& features = Features());

    double value(int box) const;

    // After a write of a date box that failed its check (the box is then emptied for a year or month, kept as
    // its digits for a day): the window shows dateMessage() of it and puts the focus back.
    DateProblem takeDateProblem();

    // Every box empty.
    void clear();
    // A stored row as it stands: hand-set amounts are kept. Only a row whose subject total is not the sum of its
    // parts (label 19 + boxes 2 and 4) gets boxes 5 to 7 recomputed. What load leaves is the baseline of
    // differsFromLoaded(), so loading never counts as the clerk's change.
    void load(const StoredRow& row);
    bool differsFromLoaded() const;

    // The lines of the gathered validation, empty when the row may be saved. An empty box 1 becomes "0" first
    // (its rules run). The earlier edition checks nothing.
    QStringList validate(const Lookups& lookups);

    // What is stored: label 19 is always computed (0 when empty), Wor_INC_DD is base x days, dates as eight
    // digits (the earlier edition stores them as typed).
    double subjectBenefits() const;
    double seniorityPay() const;
    QString storedDate(int box) const;

    // The checks when the clerk leaves a box. Days are empty or a number from 1 to 31.
    static bool daysAreValid(const QString& text);
    static bool isNonNegativeNumber(const QString& text);
    // A date typed as digits (slashes ignored): the problem found so far and the text to show, slashed only
    // when it is a whole valid date.
    struct DateCheck
    {
        DateProblem problem = DateProblem::None;
        QString shown;
    };
    static DateCheck checkDate(const QString& text);

    static QString daysMessage();
    static QString dateMessage(DateProblem problem);
    // Leaving box 6 below box 5.
    static QString totalMessage();

private:
    void runRule(int box) override;
    void writeNumber(int box, double number);

    bool m_computes;
    std::array<QString, 20> m_loaded;
    DateProblem m_dateProblem = DateProblem::None;
};
