#pragma once

// What the earlier edition does differently, each difference by name. The program's edition sets them once;
// windows ask a switch, never which program runs. The defaults are the current edition's.
struct EditionFeatures
{
    bool contractRow = true;          // a workshop has a contract row beside its code
    bool identityRow = true;          // an employee has an identity row: photo, national code, languages, code lookups
    bool checksBeforeSaving = true;   // the workshop and employee windows check their input before a save
    bool monthCheckedOnLeaving = true; // the wage month is checked as its box is left, not only when saving
    bool exactJobCodeLookup = true;   // the job lookup compares codes letter by letter and case by case
    bool searchSelectionStopsAtJob = true; // a match in the employee list selects up to its job column
    bool listDetail = true;           // the list browser shows contract rows and the current list's details, and
                                      // turns off what needs a list while there is none
    bool twoDigitListYears = true;    // lists keep two-digit years; earlier lists are this year's and last year's
    bool listChecks = true;           // the list header editor computes its boxes, filters keys and checks
                                      // before saving; the earlier edition's computes nothing and checks nothing
    bool columns1403 = true;          // lists carry the seniority base and the marriage allowance (its row sums
                                      // are ordered as this edition's)
    bool listTotalsFromRows = true;   // a change of a list's rows rewrites its header's totals and shares
    bool disketteCheck = true;        // the totals check before export has nine pairs, benefits with the
                                      // non-continuing ones, and says so of a list without rows
    bool disketteWindow = true;       // the export window proposes the files' names and folder, and has help
    bool wageReport = true;           // Print shows this edition's wage list; the earlier edition's opens the
                                      // report window its program plugs in as "frmprint"
    bool listFileWriter = true;       // the list files are written as this edition writes them; the earlier
                                      // edition's export window is the one its program plugs in as "frmDiskette"
    bool identityExport = true;       // the export window also writes the list's identity file

    static EditionFeatures Earlier()
    {
        return {false, false, false, false, false, false, false, false, false, false, false, false, false, false,
                false, false};
    }
};
