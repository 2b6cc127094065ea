#include "export/SupportXml.h"
#include "tests/support/SupportXmlFixture.h"

#include <QDir>
#include <memory>

using namespace SupportXmlFixture;
using namespace std::chrono_literals;

class SupportXml : public ListFiles
{
protected:
    void SetUp() override
    {
        ListFiles::SetUp();
        insertIdentityRows(runner);
    }
    void exec(const QString& sql, const QVariantList& params = {}) { ASSERT_TRUE(runner.IDU(sql, params)); }
};

TEST_F(SupportXml, FileIsWellFormedValidAgainstItsSchemaAndInRowOrder)
{
    const SupportXmlFile made = MakeSupportXml(runner, listId);
    ASSERT_EQ(made.outcome, SupportXmlFile::Outcome::Made);
    EXPECT_EQ(made.rows, 3);
    EXPECT_EQ(made.blanked, 1);
    expectWellFormed(made.bytes);

    const ReadBack file = readBack(made.bytes);
    EXPECT_EQ(file.error, QString());
    ASSERT_EQ(file.names.size(), 39);
    EXPECT_EQ(file.names.constFirst(), u"risuID"_s);
    EXPECT_EQ(file.names.constLast(), u"photo"_s);
    EXPECT_EQ(file.widths.value(u"risuADRS"_s), 199);
    EXPECT_EQ(file.widths.value(u"photo"_s), -1);
    for (const auto& row : file.rows)
        for (auto [name, value] : row.asKeyValueRange()) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(file.widths.contains(name)) << "undeclared attribute";
            if (file.widths.value(name) > 0) {
                EXPECT_LE(value.size(), file.widths.value(name));
            }
        }
    // Attributes stand in the declared order.
    for (const QStringList& order : file.rowOrder) {
        QStringList declared = file.names;
        declared.removeIf([&](const QString& name) { return !order.contains(name); });
        EXPECT_EQ(order, declared);
    }
    QStringList order;
    for (const auto& row : file.rows)
        order << row.value(u"risuID"_s);
    EXPECT_EQ(order, (QStringList{u"0087654321"_s, u"0012345678"_s, u"0011112222"_s}));

    // Missing values have no attribute; present ones come back as stored, the control character as a blank.
    const auto& second = file.rows[0];
    EXPECT_FALSE(second.contains(u"risuNatCode"_s));
    EXPECT_EQ(second.value(u"risuADRS"_s), u"قم خيابان  1"_s);
    EXPECT_EQ(second.value(u"risuLname"_s), u"دارو"_s);
    EXPECT_EQ(file.rows[1].value(u"risuNatCode"_s), u"0012345678"_s);

    // Photos: 58 bytes (a count that is too small) break once after 76 characters, 57 bytes without a count do
    // not break; both are the stored bytes. A person without a photo has the empty text.
    const QString photo58 = second.value(u"photo"_s);
    const QString photo57 = file.rows[1].value(u"photo"_s);
    EXPECT_EQ(photo58.size(), 82);
    EXPECT_EQ(photo58.indexOf(u"\r\n"_s), 76);
    EXPECT_EQ(photo57.size(), 76);
    EXPECT_FALSE(photo57.contains(u'\n'));
    EXPECT_EQ(QByteArray::fromBase64(photo58.toLatin1()), photoBytes(58));
    EXPECT_EQ(QByteArray::fromBase64(photo57.toLatin1()), photoBytes(57));
    EXPECT_TRUE(file.rows[2].contains(u"photo"_s));
    EXPECT_EQ(file.rows[2].value(u"photo"_s), QString());

    // Two runs give the same bytes.
    EXPECT_EQ(MakeSupportXml(runner, listId).bytes, made.bytes);
}

TEST_F(SupportXml, ListWithoutIdentityRowsGivesTheSchemaAndNoRows)
{
    exec(u"DELETE FROM Support"_s);
    const SupportXmlFile made = MakeSupportXml(runner, listId);
    ASSERT_EQ(made.outcome, SupportXmlFile::Outcome::Made);
    EXPECT_EQ(made.rows, 0);
    expectWellFormed(made.bytes);
    const ReadBack file = readBack(made.bytes);
    EXPECT_EQ(file.names.size(), 39);
    EXPECT_TRUE(file.hasData);
    EXPECT_TRUE(file.rows.isEmpty());
}

TEST_F(SupportXml, StoredPhotoThatHoldsNoBytesIsNoPhoto)
{
    exec(u"UPDATE Support SET Photo = ? WHERE risuID = '0011112222'"_s, {QByteArray("")});
    const ReadBack file = readBack(MakeSupportXml(runner, listId).bytes);
    ASSERT_EQ(file.rows.size(), 3);
    EXPECT_EQ(file.rows[2].value(u"photo"_s), u"no photo"_s);
}

