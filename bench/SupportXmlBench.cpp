// The identity file of a 2,000-person list whose persons have photos as the employee window stores them (bitmaps
// of about 100 KB), against its floor: the bare query of the same identity rows and photos with every value
// read, Base64 of the same photo bytes, and a plain write of the file's bytes with the same flush. Goal: at most 2x.
#include "bench/BenchContext.h"
#include "core/ClsRunSql.h"
#include "core/ColumnSize.h"
#include "core/DataFolder.h"
#include "core/clsConnection.h"
#include "export/SupportXml.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Persons = 2000;

// The least way to the same values: the identity rows in row order without the photos, which a sort would carry
// along, and the photos read once as stored.
QByteArray rowsSql()
{
    QStringList columns;
    for (const ColumnWidth& column : SupportColumns())
        columns << u"Support."_s + QString::fromUtf16(column.name);
    return (u"SELECT "_s + columns.join(u", "_s) +
            u" FROM Support INNER JOIN QKar_Work ON Support.risuID = QKar_Work.Per_Bim WHERE QKar_Work.ID = ? "
            u"ORDER BY QKar_Work.Wor_Radif"_s)
        .toUtf8();
}

const char* const PhotosSql =
    "SELECT Support.risuID, Support.Photo FROM Support INNER JOIN QKar_Work ON Support.risuID = QKar_Work.Per_Bim "
    "WHERE Support.Photo IS NOT NULL AND QKar_Work.ID = ?";

QByteArray bitmap()
{
    QImage image(150, 220, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

double fillList(QSqlDatabase db)
{
    QSqlQuery q(db);
    db.transaction();
    q.exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('1234567890', '000', 'شركت نمونه')"_s);
    q.exec(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Disk) VALUES (1, '000', '03', "
           "'07', '01', 0)"_s);
    const double id = q.lastInsertId().toDouble();
    QSqlQuery person(db), identity(db), row(db);
    person.prepare(u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName, Per_FName) VALUES (?, ?, 'محمدي', 'علي')"_s);
    identity.prepare(u"INSERT INTO Support (risuID, risuLname, risuFname, risuDname, SexCode, NationCode, risuBdate, "
                     "risuIDno, risuADRS, CellPhoneNO, Language1, Bim_pers, Photo, PhotoSize1) VALUES (?, 'محمدي', "
                     "'علي', 'حسن', '1', '1', '13700115', '1234', 'تهران، خيابان آزادي، کوچه ياس، پلاک 12', "
                     "'09121234567', '10000000000', ?, ?, ?)"_s);
    row.prepare(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (?, ?, ?, 30)"_s);
    QByteArray photo = bitmap();
    for (int i = 0; i < Persons; ++i) {
        const QString number = u"%1"_s.arg(i + 1, 10, 10, QChar(u'0'));
        person.addBindValue(number);
        person.addBindValue(number);
        person.exec();
        photo[photo.size() - 1] = char(i);
        identity.addBindValue(number);
        identity.addBindValue(number);
        identity.addBindValue(photo);
        identity.addBindValue(photo.size());
        identity.exec();
        row.addBindValue(id);
        row.addBindValue(person.lastInsertId());
        row.addBindValue(Persons - i);
        row.exec();
    }
    db.commit();
    return id;
}

// The floor: what any writer of this file must do at least.
void floor(sqlite3* db, double id, const QByteArray& file, const QString& path)
{
    static const QByteArray RowsSql = rowsSql();
    qsizetype read = 0;
    qsizetype encoded = 0;
    for (const char* sql : {RowsSql.constData(), PhotosSql}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_bind_double(statement, 1, id);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < columns; ++i) {
                if (sqlite3_column_type(statement, i) == SQLITE_BLOB) {
                    const QByteArray photo(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                           sqlite3_column_bytes(statement, i));
                    encoded += photo.toBase64().size();
                } else {
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                             sqlite3_column_bytes(statement, i));
                }
            }
            read += row.size();
        }
        sqlite3_finalize(statement);
    }
    if (read == 0 || encoded == 0 || !RawWrite(path, file))
        std::fputs("floor failed\n", stderr);
}

} // namespace

void SupportXmlBench(BenchContext& bench)
{
    // A data folder of its own, so the generated office database stays as it was.
    QTemporaryDir dir;
    const QString data = dir.filePath(u"DataBase"_s);
    clsConnection connection;
    connection.setProvider(clsConnection::Jet);
    connection.setServername(DataFolder::workingDatabase(data));
    sqlite3* bare = nullptr;
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), data).ok || !connection.ConnectMeToDB() ||
        sqlite3_open(DataFolder::workingDatabase(data).toUtf8().constData(), &bare) != SQLITE_OK) {
        std::fputs("identity bench: cannot prepare its data folder\n", stderr);
        return;
    }
    ClsRunSql run;
    run.setCnn(&connection);
    const double id = fillList(connection.cnn());
    const QString target = dir.filePath(u"Support.Xml"_s);
    const WholeFile::Guard guard{data, {}};
    const SupportXmlResult first = WriteSupportXml(run, ListKey(qint64(id)), target, guard);
    if (first.outcome != SupportXmlResult::Outcome::Written || first.rows != Persons) {
        std::fputs("identity bench: the export failed\n", stderr);
    } else {
        const QByteArray file = ReadAll(target);
        std::printf("identity file of %d persons: %lld bytes\n", Persons, static_cast<long long>(file.size()));
        bench.results.time(
            u"identity file of %1 persons with photos"_s.arg(Persons), 2.0, bench.rounds,
            [&] { floor(bare, id, file, dir.filePath(u"floor.xml"_s)); },
            [&] { WriteSupportXml(run, ListKey(qint64(id)), target, guard); });
    }
    sqlite3_close(bare);
}
