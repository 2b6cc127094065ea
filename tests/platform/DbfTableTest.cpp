/*
 * Checks DbfTable against the bytes on disk in both directions: files it writes are compared with
 * expected bytes, and files laid out by RawTable are given to it to read. Writing goes through
 * create(), open() for ReadWrite, then addNew(), setFieldBytes() and update() for each record. Two
 * ways of reading are held to different rules: open() makes the best of a header that disagrees
 * with the file, while openWhole() refuses such a file and reports the fault through problem().
 */
#include "platform/DbfTable.h"
#include "tests/support/ByteCompare.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// fromHex() skips characters that are not hex digits, so the blanks in the expected bytes only
// group them.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// A file that cannot be opened reads as empty, so a missing file shows up as a difference in size
// or content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A table made byte by byte, the way an earlier program may have left it.
struct RawTable
{
    quint8 version = 0x03;
    // The count written in the header. It is independent of the number of records below, so a test
    // can make the two disagree.
    quint32 count = 0;
    std::vector<QByteArray> descriptors; // 32 bytes each
    // The header length counts these bytes, so clearing or lengthening them moves the start of the
    // records.
    QByteArray afterDescriptors = "\x0D";
    // Raises the record length stated in the header and adds as many '#' bytes after each record.
    int extraRecordBytes = 0;
    std::vector<QByteArray> records;
    QByteArray tail = "\x1A";

    // Builds 11 bytes of name, 1 of type, 4 zeros, 1 of length and 15 zeros, 32 in all. A longer
    // name is cut to its slot.
    static QByteArray descriptor(const QByteArray& slot, char type, int length)
    {
        QByteArray d = slot.leftJustified(11, '\0', true);
        d += type;
        d += QByteArray(4, '\0');
        d += char(length);
        d += QByteArray(15, '\0');
        return d;
    }

    // recordLength includes the delete mark in front of the fields: 16 for fields of 10 and 5. It
    // is not checked against the descriptors or records, which lets a test build a table that
    // contradicts itself.
    QByteArray bytes(int recordLength) const
    {
        const int headerLength = 32 + 32 * int(descriptors.size()) + int(afterDescriptors.size());
        QByteArray out(32, '\0');
        out[0] = char(version);
        // The date is stored as year since 1900, month and day, here 2 January 1999.
        out[1] = char(99);
        out[2] = char(1);
        out[3] = char(2);
        for (int i = 0; i < 4; ++i)
            out[4 + i] = char(count >> (8 * i));
        out[8] = char(headerLength & 0xFF);
        out[9] = char(headerLength >> 8);
        out[10] = char((recordLength + extraRecordBytes) & 0xFF);
        out[11] = char((recordLength + extraRecordBytes) >> 8);
        for (const QByteArray& d : descriptors)
            out += d;
        out += afterDescriptors;
        for (const QByteArray& r : records)
            out += r + QByteArray(extraRecordBytes, '#');
        return out + tail;
    }
};

class DbfTableTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// These two fields give the sizes used below: a header of 32 + 2 * 32 + 1 = 97 bytes and a record
// of 1 + 5 + 4 = 10 bytes.
const std::vector<DbfFieldDef> nameAndAmount = {{"NAME", 'C', 5, 0}, {"AMT", 'N', 4, 0}};

} // namespace

TEST_F(DbfTableTest, CreateWritesTheDbaseIIIHeaderByteForByte)
{
    const QString file = path(u"t.dbf"_s);
    ASSERT_TRUE(DbfTable::create(file, nameAndAmount, QDate(2026, 12, 17)));
    // 7e 0c 11 is the date as 126 (2026 less 1900), 12 and 17. 6100 and 0a00 are the header length
    // 97 and the record length 10, low byte first. An empty table still ends with its end mark,
    // 1a.
    const QByteArray expected = hex("037e0c11 00000000 6100 0a00 0000000000000000000000000000000000000000"
                                    "4e414d4500000000000000 43 00000000 05 00 0000000000000000000000000000"
                                    "414d5400000000000000 00 4e 00000000 04 00 0000000000000000000000000000"
                                    "0d 1a");
    expectSameBytes(readAll(file), expected);
}