TEST_F(SupportXml, KilledExportLeavesTheEarlierFileOrTheNewOneAndItsLeftoversAreFound)
{
    SKIP_ON_SERVER();
    const QString folder = tempPath(u"stick"_s);
    QDir().mkpath(folder);
    const QString target = folder + u"/Support.Xml"_s;
    const QByteArray fresh = MakeSupportXml(runner, listId).bytes;
    const auto earlier = [&] {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier file");
    };
    const auto start = [&](const QString& mode) {
        return startExportChild(mode, workingDb(), dataFolder(), target, listId);
    };
    const auto filesThere = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden); };

    // Killed once the file is written beside the target, before its rename: the earlier file byte for byte, and
    // the next look into the folder names it and takes what the kill left.
    earlier();
    auto child = start(u"before-rename"_s);
    EXPECT_TRUE(child->killedItself());
    EXPECT_EQ(ListFileGolden::readAll(target), "earlier file");
    EXPECT_EQ(filesThere().size(), 3) << "the mark and the temporary";
    EXPECT_EQ(WholeFile::interrupted(folder), QStringList{target});
    EXPECT_EQ(filesThere(), QStringList{u"Support.Xml"_s});

    // Killed at random moments of exports in a loop: the earlier file or the new one, never a part, and nothing
    // left once the folder is looked into.
    for (int i = 0; i < 8; ++i) {
        earlier();
        child = start(u"loop"_s);
        ASSERT_TRUE(child->killWithin(0ms, 30ms));
        const QByteArray found = ListFileGolden::readAll(target);
        EXPECT_TRUE(found == "earlier file" || found == fresh) << "kill " << i << " left " << found.size() << " bytes";
        WholeFile::interrupted(folder);
        EXPECT_EQ(filesThere(), QStringList{u"Support.Xml"_s}) << "kill " << i;
    }
}

TEST(SupportXmlChild, ExportsUntilKilled)
{
    RUN_ONLY_AS_KILLED_CHILD();
    ChildProgram program;
    ASSERT_TRUE(program.open(ChildValue(u"data"_s), ChildValue(u"db"_s)));
    const QString target = ChildValue(u"target"_s);
    const ListKey id = ListKey::fromText(ChildValue(u"list"_s));
    const WholeFile::Guard guard{program.context.dataFolder, {}};
    if (ChildValue(u"mode"_s) == u"before-rename"_s) {
        WriteSupportXml(program.runner, id, target, guard, [](WholeFile::Step step, int) {
            if (step == WholeFile::Step::BeforeRenames)
                KillSelf();
            return true;
        });
        FAIL() << "not killed";
    }
    SayBegun();
    for (;;)
        WriteSupportXml(program.runner, id, target, guard);
}

// The file's text is escaped as the XML writer escaped it: markup and the blanks that a reader would fold, an
// empty text as an empty attribute, and what XML cannot carry as blanks, in a text of every width of character.
TEST_F(SupportXml, TextsAreEscapedAsTheXmlWriterEscapesThem)
{
    exec(u"UPDATE Support SET risuLname = ?, CFadrs2 = ? WHERE risuID = '0012345678'"_s,
         {QString(u"a<b>&\"c'd\te\nf\rg]]> \U0001F600 y"_s + QChar(0xFFFE) + QChar(0xFFFD) + QChar(0x7F) + QChar(0x85) +
                  u"\u0001z تهران"_s),
          u""_s});
    const SupportXmlFile made = MakeSupportXml(runner, listId);
    ASSERT_EQ(made.outcome, SupportXmlFile::Outcome::Made);
    EXPECT_EQ(made.blanked, 3);
    const QByteArray expected =
        (u"\n  <z:row risuID=\"0012345678\" risuLname=\"a&lt;b&gt;&amp;&quot;c'd&#9;e&#10;f&#13;"
         u"g]]&gt; \U0001F600 y "_s +
         QChar(0xFFFD) + QChar(0x7F) + QChar(0x85) + u" z تهران\" risuFname=\"علي\""_s)
            .toUtf8();
    EXPECT_TRUE(made.bytes.contains(expected)) << made.bytes.toStdString();
    EXPECT_TRUE(made.bytes.contains(" CFadrs2=\"\" Bim_pers=\"0000000022\" photo=\""));
    EXPECT_TRUE(made.bytes.endsWith("\"/>\n </rs:data>\n</xml>\n"));
    expectWellFormed(made.bytes);

    exec(u"DELETE FROM Support"_s);
    EXPECT_TRUE(MakeSupportXml(runner, listId).bytes.endsWith("</s:Schema>\n <rs:data/>\n</xml>\n"));
}
