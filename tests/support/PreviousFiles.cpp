/*
 * Builds dBASE files for tests and spoils them on demand. WritePreviousTable creates the table
 * with DbfTable, fills it through clsDbfRecordset, patches long field names into the header bytes
 * and sets the deletion marks last; each stage closes the file before the next one opens it. The
 * functions in Damage go below that layer: those that alter a file read all its bytes, change the
 * copy and write it back whole.
 */
#include "tests/support/PreviousFiles.h"

#include "core/IranSystemText.h"
#include "export/DbfFieldLookup.h"
#include "export/clsDbfRecordset.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Text that WindowsToIranSystem cannot convert becomes one question mark as a whole, not one for
// each character.
QByteArray Is(const QString& text)
{
    return WindowsToIranSystem(text).value_or(QByteArray("?"));
}

// A failed ASSERT returns from this function only; the calling test goes on unless it checks for a
// fatal failure itself.
void WritePreviousTable(const QString& path, const PreviousTable& table)
{
    // The previous program wrote names of 11 characters, with no NUL after them, which our layer does not create:
    // such a name is written cut to 10 and its whole slot put into the header afterwards.
    std::vector<DbfFieldDef> fields = table.fields;
    // Only the copy is cut; table.fields keeps the full names, which the header patch below still
    // needs.
    for (DbfFieldDef& field : fields)
        field.name.truncate(10);
    ASSERT_TRUE(DbfTable::create(path, fields, QDate(2020, 3, 1)));
    {
        // The block ends the recordset's life before the same file is opened for raw writing.
        clsDbfRecordset rs;
        ASSERT_TRUE(rs.OpenDbf(path));
        for (const auto& record : table.records) {
            rs.addnew();
            for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
                // Values are found by the cut name, so the fields of a table must differ within
                // their first 10 characters.
                const qint16 index = Ret_FldIdx(rs, it.key().left(10));
                ASSERT_GE(index, 0) << it.key().toStdString();
                ASSERT_TRUE(rs.setFieldValue(index, it.value()).isValid()) << it.key().toStdString();
            }
            ASSERT_TRUE(rs.Update());
        }
        ASSERT_TRUE(rs.dbfClose());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (size_t i = 0; i < table.fields.size(); ++i) {
        if (table.fields[i].name.size() > 10) {
            // The field descriptors follow a 32-byte file header and take 32 bytes each, the name
            // first: field 2, the third one, starts at 32 + 64 = 96.
            file.seek(32 + 32 * qint64(i));
            file.write(table.fields[i].name.left(11));
        }
    }
    // Closing flushes the patched names before DbfTable opens the file again.
    file.close();
    if (table.deleted.empty())
        return;
    DbfTable raw;
    ASSERT_TRUE(raw.open(path, DbfTable::Access::ReadWrite));
    for (int index : table.deleted) {
        raw.moveTo(index);
        raw.setDeleted(true);
        ASSERT_TRUE(raw.update());
    }
    ASSERT_TRUE(raw.close());
}

std::vector<DbfFieldDef> WorkshopFields()
{
    // Each entry gives the name, the dBASE type letter, the width and the number of decimals.
    return {{"KAR_CODE", 'C', 10, 0}, {"KAR_NAME1", 'C', 30, 0},  {"KAR_MANG", 'C', 30, 0}, {"KAR_ADRS", 'C', 40, 0},
            {"KAR_RATE", 'N', 2, 0},  {"KAR_UPDATE", 'C', 10, 0}, {"KAR_OPNO", 'C', 4, 0}};
}

std::vector<DbfFieldDef> EmployeeFields()
{
    // per_JOBCODE has 11 characters, so it takes the way through the header patch in
    // WritePreviousTable.
    return {{"per_Bim", 'C', 8, 0},    {"per_Pers", 'C', 10, 0},   {"per_Fname", 'C', 15, 0}, {"per_Lname", 'C', 22, 0},
            {"per_Dname", 'C', 15, 0}, {"per_IDNO", 'C', 15, 0},   {"per_IDPL1", 'C', 30, 0}, {"per_BDATE", 'C', 10, 0},
            {"per_SEX", 'C', 1, 0},    {"per_NAT", 'C', 1, 0},     {"per_NDATE", 'C', 8, 0},  {"per_JOB", 'C', 40, 0},
            {"per_OPNO", 'C', 4, 0},   {"per_NATCOD", 'C', 10, 0}, {"per_JOBCODE", 'C', 6, 0}};
}

std::vector<DbfFieldDef> WageFields()
{
    return {{"per_BIM", 'C', 8, 0}, {"per_WAGE", 'N', 10, 0}, {"per_RMAZ", 'N', 10, 0}};
}

