/*
 * Finds the fields of a DBF table by name and reads their values as stored bytes, using a table
 * whose names are padded in different ways. RawTable builds the bytes, SetUp writes them to a
 * temporary file and opens it for reading, and the tests query it through the shared recordset,
 * which starts on the first record. The bytes are kept so that the last test can show the file
 * unchanged.
 */
#include "export/DbfFieldLookup.h"
#include "export/clsDbfRecordset.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RawField
{
    // Must be exactly 11 bytes: a shorter one would shrink the 32-byte descriptor and shift all
    // that follows.
    QByteArray slot; // the 11 name bytes exactly as the header holds them
    char type;
    int length;
};

// A dBASE III file put together byte by byte, so the names carry the padding other programs leave in them.
QByteArray RawTable(const std::vector<RawField>& fields, const std::vector<QByteArray>& records)
{
    // Starts at 1 for the deletion mark before each record; with this fixture's fields it comes to
    // 1+2+2+4+1+3+5=18.
    int recordLength = 1;
    for (const RawField& field : fields)
        recordLength += field.length;
    // The fixed part, one descriptor per field and the end mark: six fields give 32+192+1=225.
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = char(126);
    bytes[2] = 1;
    bytes[3] = 1;
    // Only the lowest byte of the count is set, enough for 255 records.
    bytes[4] = char(records.size());
    // Both lengths are stored with the low byte first.
    bytes[8] = char(headerLength & 0xFF);
    bytes[9] = char(headerLength >> 8);
    bytes[10] = char(recordLength & 0xFF);
    bytes[11] = char(recordLength >> 8);
    for (const RawField& field : fields) {
        QByteArray descriptor(32, '\0');
        descriptor.replace(0, 11, field.slot);
        descriptor[11] = field.type;
        descriptor[16] = char(field.length);
        bytes += descriptor;
    }
    bytes += '\x0D';
    for (const QByteArray& record : records)
        bytes += record;
    bytes += '\x1A';
    return bytes;
}

class DbfFieldLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The explicit length keeps the NULs, at which a plain literal would end. The first two
        // names differ only in case, one name is padded with blanks, and one fills its slot
        // without a NUL.
        const std::vector<RawField> fields = {
            {QByteArray("Per_Bim\0\0\0\0", 11), 'C', 2}, {QByteArray("PER_BIM\0\0\0\0", 11), 'C', 2},
            {QByteArray("JOB_CODE   ", 11), 'C', 4},     {QByteArray("LONGNAME_AB", 11), 'C', 1},
            {QByteArray("job_desc\0\0\0", 11), 'C', 3},  {QByteArray("AMOUNT\0\0\0\0\0", 11), 'N', 5},
        };
        // A leading blank marks a live record and a star a deleted one; the pieces after it are
        // one field each.
        bytes = RawTable(fields, {QByteArray(" ab"
                                             "cd"
                                             "J1  "
                                             "x"
                                             "De "
                                             "   42"),
                                  QByteArray("*AB"
                                             "CD"
                                             "J2  "
                                             "y"
                                             "Fg "
                                             "  x1z")});
        path = dir.filePath(u"JOBS.DBF"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(rs.OpenDbf(path, true));
    }

    // Declared before the recordset, which is therefore destroyed before the folder is removed.
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    clsDbfRecordset rs;
};

} // namespace

TEST_F(DbfFieldLookupTest, NamesAreCutAtNulButKeepTheirBlanks)
{
    // Index 6 is one past the last of the six fields and gives an empty name, as 99 does.
    const std::vector<std::pair<qint16, QString>> cases = {
        {0, u"Per_Bim"_s},  {2, u"JOB_CODE   "_s}, {3, u"LONGNAME_AB"_s},
        {4, u"job_desc"_s}, {6, QString()},        {99, QString()},
    };
    for (const auto& [index, name] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Ret_FldName(rs, index), name);
    }
}

TEST_F(DbfFieldLookupTest, RequestMatchesTheFirstFieldWhatEverItsCaseAndPadding)
{
    // Blanks are dropped from the field's name but not from the request, so "JOB_CODE " finds
    // nothing. PER_BIM gives 0 although field 1 has that exact spelling, and LONGNAME_A does not
    // match as a beginning.
    const std::vector<std::pair<QString, qint16>> cases = {
        {u"JOB_CODE"_s, 2}, {u"job_code"_s, 2},    {u"JOB_CODE "_s, -1},  {u"PER_BIM"_s, 0},   {u"per_bim"_s, 0},
        {u"JOB_DESC"_s, 4}, {u"LONGNAME_AB"_s, 3}, {u"LONGNAME_A"_s, -1}, {u"KAR_CODE"_s, -1}, {QString(), -1},
    };
    for (const auto& [name, index] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Ret_FldIdx(rs, name), index);
    }
}

TEST_F(DbfFieldLookupTest, ValuesComeAsStoredBytesAndMissingFieldsAsTheirDefault)
{
    // Text keeps its trailing blanks while a number loses its padding, even when asked for as C.
    // The requested type matters only for a missing field: exactly "N" gives "0", anything else,
    // "n" included, an empty value.
    const std::vector<std::tuple<QString, QString, QByteArray>> cases = {
        {u"JOB_CODE"_s, u"C"_s, "J1  "}, {u"Per_Bim"_s, u"C"_s, "ab"},  {u"AMOUNT"_s, u"N"_s, "42"},
        {u"AMOUNT"_s, u"C"_s, "42"},     {u"MISSING"_s, u"N"_s, "0"},   {u"MISSING"_s, u"C"_s, ""},
        {u"MISSING"_s, u"n"_s, ""},      {u"MISSING"_s, QString(), ""},
    };
    for (const auto& [name, type, value] : cases) {
        SCOPED_TRACE((name + u' ' + type).toStdString());
        EXPECT_EQ(Ret_FldVal(rs, name, type), std::optional<QByteArray>(value));
    }
    EXPECT_FALSE(rs.isDeleted());
    // Deleted records are not skipped, so the caller has to ask isDeleted.
    rs.moveNext();
    EXPECT_TRUE(rs.isDeleted());
    EXPECT_EQ(Ret_FldVal(rs, u"JOB_CODE"_s, u"C"_s), std::optional<QByteArray>("J2  "));
    // The table layer cannot read "x1z" as a number: the caller's operation must fail, not read 0.
    EXPECT_EQ(Ret_FldVal(rs, u"AMOUNT"_s, u"N"_s), std::nullopt);
}

TEST_F(DbfFieldLookupTest, ClosedTableFindsNothing)
{
    clsDbfRecordset closed;
    EXPECT_EQ(Ret_FldIdx(closed, u"JOB_CODE"_s), -1);
    // The default for a missing field holds without any open table.
    EXPECT_EQ(Ret_FldVal(closed, u"JOB_CODE"_s, u"N"_s), std::optional<QByteArray>("0"));
    EXPECT_EQ(Ret_FldName(closed, 0), QString());
}

TEST_F(DbfFieldLookupTest, TableOpenedForReadingIsNeverChanged)
{
    rs.addnew();
    rs.setFieldValue(0, u"zz"_s);
    EXPECT_FALSE(rs.Update());
    // Closed first, so that anything still buffered would be in the file when it is compared.
    rs.dbfClose();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}
