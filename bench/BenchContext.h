#pragma once

#include "bench/Interleaved.h"
#include "core/AppContext.h"
#include "platform/MessageService.h"

#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <vector>

class clsConnection;
struct sqlite3;
struct sqlite3_stmt;

// Every box is answered at once: a question with Yes, anything else with OK. The bench counts what it saw.
class AnsweringMessages : public MessageService
{
public:
    Answer show(const Message& message) override;
    int shown = 0;
    QString last;
};

// What every benchmark gets: the generated database behind the program's global connection, a bare SQLite
// handle on the same file for the floors, and the table of results.
struct BenchContext
{
    QString dataFolder;
    QString workingDb;
    sqlite3* bare = nullptr;
    Interleaved results;
    // How often each side runs; a quick look at the figures passes a smaller number.
    int rounds = 7;
};

// A plain write of the bytes, flushed to the device: the floor of writing a list file.
bool RawWrite(const QString& path, const QByteArray& bytes);
QByteArray ReadAll(const QString& path);

// An export's list (by default the 5,000-row one of 30 days), written through the data layer on either engine; its ID. The query of its rows as
// the export reads them, and the floor's work on the rows' texts: conversion, the Persian sort, the plain writes.
constexpr int ExportListRows = 5000;
double FillExportList(clsConnection& connection, int rows = ExportListRows, int days = 30, int firstPerson = 0,
                      int month = 7);
extern const char* const ExportRowsSql;
void ExportFloor(const std::vector<QStringList>& texts, const QByteArray& header, const QByteArray& rows,
                 const QString& folder);

// One value of a list file's record as a floor encodes it from a column of its query: the stored bytes from the
// `skip`th on, the stored text through the Iran System codec or into the Windows Arabic code page, a number's
// whole digits (plus another column's), the stored digits from the `skip`th on as a whole number, a fixed 0 or empty
// value, or the sex or nationality word of a column equal to 1 or not. A number on a line is " digits " (a minus
// sign for the first blank), and a value marked `blank` has a blank after it there.
struct FloorValue
{
    int column;
    enum Kind { Bytes, Persian, Cp1256, Number, TextNumber, Zero, Empty, Sex, Nationality } kind;
    int plus = -1;
    int skip = 0;
    bool blank = false;
};
using FloorWords = std::array<QByteArray, 4>; // male, female, Iranian, non-Iranian
struct DbfFieldDef;
// The least a list file's export costs: the rows' query stepped with sqlite3_step, each value encoded once (into a
// reused buffer where it is converted) and copied onto the line or into its field of a record laid out blank
// (after rowsPrefix, the template's header, in the dBASE form), the rows sorted by the Persian order of columns 10
// and 11 and then row number 19 where `sorted`, the file written a megabyte at a time as the rows are made (or as
// they come out of the sort), the dBASE header's date and record count put in at the end, and each file flushed to
// the device. It leaves out checking the values. Its files hold the writer's bytes (FloorWroteSame says so). False
// when the query or a write failed.
bool ExportStepFloor(sqlite3* db, const char* sql, double id, std::span<const FloorValue> values,
                     std::span<const DbfFieldDef> fields, const FloorWords& words, bool dbf, bool sorted,
                     const QByteArray& header, const QByteArray& rowsPrefix, const QString& folder);
// Whether the floor's last files in `folder` hold the bytes of the writer's two files; says on stderr where not, so
// a floor that does less than the writer shows.
bool FloorWroteSame(const QString& header, const QString& rows, const QString& folder);
// The cost per row of the last line timed.
void PrintPerRow(BenchContext& bench, int rows);
// The least the identity file of a list costs: the identity query stepped with every value read, with photos the
// query of the same photos and their Base64, and one write of the file's bytes with the same flush to `path`.
void IdentityFloor(sqlite3* db, double id, bool photos, const QByteArray& file, const QString& path);

// The groups of measurements; each adds its lines to the context's results.
void DataLayerBench(BenchContext& bench);
void DisketteBench(BenchContext& bench);
void EarlierDisketteBench(BenchContext& bench);
void GridBench(BenchContext& bench);
void LookupBench(BenchContext& bench);
void EmployeeWindowBench(BenchContext& bench);
void ListRowsBench(BenchContext& bench);
void ListCopyBench(BenchContext& bench);
void SupportXmlBench(BenchContext& bench);
void ServerBench(BenchContext& bench);
void WorkshopBench(BenchContext& bench);

// The process's resident memory now, in bytes.
qint64 ResidentBytes();

// Steps a statement through all its rows, touching every column as a reader would; the floors' common loop.
// Both give the bytes read.
qint64 StepRows(sqlite3_stmt* statement);
qint64 StepAll(sqlite3* db, const char* sql);
// Every row of a statement on one list's ID, its columns decoded to text as the program reads them.
std::vector<QStringList> RowTexts(sqlite3* db, const char* sql, double id);
