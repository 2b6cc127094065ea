#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

class ClsRunSql;

// An employee as an import writes his Bim_Spec row: each value as the import read it, a number, a text or missing.
struct ImportedEmployee
{
    QVariant Per_Bim, Per_Pers, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, Per_IdPl2, Per_BDate, Per_BPL,
        Per_Sex, Per_Stat, Per_St_Dat, Per_Nat, Per_NDate, Per_Body, Per_ODate, Per_Knw, Per_Type, Per_Job, Per_OpNo,
        Per_UpDate, Per_FlagKind, Per_JobName, Per_NatCod;
};

// His Support identity row, likewise.
struct ImportedIdentity
{
    QVariant risuID, risuFname, risuLname, risuDname, risuIDno, risuBdate, SexCode, NationCode, risuNatCode, Bim_pers;
};

// A workshop row (Kar_Spec), likewise.
struct ImportedWorkshop
{
    QVariant Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, KAR_UPDATE, KAR_OPNO;
};

// The employees, identity rows and workshop rows of the working database as an import finds them and adds to
// them. What it adds is found as what was there: a later row of the same import uses it, and nothing is added
// twice. Each function runs inside the caller's transaction; a failed statement has been reported by the runner
// and makes the function fail.
class ImportTarget
{
public:
    explicit ImportTarget(ClsRunSql& run)
        : m_run(run)
    {}

    // Wages, lists, workshops, identity rows and employees, for an import that starts from an empty database.
    bool emptyAll();
    // Reads what the working database holds; false when a query failed.
    bool load();

    struct Employee
    {
        qlonglong id = 0;
        QString job, jobName;
    };
    const Employee* employee(const QString& bim) const;
    // The database keeps personnel numbers and national codes unique: true when either is another employee's.
    bool numbersTaken(const QString& pers, const QString& natCod) const;
    bool hasIdentity(const QString& bim) const { return m_identities.contains(bim); }
    // The workshop row of the code and contract row.
    std::optional<qlonglong> workshop(const QString& code, const QString& row) const;
    // The code's row with the lowest key, to copy for a contract row it lacks.
    const ImportedWorkshop* firstWorkshop(const QString& code) const;

    // The new row's key; nothing when a statement failed.
    std::optional<qlonglong> addEmployee(const ImportedEmployee& employee);
    bool addIdentity(const ImportedIdentity& identity);
    std::optional<qlonglong> addWorkshop(const ImportedWorkshop& workshop);

private:
    std::optional<qlonglong> keyOf(const QString& sql, const QVariantList& params);
    void keepWorkshop(qlonglong id, const ImportedWorkshop& workshop);

    ClsRunSql& m_run;
    QHash<QString, Employee> m_employees; // by insurance number
    QSet<QString> m_persons, m_nationalCodes;
    QSet<QString> m_identities;
    QHash<QString, qlonglong> m_workshops; // by code + '|' + contract row
    QHash<QString, ImportedWorkshop> m_firstWorkshop;
};
