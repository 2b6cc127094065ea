// The identity file of lists of 5,000, 50,000 and 100,000 persons of the generated office (every one with an
// identity row), first without photos, then with one person in ten holding a photo as the employee window stores
// it (a bitmap of about 100 KB; a photo for everyone would make files of gigabytes). Each against its floor:
// without photos, the identity query stepped in SQLite with every value read, and one write of the file's bytes
// with the same flush; with photos, that, the query of the same photos, their Base64 and the write. The floors
// leave out the escaping, the file's markup and the rename the writer makes; the photos' Base64 goes to fresh
// memory each, as the least code would. Goal: at most 2x. Each line is followed by its cost per person.
#include "bench/BenchContext.h"
#include "core/ClsRunSql.h"
#include "core/ColumnSize.h"
#include "core/DataFolder.h"
#include "core/clsConnection.h"
#include "export/SupportXml.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <iterator>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Sizes[] = {5000, 50000, 100000};
constexpr int PhotoEvery = 10;

// The program's own query of the identity rows, in row order.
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

// The photos read once as stored, without the row order a sort would carry them along in.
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

bool exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "identity bench: %s: %s\n", sql, error);
    sqlite3_free(error);
    return false;
}

// The office's persons and identity rows, and a list of each size over its first persons, the rows numbered
// backwards so that row order is not the order they were stored in. The lists' IDs.
std::vector<double> fillLists(sqlite3* db, const QString& office)
{
    const QByteArray attach = "ATTACH DATABASE '" + office.toUtf8() + "' AS office";
    if (!exec(db, attach.constData()) || !exec(db, "BEGIN") ||
        !exec(db, "INSERT INTO Bim_Spec SELECT * FROM office.Bim_Spec") ||
        !exec(db, "INSERT INTO Support SELECT * FROM office.Support") ||
        !exec(db, "INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('1234567890', '000', 'شركت نمونه')"))
        return {};
    std::vector<double> ids;
    for (int size : Sizes) {
        const QByteArray list = "INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Disk) "
                                "SELECT max(Kar_ID), '000', '03', '" +
                                QByteArray::number(10 + ids.size()) + "', '01', 0 FROM Kar_Spec";
        if (!exec(db, list.constData()))
            return {};
        ids.push_back(double(sqlite3_last_insert_rowid(db)));
        const QByteArray rows = "INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) SELECT " +
                                QByteArray::number(qint64(ids.back())) + ", Per_ID, " + QByteArray::number(size) +
                                " - Per_ID + 1, 30 FROM Bim_Spec WHERE Per_ID <= " + QByteArray::number(size);
        if (!exec(db, rows.constData()))
            return {};
    }
    if (!exec(db, "COMMIT") || !exec(db, "DETACH DATABASE office"))
        return {};
    return ids;
}

bool addPhotos(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (!exec(db, "BEGIN") || sqlite3_prepare_v2(db,
                                                 "UPDATE Support SET Photo = ?, PhotoSize1 = ? WHERE risuID = "
                                                 "(SELECT Per_Bim FROM Bim_Spec WHERE Per_ID = ?)",
                                                 -1, &statement, nullptr) != SQLITE_OK)
        return false;
    QByteArray photo = bitmap();
    bool stored = true;
    for (int person = 1; person <= Sizes[std::size(Sizes) - 1] && stored; person += PhotoEvery) {
        photo[photo.size() - 1] = char(person);
        sqlite3_bind_blob(statement, 1, photo.constData(), int(photo.size()), SQLITE_STATIC);
        sqlite3_bind_int64(statement, 2, photo.size());
        sqlite3_bind_int64(statement, 3, person);
        stored = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return exec(db, "COMMIT") && stored;
}

} // namespace

void IdentityFloor(sqlite3* db, double id, bool photos, const QByteArray& file, const QString& path)
{
    static const QByteArray RowsSql = rowsSql();
    qsizetype read = 0;
    qsizetype encoded = 0;
    for (const char* sql : {RowsSql.constData(), photos ? PhotosSql : nullptr}) {
        if (!sql)
            continue;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_bind_double(statement, 1, id);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                if (sqlite3_column_type(statement, i) == SQLITE_BLOB) {
                    const QByteArray photo =
                        QByteArray::fromRawData(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                                sqlite3_column_bytes(statement, i));
                    encoded += photo.toBase64().size();
                } else {
                    sqlite3_column_text(statement, i);
                    read += sqlite3_column_bytes(statement, i);
                }
            }
        }
        sqlite3_finalize(statement);
    }
    if (read == 0 || (photos && encoded == 0) || !RawWrite(path, file))
        std::fputs("floor failed\n", stderr);
}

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
    const std::vector<double> ids = fillLists(bare, bench.workingDb);
    if (ids.size() != std::size(Sizes)) {
        std::fputs("identity bench: cannot make its lists\n", stderr);
        sqlite3_close(bare);
        return;
    }
    const QString target = dir.filePath(u"Support.Xml"_s);
    const WholeFile::Guard guard{data, {}};
    for (bool photos : {false, true}) {
        if (photos && !addPhotos(bare)) {
            std::fputs("identity bench: cannot store the photos\n", stderr);
            break;
        }
        for (size_t i = 0; i < ids.size(); ++i) {
            const ListKey key(qint64(ids[i]));
            const SupportXmlResult first = WriteSupportXml(run, key, target, guard);
            if (first.outcome != SupportXmlResult::Outcome::Written || first.rows != Sizes[i]) {
                std::fputs("identity bench: the export failed\n", stderr);
                continue;
            }
            const QByteArray file = ReadAll(target);
            std::printf("identity file of %d persons%s: %lld bytes\n", Sizes[i], photos ? " with photos" : "",
                        static_cast<long long>(file.size()));
            bench.results.time(
                u"identity file of %1 persons %2 photos"_s.arg(Sizes[i]).arg(photos ? u"with"_s : u"without"_s), 2.0,
                bench.rounds, [&] { IdentityFloor(bare, ids[i], photos, file, dir.filePath(u"floor.xml"_s)); },
                [&] {
                    if (WriteSupportXml(run, key, target, guard).outcome != SupportXmlResult::Outcome::Written)
                        std::fputs("identity bench: the export failed\n", stderr);
                });
            const Interleaved::Line& line = bench.results.last();
            std::printf("  per person: floor %.2f us, ours %.2f us\n", line.floor * 1000 / Sizes[i],
                        line.ours * 1000 / Sizes[i]);
            std::fflush(stdout);
        }
        QFile::remove(dir.filePath(u"floor.xml"_s));
    }
    sqlite3_close(bare);
}
