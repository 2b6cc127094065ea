#pragma once

#include "import/ImportReport.h"
#include "import/InputFile.h"

#include <optional>

// How an import ended. Anything but Done left the database as it was.
struct ImportOutcome
{
    enum class Kind {
        Done,
        Refused,         // an input file, or a record of it, cannot be read: refusal says which and why
        MissingWorkshop, // a list header's workshop code has no workshop at all; the code is in detail
        Failed,          // a failed statement (which the data layer has reported)
    };
    Kind kind = Kind::Failed;
    std::optional<InputRefusal> refusal;
    // The box of a file refused for its fields, for the window's notice of that file; -1 for none.
    int invalidFile = -1;
    QString detail;
    ImportReport report;
};
