/*
 * Exercises clsDbfRecordset on real table files in a temporary folder. Tables are made with
 * DbfTable::create and filled in the order addnew, field values, Update; the checks then look at
 * what the recordset reads back or at the raw bytes on disk. Refused values, the answers of an
 * object without a table, and the closing of a table by a second OpenDbf or by destruction are
 * covered as well. The fixture's one recordset and one file path are shared by its helpers, so a
 * table is closed before the next is created there.
 */
#include "export/clsDbfRecordset.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DbfRecordsetTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // One empty table of the given fields, opened.
    void openNew(const std::vector<DbfFieldDef>& fields)
    {
        // The path is the same on each call, so a test that calls this in a loop closes the table
        // first.
        file = path(u"t.dbf"_s);
        ASSERT_TRUE(DbfTable::create(file, fields, QDate(2026, 1, 1)));
        ASSERT_TRUE(rs.OpenDbf(file));
    }

    // The bytes a value leaves in field 0 of a new record, or "refused".
    QByteArray stored(const QVariant& value)
    {
        rs.addnew();
        // An invalid result means the field did not take the value. The new record is then left
        // without Update, and the table stays open for the caller to close.
        if (!rs.setFieldValue(0, value).isValid())
            return "refused";
        EXPECT_TRUE(rs.Update());
        rs.moveLast();
        QFile f(file);
        // Closing comes before reading, so the bytes are those that reached the file.
        EXPECT_TRUE(rs.dbfClose());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Reopened because getFieldLen below answers -1 on a closed table.
        EXPECT_TRUE(rs.OpenDbf(file));
        // The last record ends one byte before the end of the file, where the end mark stands.
        // With a field 5 wide this takes 5 bytes from size - 6. It works only while field 0 is the
        // record's last field, so tables used here have a single field.
        return bytes.mid(bytes.size() - 1 - rs.getFieldLen(0), rs.getFieldLen(0));
    }

    QString file;
    // Declared after dir and so destroyed before it: the table is closed by the time its folder is
    // removed.
    clsDbfRecordset rs;
};

} // namespace

TEST_F(DbfRecordsetTest, ClosedObjectAnswersWithoutATable)
{
    clsDbfRecordset closed;
    // The same answers are expected in three states: never opened, after a failed open, and after
    // dbfClose.
    auto expectClosed = [](clsDbfRecordset& object) {
        EXPECT_EQ(object.getRecordCount(), -1);
        EXPECT_EQ(object.getFieldCount(), -1);
        EXPECT_EQ(object.getFieldName(0), u"-1"_s);
        EXPECT_EQ(object.getFieldType(0), u"-1"_s);
        EXPECT_EQ(object.getFieldLen(0), -1);
        EXPECT_EQ(object.getFieldDecLen(0), -1);
        EXPECT_TRUE(object.Eof());
        EXPECT_TRUE(object.Bof());
        EXPECT_FALSE(object.isOpen());
        // Without a table both calls answer a valid true, while an open table answers an invalid
        // value for a field it does not have. Validity alone therefore does not show that a table
        // is open; isOpen and Update do.
        EXPECT_EQ(object.getFieldValue(0), QVariant(true));
        EXPECT_EQ(object.setFieldValue(0, u"x"_s), QVariant(true));
        // Neither call has a table to work on; both must simply return.
        object.addnew();
        object.moveNext();
        EXPECT_FALSE(object.Update());
    };
    expectClosed(closed);
    EXPECT_TRUE(closed.DbfFilename().isEmpty());

    EXPECT_FALSE(closed.OpenDbf(path(u"missing.dbf"_s)));
    expectClosed(closed);

    openNew({{"NAME", 'C', 5, 0}});
    EXPECT_TRUE(rs.isOpen());
    EXPECT_TRUE(rs.dbfClose());
    expectClosed(rs);
    // Closing keeps the file name, whereas an object that never opened a table has an empty one.
    EXPECT_EQ(rs.DbfFilename(), file);
}

