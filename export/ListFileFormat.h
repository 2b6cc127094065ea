#pragma once

#include "lists/ListStore.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <span>
#include <vector>

class clsDbfRecordset;

// One monthly list turned into the records of DSKKAR00 and DSKWOR00, in the dBASE form (values by field
// position, for clsDbfRecordset) or the text form (the files' bytes). Everything is formatted, and every value
// checked, before anything is written: a list that cannot be written whole is refused with the field and person.

struct ListFileFailure
{
    enum class Reason {
        Missing,          // a code, an insurance number or a text to convert has no value
        NotAscii,         // an unconverted value holds a character outside ASCII
        LineBreaker,      // an unconverted value of the text form holds a comma
        ControlCharacter, // a value holds a line break or another control character
        DoesNotFit,       // too wide for its field, no number for a numeric field, or an amount the form cannot carry
                          // exactly
        Impossible,       // a date that is no day of the calendar, or negative days
        NotWritten,       // the table refused the record
        NotInCodePage,    // a text written as stored holds a character the Windows Arabic code page lacks
        NoField,          // the template has no field of this name
    };
    Reason reason = Reason::Missing;
    QString field;  // the dBASE field's name, also for the text form
    QString person; // first and last name and insurance number; empty for the header record
};

struct DbfListRecords
{
    std::vector<QVariant> header;            // by field position, 25 values
    std::vector<std::vector<QVariant>> rows; // by field position, 29 values each
    // Each record's fields as the layout's fields hold them, one after the other: the values encoded once, when
    // they were checked, for the writer to copy.
    QByteArray headerImage;
    std::vector<QByteArray> rowImages;
};

struct TextListFiles
{
    QByteArray header; // one line, CR LF
    QByteArray rows;   // one line per row, CR LF each
};

template <typename Files> struct ListFileResult
{
    Files files;
    std::optional<ListFileFailure> failure;
};

ListFileResult<DbfListRecords> formatDbfList(const ListHeader& header, const std::vector<ListRow>& rows);
ListFileResult<TextListFiles> formatTextList(const ListHeader& header, const std::vector<ListRow>& rows);

// The export's own path, straight from the stored values into the files' bytes: the header's record image (dBASE
// form) or line (text form) appended to out; the rows' likewise, in file order. values, where given, also gets
// each record's values as the dBASE layer takes them, for a table whose fields are not the layout's.
std::optional<ListFileFailure> AppendListHeader(const ListHeader& header, bool isDbf, QByteArray& out,
                                                std::vector<QVariant>* values = nullptr);
std::optional<ListFileFailure> AppendListRows(const ListFileRows& rows, bool isDbf, QByteArray& out,
                                              std::vector<std::vector<QVariant>>* values = nullptr);
// Whether a refused header value is a total of the rows' values: the row whose value is refused is named first.
bool TotalsRows(const ListFileFailure& header);
// That row's refusal, only its field of each row made; the header's own where no row's value is refused.
std::optional<ListFileFailure> RowRefusingTotal(const ListFileRows& rows, bool isDbf, const ListFileFailure& header);
// The width of a record image without its deletion flag.
int ListRecordWidth(bool header);

// addnew, the values in the given order of positions, Update. person names the row in a failure.
std::optional<ListFileFailure> appendDbfRecord(clsDbfRecordset& table, const std::vector<QVariant>& values,
                                               std::span<const int> order, const QString& person = {});
// The name a failure gives the person of a row.
QString personOf(const ListRow& row);

// The value rules both editions' writers hold their stored values to.
namespace ListFileRule {

// A line break splits a line of the text form; no field of either form carries another control character (C0, DEL,
// C1, or the line and paragraph separators).
bool hasControlCharacter(QStringView text);
bool hasControlCharacter(QByteArrayView utf8);
// yyyy/mm/dd, yyyymmdd or yy/mm/dd (months and days of one or two digits where slashes part them) naming a day of
// the calendar.
bool isPossibleDate(QByteArrayView date);
// An amount as the files carry it: whole rials, rounded half up; nothing where the digits would not be the stored
// amount's (not finite, or beyond what a double holds exactly).
std::optional<qint64> wholeAmount(double stored);

} // namespace ListFileRule
