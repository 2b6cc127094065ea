/*
 * Opens the earlier edition's two template tables and compares their field names, types and
 * lengths with this edition's pair in the same data folder and with the field list in
 * ListFileLayout.
 */
#include "earlier/EarlierFileLayout.h"
#include "export/ListFileLayout.h"
#include "tests/support/TestContext.h"

using namespace Qt::StringLiterals;

namespace {
struct Described
{
    QStringList names;
    QList<int> lengths;
};

Described describe(const QString& path)
{
    DbfTable table;
    EXPECT_TRUE(table.open(path)) << path.toStdString();
    Described d;
    for (int i = 0; i < table.fieldCount(); ++i) {
        // Name and type share one string, as in "DSK_JOB C", so a single comparison covers both.
        d.names << QString::fromLatin1(table.field(i).name) + u' ' + QChar::fromLatin1(table.field(i).type);
        d.lengths << table.field(i).length;
    }
    EXPECT_EQ(table.recordCount(), 0);
    return d;
}

int lengthOf(const std::vector<DbfFieldDef>& fields, const QByteArray& name)
{
    for (const DbfFieldDef& field : fields)
        if (field.name == name)
            return field.length;
    // No field has this length, so an unknown name fails the comparison.
    return -1;
}
} // namespace

class EarlierTemplates : public TestContext
{};

TEST_F(EarlierTemplates, SeededApartWithTheReadersFieldsFirstAndTheDatesWhole)
{
    const Described kar = describe(EarlierFileLayout::DskKarTemplate(dataFolder()));
    const Described wor = describe(EarlierFileLayout::DskWorTemplate(dataFolder()));
    // The loop below indexes 26 names, so a wrong count has to stop the test here.
    ASSERT_EQ(kar.names.size(), 23);
    ASSERT_EQ(wor.names.size(), 26);
    // The reader takes the header's first 22 fields by position; the job code follows them.
    EXPECT_EQ(kar.names.mid(0, 22), describe(dataFolder() + u"/DSKKAR00.DBF"_s).names.mid(0, 22));
    EXPECT_EQ(kar.names.back(), u"DSK_JOB C"_s);
    EXPECT_EQ(kar.lengths.back(), 6);
    EXPECT_EQ(wor.names.mid(0, 26), describe(dataFolder() + u"/DSKWOR00.DBF"_s).names.mid(0, 26));
    EXPECT_TRUE(wor.names.contains(u"DSW_PRATE N"_s));
    for (int i = 0; i < 26; ++i) {
        const QByteArray name = wor.names[i].section(u' ', 0, 0).toLatin1();
        // These three take ten characters, as many as 1383/07/01 has; the other lengths must equal
        // the current layout's.
        const bool date = name == "DSW_BDATE" || name == "DSW_SDATE" || name == "DSW_EDATE";
        EXPECT_EQ(wor.lengths[i], date ? 10 : lengthOf(ListFileLayout::DskWorFields(), name)) << name.constData();
    }
    // This edition's pair keeps its own layout beside them.
    EXPECT_EQ(describe(dataFolder() + u"/DSKKAR00.DBF"_s).names.size(), 25);
}
