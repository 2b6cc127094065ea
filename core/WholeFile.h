#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Writes a file, or a group of files that belong together, whole.
//
// Everything that can refuse the write does so before a byte is written: two targets naming one file (links
// resolved, letter case ignored, as a FAT stick folds it), a target inside the data folder or naming a protected
// file, a target whose folder is missing or that is a folder. Each file is then written under a temporary name
// beside its target; only when all of them are written, flushed and synced to the device are they renamed over
// their targets, in the given order. Until the first rename every target stays byte for byte and a failure removes
// the temporaries; a process killed at any moment leaves each target either the earlier file or the new one,
// never a part of one.
namespace WholeFile {

struct Piece
{
    QString target;
    QByteArray bytes;
    // Runs on the temporary file once bytes are in it (a dBASE table appends its records); false fails the write,
    // with errno as the system's call that failed left it (0 when none did).
    std::function<bool(const QString& temporary)> finish = {};
};

// Files the write must never replace, wherever they lie.
struct Guard
{
    QString dataFolder; // no target may lie inside it
    QStringList protectedFiles;

    // The data folder of the program that runs.
    static Guard installed();
};

struct Result
{
    enum class Outcome {
        Written,
        SameFile,        // two targets name one file; target is the later of them
        ProtectedTarget, // target lies in the data folder or names a protected file
        CannotCreate,    // no file can be made beside target; every target is as it was
        WriteFailed,     // every target is as it was; target names the file that failed, when one did
        PartlyReplaced, // the first `replaced` targets are new; target, the first one that is not, and the rest are not
    };
    Outcome outcome = Outcome::Written;
    QString target;
    QString reason; // what the system said, for a log; empty for the refusals
    int replaced = 0;
    int error = 0; // the system's error number of the call that failed; 0 for the refusals and when none did

    bool written() const { return outcome == Outcome::Written; }
};

// Points of a write where tests stop it: a hook that answers false makes the write fail there. Written and
// Replaced come once for each piece (Replaced only while later pieces wait for their rename).
enum class Step { Written, BeforeRenames, Replaced };
using Hook = std::function<bool(Step, int piece)>;

// The refusals alone, for a caller that must refuse before it prepares what it writes.
Result check(const QStringList& targets, const Guard& guard);

Result write(const std::vector<Piece>& pieces, const Guard& guard, const Hook& hook = {});
Result write(const Piece& piece, const Guard& guard = Guard::installed());

// A write that a kill may cut off where the clerk must hear of it: once the refusals are past, a mark beside the
// first target names every target; it goes when the write comes back, whatever it says, so only a kill leaves it.
Result writeMarked(const std::vector<Piece>& pieces, const Guard& guard, const Hook& hook = {});
// The targets named by the mark of a write cut off in folder; empty when there was none. The mark and the
// temporary files beside those targets are removed.
QStringList interrupted(const QString& folder);

// Why the write of target failed, for the clerk, from the error it got (Result::error): a full disk, a folder
// without the right to write, a read-only disk, a missing folder; then the path to mend (the folder where the
// folder is at fault, else the file).
QString whyNotWritten(const QString& target, int error);

} // namespace WholeFile