TEST_F(DbfTableTest, AppendedRecordsAreCountedStampedAndEndMarked)
{
    const QString file = path(u"t.dbf"_s);
    ASSERT_TRUE(DbfTable::create(file, nameAndAmount, QDate(2026, 12, 17)));
    // 1000 is e8 03 in the header, so it needs a second count byte, which the small counts do not.
    for (int n : {1, 3, 1000}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(DbfTable::create(file, nameAndAmount, QDate(2026, 12, 17)));
        DbfTable table;
        ASSERT_TRUE(table.open(file, DbfTable::Access::ReadWrite));
        // Differs from the creation date, so the stamp 7f 03 04 can only come from the append.
        table.setToday(QDate(2027, 3, 4));
        for (int i = 0; i < n; ++i) {
            table.addNew();
            ASSERT_TRUE(table.setFieldBytes(0, "ALI"));
            ASSERT_TRUE(table.setFieldBytes(1, QByteArray::number(i).rightJustified(4, ' ')));
            ASSERT_TRUE(table.update());
        }
        EXPECT_EQ(table.recordCount(), n);
        ASSERT_TRUE(table.close());

        const QByteArray bytes = readAll(file);
        // Header, records and a single end mark: 97 + 30 + 1 = 128 for three records. An end mark
        // left behind by each append would make the file longer.
        EXPECT_EQ(bytes.size(), 97 + 10 * n + 1);
        QByteArray stamp = hex("7f0304");
        for (int i = 0; i < 4; ++i)
            stamp += char(n >> (8 * i));
        EXPECT_EQ(bytes.mid(1, 7).toHex(' '), stamp.toHex(' '));
        // A blank for "not deleted", the name filled to 5 with blanks, and the amount set to the
        // right in 4.
        EXPECT_EQ(bytes.mid(97, 10), QByteArray(" ALI     0"));
        EXPECT_EQ(bytes.back(), '\x1A');

        ASSERT_TRUE(table.open(file));
        EXPECT_EQ(table.recordCount(), n);
        table.moveLast();
        // Amounts count from 0, so the last of 1000 records holds 999.
        EXPECT_EQ(table.fieldBytes(1).toByteArray().trimmed().toInt(), n - 1);
    }
}

TEST_F(DbfTableTest, SecondAppendSessionExtendsTheTableAndChangesStayInPlace)
{
    const QString file = path(u"t.dbf"_s);
    ASSERT_TRUE(DbfTable::create(file, nameAndAmount, QDate(2026, 12, 17)));
    // Neither session calls close(), so going out of scope must leave a file that the next open()
    // can extend.
    for (const char* name : {"A", "B"}) {
        DbfTable table;
        ASSERT_TRUE(table.open(file, DbfTable::Access::ReadWrite));
        table.addNew();
        table.setFieldBytes(0, name);
        ASSERT_TRUE(table.update());
    }
    DbfTable table;
    ASSERT_TRUE(table.open(file, DbfTable::Access::ReadWrite));
    ASSERT_EQ(table.recordCount(), 2);
    // open() stands on the first record without a call to moveFirst().
    EXPECT_EQ(table.fieldBytes(0), QByteArrayView("A    "));
    ASSERT_TRUE(table.setFieldBytes(0, "Z"));
    table.setDeleted(true);
    ASSERT_TRUE(table.update());
    // Seven bytes do not fit a field of 5. The value is refused, not cut, and the record read back
    // below still holds "Z".
    EXPECT_FALSE(table.setFieldBytes(0, "TOOLONG"));
    ASSERT_TRUE(table.close());

    ASSERT_TRUE(table.open(file));
    // The leading '*' marks the deleted record, which stays in the file. The amount was never set
    // and reads as blanks.
    EXPECT_EQ(table.recordBytes(), QByteArrayView("*Z        "));
    EXPECT_TRUE(table.isDeleted());
    table.moveNext();
    EXPECT_EQ(table.recordBytes(), QByteArrayView(" B        "));
    EXPECT_FALSE(table.isDeleted());
    EXPECT_FALSE(table.update()) << "a table open for reading refuses writes";
    EXPECT_EQ(readAll(file).size(), 97 + 20 + 1);
}

