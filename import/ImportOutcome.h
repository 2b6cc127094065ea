#pragma once

#include "import/ImportReport.h"
#include "import/InputFile.h"

#include <optional>

// How an import ended. Anything but Done left the database as it was.
struct ImportOutcome
{
    enum class Kind {
        Done,
        Refused,         // an input, or a record of it, cannot be read: refusal or detail says which and why
        MissingWorkshop, // a list header's workshop code has no workshop at all; detail names it
        Failed,          // a failed statement (which the data layer has reported); detail may say what it wrote
    };
    Kind kind = Kind::Failed;
    std::optional<InputRefusal> refusal;
    // The box of a file refused for its fields, for the window's notice of that file; -1 for none.
    int invalidFile = -1;
    QString detail; // a line for the clerk under the failure notice
    ImportReport report;

    // What the clerk reads at the end: the window's success notice with the report's lines under it, or its
    // failure notice with the refusal's and the detail's lines.
    QString notice(const QString& done, const QString& failed) const;
};