std::vector<DbfFieldDef> HeaderFields()
{
    return {{"MON_KAR", 'C', 10, 0},   {"MON_PYM", 'C', 3, 0},   {"MON_YY", 'C', 2, 0},    {"MON_MM", 'C', 2, 0},
            {"MON_SEQ", 'C', 2, 0},    {"MON_BIMEH", 'N', 5, 0}, {"MON_TDD", 'N', 6, 0},   {"MON_TMAH", 'N', 12, 0},
            {"MON_TMASH", 'N', 12, 0}, {"MON_BIMK", 'N', 12, 0}, {"MON_BIMF", 'N', 12, 0}, {"MON_BIMB", 'N', 12, 0},
            {"MON_DISK", 'N', 2, 0},   {"MON_LTYPE", 'C', 1, 0}, {"MON_OPNO", 'C', 4, 0}};
}

std::vector<DbfFieldDef> RowFields()
{
    // WOR_JOBNAME has 11 characters and is cut to WOR_JOBNAM while the records are written, which
    // still differs from WOR_JOBCOD.
    return {{"WOR_KAR", 'C', 10, 0},   {"WOR_PYM", 'C', 3, 0},      {"WOR_YY", 'C', 2, 0},    {"WOR_MM", 'C', 2, 0},
            {"WOR_SEQ", 'C', 2, 0},    {"WOR_BIM", 'C', 8, 0},      {"WOR_DAYS", 'N', 2, 0},  {"WOR_WAGE", 'N', 12, 0},
            {"WOR_TOTW", 'N', 12, 0},  {"WOR_TOTM", 'N', 12, 0},    {"WOR_BIMK", 'N', 12, 0}, {"WOR_SDATE", 'C', 6, 0},
            {"WOR_JOBCOD", 'C', 6, 0}, {"WOR_JOBNAME", 'C', 40, 0}, {"WOR_RADIF", 'N', 3, 0}};
}

namespace Damage {
namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void rewrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncation matters when the new content is shorter: without it the old tail would stay in
    // the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Where the descriptor of the field starts; -1 when there is none.
int descriptorOf(const QByteArray& bytes, const QByteArray& field)
{
    // Steps from descriptor to descriptor until the 0x0D byte that ends the list, or until fewer
    // than 32 bytes are left.
    for (int at = 32; at + 32 <= bytes.size() && bytes[at] != '\x0D'; at += 32) {
        // The name ends at its first NUL, so whatever follows in the slot is ignored; a name of 11
        // characters has no NUL and is compared whole. Case matters.
        if (bytes.mid(at, 11).split('\0').value(0) == field)
            return at;
    }
    return -1;
}

} // namespace

void cutShort(const QString& path, int bytes)
{
    // Only the tail goes; the header keeps its count of records and so can promise more than the
    // file holds.
    rewrite(path, bytesOf(path).chopped(bytes));
}

void setCount(const QString& path, quint32 count)
{
    QByteArray bytes = bytesOf(path);
    // The count lies at offset 4, low byte first: 1000 is 0x3E8 and is stored as E8 03 00 00. The
    // records themselves stay as they are.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char(count >> (8 * i));
    rewrite(path, bytes);
}

quint32 count(const QString& path)
{
    const QByteArray bytes = bytesOf(path);
    quint32 n = 0;
    // Without the cast to uchar a byte such as E8 could be a negative char and set all the higher
    // bits of the result.
    for (int i = 0; i < 4; ++i)
        n |= quint32(uchar(bytes[4 + i])) << (8 * i);
    return n;
}

void setRecordLength(const QString& path, quint16 length)
{
    QByteArray bytes = bytesOf(path);
    // The record length lies at offsets 10 and 11, low byte first: 300 is stored as 2C 01. The
    // field descriptors keep their widths.
    bytes[10] = char(length);
    bytes[11] = char(length >> 8);
    rewrite(path, bytes);
}

void renameField(const QString& path, const QByteArray& from, const QByteArray& to)
{
    QByteArray bytes = bytesOf(path);
    const int at = descriptorOf(bytes, from);
    ASSERT_GE(at, 0) << from.toStdString();
    // The new name is padded with NULs or cut to exactly 11 bytes, so nothing behind it moves.
    bytes.replace(at, 11, to.leftJustified(11, '\0', true));
    rewrite(path, bytes);
}

void setFieldType(const QString& path, const QByteArray& field, char type)
{
    QByteArray bytes = bytesOf(path);
    const int at = descriptorOf(bytes, field);
    ASSERT_GE(at, 0) << field.toStdString();
    // The type letter is the byte right after the 11-byte name slot.
    bytes[at + 11] = type;
    rewrite(path, bytes);
}

void garbage(const QString& path)
{
    QByteArray bytes(3000, '\0');
    // A fixed formula gives the same bytes on every run: 13, then 7932 % 251 = 151, and so on, all
    // below 251.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
    rewrite(path, bytes);
}

void empty(const QString& path)
{
    rewrite(path, {});
}

void unreadable(const QString& path)
{
    // Permissions do not stop the administrator the tests may run as; a folder of that name stops everyone.
    ASSERT_TRUE(QFile::remove(path));
    // The folder takes over the file's path, so the file has to be there and be removed first.
    ASSERT_TRUE(QDir().mkdir(path));
}

} // namespace Damage