TEST_F(DbfTableTest, NavigatesWithBofAndEof)
{
    const QString file = path(u"t.dbf"_s);
    ASSERT_TRUE(DbfTable::create(file, nameAndAmount, QDate(2026, 12, 17)));
    DbfTable table;
    ASSERT_TRUE(table.open(file, DbfTable::Access::ReadWrite));
    // An empty table is at both ends at once and has no current record.
    EXPECT_TRUE(table.isBof());
    EXPECT_TRUE(table.isEof());
    EXPECT_FALSE(table.hasRecord());
    for (const char* name : {"A", "B"}) {
        table.addNew();
        table.setFieldBytes(0, name);
        table.update();
    }
    table.moveFirst();
    EXPECT_FALSE(table.isBof());
    EXPECT_FALSE(table.isEof());
    table.moveNext();
    EXPECT_EQ(table.fieldBytes(0), QByteArrayView("B    "));
    // One step past the last record is the end, where a field gives empty bytes instead of the
    // last record's value.
    table.moveNext();
    EXPECT_TRUE(table.isEof());
    EXPECT_TRUE(table.fieldBytes(0).isEmpty());
    table.moveTo(-5);
    EXPECT_TRUE(table.isBof());
}

TEST_F(DbfTableTest, ReadsEarlierProgramsFilesLeniently)
{
    const QByteArray rec1 = " 1234567890Ali  ";
    const QByteArray rec2 = "*0987654321Reza ";
    const QByteArray rec3 = " 1111111111Sara ";
    struct Case
    {
        const char* what;
        RawTable raw;
        qint64 records;
    };
    // Builds a good table of two records. Each case below spoils or varies one thing in its own
    // copy.
    auto base = [&](quint8 version, const QByteArray& codeSlot, const QByteArray& nameSlot) {
        RawTable t;
        t.version = version;
        t.count = 2;
        t.descriptors = {RawTable::descriptor(codeSlot, 'C', 10), RawTable::descriptor(nameSlot, 'C', 5)};
        t.records = {rec1, rec2};
        return t;
    };
    std::vector<Case> cases;
    for (quint8 version : {0x03, 0x83, 0x8B, 0xF5})
        cases.push_back({"version", base(version, "CODE", "NAME"), 2});
    {
        RawTable t = base(0x30, QByteArray("CODE\0\0\0\0\0\0\0", 11), "NAME");
        // The header grows to 32 + 64 + 1 + 263 = 360 bytes, so its length needs the high byte.
        // The descriptors end at the 0D, not at the end of the header.
        t.afterDescriptors = QByteArray("\x0D") + QByteArray(263, '\0'); // the backlink
        // The records are 19 bytes apart and their fields take 16. Stepping by the sum of the
        // fields would misread the second record.
        t.extraRecordBytes = 3;                                          // more than the fields need
        cases.push_back({"0x30 with a backlink", t, 2});
    }
    cases.push_back({"blank-padded names", base(0x03, "CODE       ", "NAME   \0\0\0\0"), 2});
    {
        RawTable t = base(0x03, "CODE", "NAME");
        // Here nothing but the header length, 96, tells where the descriptors end.
        t.afterDescriptors.clear();
        cases.push_back({"no terminator", t, 2});
    }
    {
        RawTable t = base(0x03, "CODE", "NAME");
        t.tail.clear();
        cases.push_back({"no end mark", t, 2});
    }
    {
        RawTable t = base(0x03, "CODE", "NAME");
        // The file holds two records, and its size wins over the stated nine.
        t.count = 9;
        cases.push_back({"a count larger than the file", t, 2});
    }
    {
        RawTable t = base(0x03, "CODE", "NAME");
        // The third record lies before the end mark, so it is read although the header counts one.
        t.count = 1;
        t.records.push_back(rec3);
        cases.push_back({"records the count missed", t, 3});
    }
    {
        RawTable t = base(0x03, "CODE", "NAME");
        t.count = 1;
        // The 40 bytes after the mark could pass for two more records of 16. Reading has to stop
        // at the mark, which leaves two.
        t.tail = QByteArray("\x1A") + QByteArray(40, 'x');
        cases.push_back({"an end mark after the counted records", t, 2});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.raw.version);
        const QString file = path(u"raw.dbf"_s);
        writeAll(file, c.raw.bytes(16));
        DbfTable table;
        ASSERT_TRUE(table.open(file)) << table.errorString().toStdString();
        ASSERT_EQ(table.fieldCount(), 2);
        EXPECT_EQ(table.field(0).name, "CODE");
        EXPECT_EQ(table.field(1).name, "NAME");
        EXPECT_EQ(table.fieldIndex("NAME"), 1);
        // The name is given without its padding, while storedName keeps the full 11 bytes of the
        // slot.
        EXPECT_EQ(table.field(0).storedName.size(), 11);
        EXPECT_EQ(table.recordCount(), c.records);
        EXPECT_EQ(table.fieldBytes(0), QByteArrayView("1234567890"));
        EXPECT_EQ(table.fieldBytes(1), QByteArrayView("Ali  "));
        EXPECT_FALSE(table.isDeleted());
        table.moveNext();
        EXPECT_EQ(table.fieldBytes(1), QByteArrayView("Reza "));
        EXPECT_TRUE(table.isDeleted());
    }
}

