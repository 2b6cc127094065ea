#pragma once

#include "import/InputFile.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

class clsDbfRecordset;
class ImportReport;

// A value the table layer cannot read (a corrupt record): the import stops and nothing of it stays.
struct UnreadableRecord : std::runtime_error
{
    explicit UnreadableRecord(InputRefusal why)
        : std::runtime_error("unreadable record")
        , refusal(std::move(why))
    {}
    InputRefusal refusal;
};

// The current record of an input table, each field read by name and trimmed of blanks. Codes, dates and numbers
// are Windows-1256 bytes; names and addresses Iran System text. A control character inside a text becomes a
// blank and is counted: a line break in a name would break the text form of the list files.
class ImportRecord
{
public:
    ImportRecord(const clsDbfRecordset& table, ImportReport& report)
        : m_table(table)
        , m_report(report)
    {}

    QString text(const QString& field, const QString& type = QStringLiteral("C")) const;
    // Converted from Iran System, then cut to at most width characters (0: not cut).
    QString conv(const QString& field, int width = 0) const;
    bool deleted() const;

private:
    QByteArray bytes(const QString& field, const QString& type) const;
    QString clean(QString text) const;
    [[noreturn]] void unreadable(const QString& field) const;

    const clsDbfRecordset& m_table;
    ImportReport& m_report;
    // The table's fields do not move while it is read: each name is looked up once.
    mutable QHash<QString, qint16> m_indexes;
};

// Six digits yymmdd as "13yy/mm/dd" (Date6) or "yy/mm/dd" (Date6s); any other value as it is.
QString Date6(const QString& value);
QString Date6s(const QString& value);
// A real date of the Persian calendar written "yyyy/mm/dd".
bool IsPersianDate(const QString& value);
// A number for a numeric column: blank is 0, a whole number an integer; nothing for text that is no number.
std::optional<QVariant> NumberOf(const QString& text);
