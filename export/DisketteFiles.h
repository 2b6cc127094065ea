#pragma once

#include "core/WholeFile.h"
#include "export/ListFileFormat.h"

#include <QString>
#include <QStringList>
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
//
// An export cut off by a kill is made visible: the pair is written under the whole-file writer's mark, which
// WholeFile::interrupted finds later. A caller that keeps a counter raises it at BeforeRenames, so new files never
// stand beside a counter that was not raised.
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
        WriteFailed,     // the targets are as they were; target names the file that failed, when one did
        RowsNotReplaced, // the header's target (target) was replaced, the rows' target was not
        NoRows,          // the list has no rows; nothing was written
    };
    Outcome outcome = Outcome::Written;
    QString target;
    std::optional<ListFileFailure> failure;
    int error = 0; // the system's error number of a failed write (WholeFile::Result::error)
};

// Points of a write where tests stop it: a hook that answers false makes the write fail there.
enum class DisketteStep { HeaderWritten, RowsWritten, BeforeRenames, HeaderReplaced };
using DisketteHook = std::function<bool(DisketteStep)>;

// What the whole-file writer's result means for a pair of list files.
DisketteResult DisketteOutcome(const WholeFile::Result& result, const DisketteTargets& targets);
// Writes a prepared pair whole under the mark of an export under way; every list files' writer ends here.
DisketteResult WriteDisketteWhole(const std::vector<WholeFile::Piece>& pieces, const WholeFile::Guard& guard,
                                  const DisketteTargets& targets, const DisketteHook& hook);

DisketteResult WriteDisketteFiles(ClsRunSql& run, ListKey list, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook = {});