TEST_F(DbfTableTest, AppendingAfterUncountedRecordsKeepsThem)
{
    RawTable t;
    // The header counts one record and the file holds two. Placing the new record by the count
    // would overwrite "Reza".
    t.count = 1;
    t.descriptors = {RawTable::descriptor("NAME", 'C', 5)};
    t.records = {" Ali  ", " Reza "};
    t.tail.clear();
    const QString file = path(u"raw.dbf"_s);
    writeAll(file, t.bytes(6));
    {
        DbfTable table;
        ASSERT_TRUE(table.open(file, DbfTable::Access::ReadWrite));
        table.addNew();
        table.setFieldBytes(0, "Sara");
        ASSERT_TRUE(table.update());
    }
    DbfTable table;
    ASSERT_TRUE(table.open(file));
    EXPECT_EQ(table.recordCount(), 3);
    table.moveLast();
    EXPECT_EQ(table.fieldBytes(0), QByteArrayView("Sara "));
    // 65 bytes of header, three records of 6 and the end mark, 84 in all.
    EXPECT_EQ(readAll(file).size(), 32 + 32 + 1 + 3 * 6 + 1);
}

TEST_F(DbfTableTest, RefusesWhatIsNoTable)
{
    RawTable beyond;
    // A field of 50 bytes in a table whose record length is stated as 6.
    beyond.descriptors = {RawTable::descriptor("NAME", 'C', 50)};
    RawTable noFields;
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"too short", QByteArray("\x03\x01\x02")},
        {"unknown version",
         [] {
             RawTable t;
             t.version = 0x02;
             t.descriptors = {RawTable::descriptor("NAME", 'C', 5)};
             return t.bytes(6);
         }()},
        {"a field beyond the record length", beyond.bytes(6)},
        {"no fields", noFields.bytes(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(u"bad.dbf"_s);
        writeAll(file, c.bytes);
        DbfTable table;
        EXPECT_FALSE(table.open(file));
        EXPECT_FALSE(table.isOpen());
        EXPECT_FALSE(table.errorString().isEmpty());
    }
    DbfTable table;
    EXPECT_FALSE(table.open(path(u"missing.dbf"_s)));
    // Eleven characters would fill the name slot and leave no room for a closing zero.
    EXPECT_FALSE(DbfTable::create(path(u"x.dbf"_s), {{"ELEVENCHARS", 'C', 5, 0}}, QDate(2026, 1, 1)));
    EXPECT_FALSE(DbfTable::create(path(u"x.dbf"_s), {}, QDate(2026, 1, 1)));
}