TEST_F(DbfRecordsetTest, ValuesAreConvertedToTheirFieldsType)
{
    struct Case
    {
        const char* what;
        DbfFieldDef field;
        QVariant value;
        // The whole field including its blanks, or the word stored() returns for a value that was
        // not taken.
        QByteArray bytes;
    };
    const DbfFieldDef c5{"F", 'C', 5, 0};
    const DbfFieldDef n2{"F", 'N', 2, 0};
    const DbfFieldDef n6{"F", 'N', 6, 0};
    // The width counts the decimal point and the decimals: 1234.51 takes 7 of the 8 places and
    // gets one blank in front.
    const DbfFieldDef n8d2{"F", 'N', 8, 2};
    // Text is padded on the right and numbers on the left. Halves go towards the larger number, as
    // floor(x + 0.5) does: 2.5 gives 3 and -2.5 gives -2. A value that does not fit is refused,
    // never cut: 100 needs three places and N 2 has two.
    const Case cases[] = {
        {"bytes in C, padded", c5, QByteArray("\xA2\xA4\xF5"), "\xA2\xA4\xF5  "},
        {"ASCII text in C", c5, u"03/05"_s, "03/05"},
        {"a number in C is its text, left-aligned", c5, 0, "0    "},
        {"a fraction in C", c5, 1.5, "1.5  "},
        {"text too wide for C", c5, u"123456"_s, "refused"},
        {"non-ASCII text in C", c5, u"علي"_s, "refused"},
        {"a text in N is its number", n2, u"03"_s, " 3"},
        {"a negative number", n6, -1234, " -1234"},
        {"half rounds up", n6, 2.5, "     3"},
        {"half rounds up below zero", n6, -2.5, "    -2"},
        {"decimals", n8d2, 1234.505, " 1234.51"},
        {"a number too wide for N", n2, 100, "refused"},
        {"not a number for N", n6, u"12a"_s, "refused"},
        {"empty text leaves N blank", n6, u""_s, "      "},
        {"a null leaves N blank", n6, QVariant(QMetaType::fromType<double>()), "      "},
        {"a date", {"F", 'D', 8, 0}, QDate(2026, 3, 4), "20260304"},
        {"a date as text", {"F", 'D', 8, 0}, u"20260304"_s, "20260304"},
        {"no date", {"F", 'D', 8, 0}, u"1403/01/01"_s, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openNew({c.field});
        EXPECT_EQ(stored(c.value), c.bytes);
        rs.dbfClose();
    }
}

TEST_F(DbfRecordsetTest, RefusedValueLeavesItsFieldAsItWas)
{
    // Values are encoded straight into the record: a refusal must not leave half a value or blanks behind.
    struct Case
    {
        const char* what;
        QVariant kept;
        QVariant refused;
        QVariant readBack;
    };
    // Case i belongs to field i of the table opened below, so the two lists must keep the same
    // order and length.
    const Case cases[] = {
        {"text too wide", QByteArray("abc"), QByteArray("abcdefg"), QByteArray("abc   ")},
        {"no number", 42, u"4x"_s, 42LL},
        {"number too wide", 1.5, 123456.0, 1.5},
        {"no date", u"20260304"_s, u"1403/01/01"_s, u"20260304"_s},
        {"no Boolean", true, u"T"_s, true},
    };
    openNew({{"NAME", 'C', 6, 0}, {"AMT", 'N', 4, 0}, {"RATE", 'N', 5, 2}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}});
    rs.addnew();
    for (qint16 i = 0; i < qint16(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(rs.setField(i, cases[i].kept));
        // Both setters must refuse, each in its own way: setField with false, setFieldValue with
        // an invalid value. The read that follows sees the record still being edited, before
        // Update.
        EXPECT_FALSE(rs.setField(i, cases[i].refused));
        EXPECT_FALSE(rs.setFieldValue(i, cases[i].refused).isValid());
        EXPECT_EQ(rs.getFieldValue(i), cases[i].readBack);
    }
    ASSERT_TRUE(rs.Update());
    // The same values again, now from the stored record.
    rs.moveFirst();
    for (qint16 i = 0; i < qint16(std::size(cases)); ++i)
        EXPECT_EQ(rs.getFieldValue(i), cases[i].readBack) << cases[i].what;
}

TEST_F(DbfRecordsetTest, ReadsValuesAsTheImportsConvertThem)
{
    openNew({{"NAME", 'C', 6, 0}, {"AMT", 'N', 12, 0}, {"RATE", 'N', 6, 2}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}});
    rs.addnew();
    rs.setFieldValue(0, QByteArray("ab"));
    rs.setFieldValue(1, 123456789012LL);
    rs.setFieldValue(2, 1.25);
    rs.setFieldValue(3, u"20260304"_s);
    rs.setFieldValue(4, true);
    ASSERT_TRUE(rs.Update());
    // A record added without setting a field shows how blank fields read.
    rs.addnew();
    ASSERT_TRUE(rs.Update());
    ASSERT_TRUE(rs.dbfClose());

    ASSERT_TRUE(rs.OpenDbf(file));
    EXPECT_EQ(rs.getRecordCount(), 2);
    EXPECT_EQ(rs.getFieldCount(), 5);
    // The literal is 11 characters, three letters and eight NULs; the _s suffix keeps the NULs
    // because it takes the length from the array.
    EXPECT_EQ(rs.getFieldName(1), u"AMT\0\0\0\0\0\0\0\0"_s) << "the stored slot with its NUL padding";
    EXPECT_EQ(rs.getFieldType(2), u"N"_s);
    EXPECT_EQ(rs.getFieldLen(2), 6);
    EXPECT_EQ(rs.getFieldDecLen(2), 2);
    rs.moveFirst();
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.getFieldValue(0), QVariant(QByteArray("ab    ")));
    // A number field without decimals reads as a 64-bit integer, and this value would not fit in
    // 32 bits. With decimals it reads as a double.
    EXPECT_EQ(rs.getFieldValue(1), QVariant(123456789012LL));
    EXPECT_EQ(rs.getFieldValue(2), QVariant(1.25));
    EXPECT_EQ(rs.getFieldValue(3), QVariant(u"20260304"_s));
    EXPECT_EQ(rs.getFieldValue(4), QVariant(true));
    EXPECT_FALSE(rs.getFieldValue(9).isValid());
    rs.moveNext();
    EXPECT_EQ(rs.getFieldValue(1), QVariant(0LL)) << "a blank number reads as 0";
    EXPECT_EQ(rs.getFieldValue(3), QVariant(QString()));
    rs.moveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the end counts as one position after the last record, so two steps back from there
    // reach the first of the two records.
    rs.move(-2);
    EXPECT_EQ(rs.getFieldValue(0), QVariant(QByteArray("ab    ")));
}

