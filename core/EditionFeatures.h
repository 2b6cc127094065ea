#pragma once

// What the earlier edition does differently, each difference by name. The program's edition sets them once;
// windows ask a switch, never which program runs. The defaults are the current edition's.
struct EditionFeatures
{
    bool withOldDatabase = true;       // a second connection object on the old-structure database
    bool loadChecks = true;            // the main window checks the language setting and the 1403 columns
    bool contractRow = true;           // a workshop has a contract row beside its code
    bool identityRow = true;           // an employee has an identity row: photo, national code, languages, code lookups
    bool checksBeforeSaving = true;    // the workshop and employee windows check their input before a save
    bool monthCheckedOnLeaving = true; // the wage month is checked as its box is left, not only when saving
    bool exactJobCodeLookup = true;    // the job lookup compares codes letter by letter and case by case
    bool searchSelectionStopsAtJob = true; // a match in the employee list selects up to its job column
    bool listDetail = true;                // the list browser shows contract rows and the current list's details, and
                                           // turns off what needs a list while there is none
    bool twoDigitListYears = true;         // lists keep two-digit years; earlier lists are this year's and last year's
    bool listChecks = true;                // the list header and row editors compute their boxes, filter keys and check
                                           // before saving; the earlier edition's compute nothing and check nothing
    bool columns1403 = true;               // lists carry the seniority base and the marriage allowance (its row sums
                                           // are ordered as this edition's), and a row its job
    bool listTotalsFromRows = true;        // a change of a list's rows rewrites its header's totals and shares
    bool disketteCheck = true;             // the totals check before export has nine pairs, benefits with the
                                           // non-continuing ones, and says so of a list without rows
    bool disketteWindow = true;            // the export window proposes the files' names and folder, and has help
    bool wageReport = true;                // Print shows this edition's wage list; the earlier edition's opens the
                                           // report window its program plugs in as "frmprint"
    bool identityExport = true;            // the export window also writes the list's identity file
    bool listNumberPadded = true;          // a list number typed as "5" is stored as "05"; the earlier edition
                                           // stores it as typed

    // The earlier edition names every switch it turns off.
    static constexpr EditionFeatures Earlier()
    {
        return {
            .withOldDatabase = false,
            .loadChecks = false,
            .contractRow = false,
            .identityRow = false,
            .checksBeforeSaving = false,
            .monthCheckedOnLeaving = false,
            .exactJobCodeLookup = false,
            .searchSelectionStopsAtJob = false,
            .listDetail = false,
            .twoDigitListYears = false,
            .listChecks = false,
            .columns1403 = false,
            .listTotalsFromRows = false,
            .disketteCheck = false,
            .disketteWindow = false,
            .wageReport = false,
            .identityExport = false,
            .listNumberPadded = false,
        };
    }
};

// A switch added changes the size: this sends its author to Earlier() to say whether the earlier edition has it.
static_assert(sizeof(EditionFeatures) == 18 * sizeof(bool), "name the new switch in EditionFeatures::Earlier()");