TEST_F(DbfTableTest, ReadingWholeRefusesAFileItCannotReadWholeAndSaysWhy)
{
    const QByteArray rec = " 1234567890Ali  ";
    // Takes the stated count and the number of records actually written, so that the cases can set
    // them apart.
    const auto table = [&](quint32 count, int records) {
        RawTable t;
        t.count = count;
        t.descriptors = {RawTable::descriptor("CODE", 'C', 10), RawTable::descriptor("NAME", 'C', 5)};
        t.records = std::vector<QByteArray>(size_t(records), rec);
        return t;
    };
    // 97 + 3 * 16 + 1 = 146 bytes, the good file that the cuts below start from.
    const QByteArray whole = table(3, 3).bytes(16);
    const auto problem = [](DbfFault fault, QByteArray field = {}, qint64 stated = 0, qint64 found = 0) {
        DbfProblem p;
        p.fault = fault;
        p.field = field;
        p.stated = stated;
        p.found = found;
        return p;
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
        DbfProblem expected;
    };
    // Cutting 17 bytes takes the end mark and one record; cutting 5 leaves the last record
    // incomplete, and it is not counted as found. With 40 bytes after the mark, 89 bytes follow
    // the header, room for 5 records, and that is the number found. The count of 2^31 must be
    // reported as a positive number. Garbage also states a header longer than the file, but the
    // fault is NotATable and not HeaderCutShort.
    std::vector<Case> cases = {
        {"cut after two of three records", whole.left(whole.size() - 17), {DbfFault::CountNotHeld, {}, 3, 2}},
        {"cut inside the last record", whole.left(whole.size() - 5), {DbfFault::CountNotHeld, {}, 3, 2}},
        {"counted one too many", table(4, 3).bytes(16), {DbfFault::CountNotHeld, {}, 4, 3}},
        {"counted 1000 too many", table(1003, 3).bytes(16), {DbfFault::CountNotHeld, {}, 1003, 3}},
        {"counted 2^31", table(0x80000000u, 3).bytes(16), {DbfFault::CountNotHeld, {}, 0x80000000LL, 3}},
        {"records the count missed", table(2, 3).bytes(16), {DbfFault::Uncounted, {}, 2, 3}},
        {"bytes after the end mark", whole + QByteArray(40, 'x'), {DbfFault::Uncounted, {}, 3, 5}},
        {"cut inside the descriptors", whole.left(50), problem(DbfFault::HeaderCutShort)},
        {"cut inside the fixed header", whole.left(20), problem(DbfFault::HeaderCutShort)},
        {"empty", QByteArray(), problem(DbfFault::Empty)},
        {"garbage", QByteArray(500, '\x9C'), problem(DbfFault::NotATable)},
    };
    {
        RawTable t = table(3, 3);
        // open() accepts records longer than their fields, as the 0x30 case above shows, but
        // openWhole() reports 19 stated against 16 needed.
        t.extraRecordBytes = 3;
        cases.push_back({"a record longer than its fields", t.bytes(16), {DbfFault::RecordLength, {}, 19, 16}});
    }
    {
        QByteArray bytes = whole;
        bytes[10] = '\xFF';
        bytes[11] = '\xFF';
        cases.push_back({"record length 0xFFFF", bytes, {DbfFault::RecordLength, {}, 0xFFFF, 16}});
    }
    {
        RawTable t = table(3, 3);
        // The added field brings the need to 1 + 10 + 5 + 4 = 20 bytes, while the header still
        // states 16.
        t.descriptors.push_back(RawTable::descriptor("MORE", 'C', 4));
        cases.push_back({"a field past the record", t.bytes(16), problem(DbfFault::FieldPastRecord, "MORE", 16, 20)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(u"bad.dbf"_s);
        writeAll(file, c.bytes);
        DbfTable t;
        EXPECT_FALSE(t.openWhole(file));
        EXPECT_FALSE(t.isOpen());
        EXPECT_EQ(int(t.problem().fault), int(c.expected.fault));
        EXPECT_EQ(t.problem().field, c.expected.field);
        EXPECT_EQ(t.problem().stated, c.expected.stated);
        EXPECT_EQ(t.problem().found, c.expected.found);
        EXPECT_FALSE(t.errorString().isEmpty());
    }

    DbfTable t;
    EXPECT_FALSE(t.openWhole(path(u"missing.dbf"_s)));
    EXPECT_EQ(int(t.problem().fault), int(DbfFault::Missing));
    // A directory exists but cannot be read as a file, which is a different fault from a missing
    // one.
    EXPECT_FALSE(t.openWhole(dir.path()));
    EXPECT_EQ(int(t.problem().fault), int(DbfFault::Unreadable));

    // A whole file reads with an end mark or without one, and is left as it was.
    for (const QByteArray& bytes : {whole, whole.chopped(1)}) {
        const QString file = path(u"good.dbf"_s);
        writeAll(file, bytes);
        ASSERT_TRUE(t.openWhole(file)) << t.errorString().toStdString();
        // The same object has just failed twice, so a successful open must also clear the old
        // problem.
        EXPECT_EQ(int(t.problem().fault), int(DbfFault::None));
        EXPECT_EQ(t.recordCount(), 3);
        // openWhole() opens for reading only, so update() is refused.
        EXPECT_FALSE(t.update());
        t.close();
        EXPECT_EQ(readAll(file), bytes);
    }
}
