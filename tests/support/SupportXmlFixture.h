#pragma once

#include "tests/support/ListFileGolden.h"
#include "tests/support/KilledChild.h"

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <memory>

// The golden list with identity rows: its three persons have one each, a fourth person of the list has none.
// Row order is not name order, one photo's count is too small and another's is missing, an address holds a
// control character and a national code is missing.
namespace SupportXmlFixture {

inline QByteArray photoBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char((i * 37 + 11) & 0xFF);
    return bytes;
}

inline void insertIdentityRows(ClsRunSql& runner)
{
    const QVariant none = QVariant(QMetaType::fromType<QString>());
    const QVariant noSize = QVariant(QMetaType::fromType<qlonglong>());
    const QVariant noPhoto = QVariant(QMetaType::fromType<QByteArray>());
    ASSERT_TRUE(runner.IDU(u"INSERT INTO Bim_Spec (Per_Bim, Per_LName, Per_FName) VALUES ('0099998888', 'x', 'y')"_s));
    ASSERT_TRUE(runner.IDU(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Days) SELECT max(Kar_Work.ID), "
                           "(SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = '0099998888'), 0 FROM Kar_Work"_s));
    const struct
    {
        QString bim;
        int radif;
        QVariantList identity; // risuLname, risuFname, risuNatCode, risuADRS, Language1, CFadrs1, Bim_pers
        QVariant photo, size;
    } people[] = {
        {u"0087654321"_s,
         1,
         {u"دارو"_s, u"رضا"_s, none, u"قم خيابان\u0001 1"_s, u"10000000001"_s, u"تهران"_s, u"0000000021"_s},
         photoBytes(58),
         10},
        {u"0012345678"_s,
         2,
         {u"زرين"_s, u"علي"_s, u"0012345678"_s, u"قم"_s, u"00000000000"_s, none, u"0000000022"_s},
         photoBytes(57),
         noSize},
        {u"0011112222"_s,
         3,
         {u"رضا"_s, u"زرين"_s, u"1234567890"_s, u"اراک"_s, none, none, u"0000000023"_s},
         noPhoto,
         noSize},
        {u"0099998888"_s, 4, {}, {}, {}},
    };
    for (const auto& p : people) {
        ASSERT_TRUE(runner.IDU(u"UPDATE Kar_Work SET Wor_Radif = ? WHERE Per_ID = "
                               "(SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = ?)"_s,
                               {p.radif, p.bim}));
        if (p.identity.isEmpty())
            continue;
        ASSERT_TRUE(runner.IDU(u"INSERT INTO Support (risuID, risuLname, risuFname, risuNatCode, risuADRS, Language1, "
                               "CFadrs1, Bim_pers, Photo, PhotoSize1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                               QVariantList{p.bim} + p.identity + QVariantList{p.photo, p.size}));
    }
}

// What a reader of the file finds: the declared columns with their widths (-1 for none), and the rows.
struct ReadBack
{
    QStringList names;
    QHash<QString, int> widths;
    bool hasData = false;
    QList<QMap<QString, QString>> rows;
    QList<QStringList> rowOrder;
    QString error;
};

inline ReadBack readBack(const QByteArray& bytes)
{
    const QString s = u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"_s;
    const QString dt = u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"_s;
    const QString rs = u"urn:schemas-microsoft-com:rowset"_s;
    ReadBack file;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (xml.namespaceUri() == s && name == u"AttributeType"_s) {
            file.names << xml.attributes().value(u"name"_s).toString();
            file.widths.insert(file.names.constLast(), -1);
        } else if (xml.namespaceUri() == s && name == u"datatype"_s && !file.names.isEmpty()) {
            const auto width = xml.attributes().value(dt, u"maxLength"_s);
            if (!width.isEmpty())
                file.widths.insert(file.names.constLast(), width.toInt());
        } else if (xml.namespaceUri() == rs && name == u"data"_s) {
            file.hasData = true;
        } else if (xml.namespaceUri() == u"#RowsetSchema"_s && name == u"row"_s) {
            QMap<QString, QString> row;
            QStringList order;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                row.insert(a.name().toString(), a.value().toString());
                order << a.name().toString();
            }
            file.rows << row;
            file.rowOrder << order;
        }
    }
    if (xml.hasError())
        file.error = xml.errorString();
    return file;
}

// The identity export in a process of its own for the kill tests: "before-rename" kills itself once the file is
// written beside the target; "loop" exports until it is killed.
inline std::unique_ptr<KilledChild> startExportChild(const QString& mode, const QString& db, const QString& data,
                                                     const QString& target, ListKey list)
{
    return std::make_unique<KilledChild>(
        u"SupportXmlChild.ExportsUntilKilled"_s,
        QMap<QString, QString>{
            {u"mode"_s, mode}, {u"db"_s, db}, {u"data"_s, data}, {u"target"_s, target}, {u"list"_s, list.text()}});
}

// xmllint takes the file without a word.
inline void expectWellFormed(const QByteArray& bytes)
{
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is not installed";
    QTemporaryDir dir;
    QFile file(dir.filePath(u"Support.Xml"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess lint;
    lint.start(xmllint, {u"--noout"_s, file.fileName()});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0);
    EXPECT_EQ(lint.readAllStandardError(), QByteArray());
}

} // namespace SupportXmlFixture
