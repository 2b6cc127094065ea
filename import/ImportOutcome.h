#pragma once

#include "import/ImportReport.h"

// How an import ended. Anything but Done left the database as it was.
struct ImportOutcome
{
    enum class Kind {
        Done,
        NotOpened,       // an input file is missing or no dBASE table
        NotValid,        // an input file lacks a field it must have; which file is in invalidFile
        MissingWorkshop, // a list header's workshop code has no workshop at all; the code is in detail
        Failed,          // an unreadable record or a failed statement (which the data layer has reported)
    };
    Kind kind = Kind::Failed;
    int invalidFile = -1;
    QString detail;
    ImportReport report;
};
