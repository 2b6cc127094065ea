#pragma once

#include <QMap>
#include <QString>
#include <QVariantList>

#include <optional>

class ClsRunSql;
class EmployeePhoto;

// One employee as the window's inputs hold him: the checks a save makes on him, and the statements that write and
// remove his Bim_Spec row together with his Support identity row.
class EmployeeRecord
{
public:
    // The window's text boxes, by their index in its array.
    enum Box {
        Bim = 0,
        Pers = 1,
        LName = 2,
        FName = 3,
        DName = 4,
        IdNo = 5,
        BDate = 6,
        IdPl1 = 7,
        NatCod = 8,
        Serial2 = 9,
        IdPlc = 10,
        Serial1 = 12,
        OtherLang = 13,
        Email = 15,
        Cell = 16,
        CFTel1 = 17,
        CFFName1 = 18,
        TelCode = 20,
        Post = 21,
        Adrs = 23,
        HomeTel = 25,
        CFAdrs1 = 26,
        CFLName1 = 27,
        CFTel2 = 28,
        CFCity1 = 29,
        CFFName2 = 30,
        CFCell1 = 31,
        CFAdrs2 = 32,
        CFLName2 = 33,
        CFCity2 = 34,
        CFCell2 = 35,
    };
    static constexpr int CodeWidth = 10;

    struct CodeCheck
    {
        QString bim;   // the insurance number zero-filled as the window shows it
        QString lines; // what the clerk is told; empty when both numbers pass
        bool clearNatCod = false;
    };
    struct Repeats
    {
        QString lines;  // empty when no number is taken
        int focus = -1; // the box to go back to, -1 for none
    };
    struct DateTyping
    {
        QString refusal;
        bool restart = false; // the box is emptied for the clerk to type the date again
        QString laidOut;      // the eight digits as the date is shown
    };

    bool earlier = false;     // the earlier edition's row: no identity row, the job from its own list
    QMap<int, QString> texts; // each box's text as it stands
    QString id;               // Per_ID of the list row on show
    bool male = true;
    bool iranian = true;
    QString jobCode;
    QString jobName;
    QString cityCode;
    QString cityName;
    QString birthCityCode;
    QString countryCode;
    QString educationCode;
    QString fieldCode;
    QString languageFlags;

    QString text(int box) const { return texts.value(box); }
    QString insuranceNumber() const;
    QString personnelNumber() const;

    // The insurance number and the national code with its check digit.
    CodeCheck checkedCodes() const;
    // Other employees with this insurance number, national code or, for a new one, personnel number; nothing when
    // the search failed.
    std::optional<Repeats> findRepeats(ClsRunSql& runner, bool editing) const;
    // What the birth date box says to its text as typed so far.
    static DateTyping birthDateTyped(const QString& date);
    // A birth date as the box holds it (eight digits, or laid out with slashes) that names a day of the Persian
    // calendar in the centuries typing accepts.
    static bool isRealBirthDate(const QString& date);

    bool insert(ClsRunSql& runner, EmployeePhoto& photo) const;
    // `shown`: the employee as the window showed him when the edit began.
    bool update(ClsRunSql& runner, EmployeePhoto& photo, const EmployeeRecord& shown) const;
    // The wage rows go with the employee; one who stands on a list cannot go, and then his identity row stays.
    static bool remove(ClsRunSql& runner, const QString& id, bool earlier);

private:
    QVariantList employeeValues(bool newRow) const;
    QVariantList identityValues(bool newRow) const;
    // `shown` is null for a new employee.
    bool writeIdentity(ClsRunSql& runner, EmployeePhoto& photo, const EmployeeRecord* shown) const;
};