TEST_F(DbfRecordsetTest, OpeningAnotherTableClosesTheFirstWithItsChanges)
{
    openNew({{"NAME", 'C', 5, 0}});
    const QString first = file;
    rs.addnew();
    rs.setFieldValue(0, QByteArray("A"));
    ASSERT_TRUE(rs.Update());
    const QString second = path(u"second.dbf"_s);
    ASSERT_TRUE(DbfTable::create(second, {{"X", 'N', 3, 0}}, QDate(2026, 1, 1)));
    // No dbfClose comes first: OpenDbf itself has to close the first table with its added record.
    ASSERT_TRUE(rs.OpenDbf(second));
    EXPECT_EQ(rs.DbfFilename(), second);
    {
        // This object goes out of scope without dbfClose, so its record reaches the file only
        // through the destructor. The count of 2 below depends on it.
        clsDbfRecordset other;
        ASSERT_TRUE(other.OpenDbf(first));
        EXPECT_EQ(other.getRecordCount(), 1);
        other.addnew();
        other.setFieldValue(0, QByteArray("B"));
        ASSERT_TRUE(other.Update());
    }
    clsDbfRecordset again;
    ASSERT_TRUE(again.OpenDbf(first));
    EXPECT_EQ(again.getRecordCount(), 2) << "released objects close their table";
}
