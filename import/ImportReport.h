#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// What an import did, for the clerk: rows brought in per table, rows passed over and why, and the texts and dates
// it had to take as they were. Only rule refusals are counted here; a storage failure ends the import instead.
enum class SkipReason {
    EmptyKey,
    NotFound,       // the workshop, list or person a row belongs to is not there
    UniqueKey,      // the working database holds the value for another row
    AlreadyPresent, // the same row is there: it is kept, and what follows uses it
    Deleted,        // the record carries the deletion mark
    TooLong,        // longer than its column
    NotANumber,     // text where a number belongs
    Negative,       // an amount or a day count below 0
    TooLarge,       // an amount wider than its list-file field, or past what a double holds exactly
};
inline constexpr int SkipReasonCount = 9;

struct TableCounts
{
    QString caption;
    int imported = 0;
    std::array<int, SkipReasonCount> skipped{};
    int skippedTotal() const;
};

class ImportReport
{
public:
    // Tables appear in the notice in the order they are first named.
    TableCounts& table(const QString& caption);
    void imported(const QString& caption) { ++table(caption).imported; }
    void skip(const QString& caption, SkipReason reason) { ++table(caption).skipped[int(reason)]; }
    int skipped(const QString& caption, SkipReason reason) const;
    int importedCount(const QString& caption) const;

    int controlTexts = 0;         // texts whose control characters became blanks
    int impossibleBirthDates = 0; // kept as read, for the clerk to mend
    int correctedHeaders = 0;     // list headers whose stored totals were not what their rows carry
    QStringList notes;            // lines that name a record the clerk should know of, in the order met

    // The lines under the success notice.
    QString text() const;

private:
    QList<TableCounts> m_tables;
};
