#pragma once

#include "export/ListFileFormat.h"

#include <QString>
#include <functional>
#include <optional>

class ClsRunSql;

// Writes one list as its pair of list files, all or nothing for each target.
//
// Everything that can refuse the export does so before a byte is written: the two targets naming one file (links
// resolved, letter case ignored, as a FAT stick folds it), a target that is a template or lies in the data
// folder, a value that does not fit its field, a template that is missing or not the expected table. Both files
// are then written as one group by the whole-file writer (core/WholeFile.h), the header renamed first: until its
// rename the earlier files stay byte for byte; a process killed at any moment leaves each target either the
// earlier file or the new one, never a part of one.
struct DisketteTargets
{
    QString header; // DSKKAR00, trimmed
    QString rows;   // DSKWOR00, trimmed
};

struct DisketteResult
{
    enum class Outcome {
        Written,
        SameFile,        // both paths name one file
        ProtectedTarget, // a template or another file of the data folder; target names it
        ValueRefused,    // failure names the field and the person
        SourceFailed,    // a query failed (the runner has said why) or the list is gone
        BadTemplate,     // target names the template
        CannotCreate,    // no file can be made in the folder of target
        WriteFailed,     // the targets are as they were
        RowsNotReplaced, // the header's target (target) was replaced, the rows' target was not
    };
    Outcome outcome = Outcome::Written;
    QString target;
    std::optional<ListFileFailure> failure;
};

// Points of a write where tests stop it: a hook that answers false makes the write fail there.
enum class DisketteStep { HeaderWritten, RowsWritten, BeforeRenames, HeaderReplaced };
using DisketteHook = std::function<bool(DisketteStep)>;

DisketteResult WriteDisketteFiles(ClsRunSql& run, double id, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook = {});
