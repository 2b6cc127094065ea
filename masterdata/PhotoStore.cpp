/*
 * Reads and writes photos through the shared runner, keeping a failed query apart from an absent
 * photo. A list read keeps its recordset beside an index from risuID to row, and lookups lend
 * bytes out of that recordset, so a view must not outlive its ListPhotos.
 */
#include "masterdata/PhotoStore.h"

#include "core/ClsRunSql.h"

using namespace Qt::StringLiterals;

namespace {
const QString ReadPhoto = u"SELECT Photo FROM QSupport WHERE risuID = ? AND Photo IS NOT NULL"_s;
const QString ReadPhotos = u"SELECT risuID, Photo FROM QSupport WHERE Photo IS NOT NULL AND risuID IN (%1)"_s;
// By the identity row's own key, as the photo is read: the personnel number may be stored in another form.
const QString StorePhoto = u"UPDATE Support SET Photo = ?, PhotoSize1 = ? WHERE risuID = ?"_s;
} // namespace

std::optional<QByteArray> PhotoStore::photo(const QString& bim) const
{
    Recordset rs;
    if (!m_runner.RunMySql(rs, ReadPhoto, {bim}))
        return std::nullopt;
    // The query skips NULL photos, so an unknown number and a person without a photo both give
    // empty bytes.
    return rs.RecordCount() == 0 ? QByteArray() : rs.value(0, 0).toByteArray();
}

std::optional<ListPhotos> PhotoStore::photosOf(const QStringList& bims) const
{
    ListPhotos photos;
    // Without this, the query would end in IN (), which standard SQL rejects.
    if (bims.isEmpty())
        return photos;
    QStringList marks;
    QVariantList params;
    for (const QString& bim : bims) {
        marks << u"?"_s;
        params << bim;
    }
    // Three numbers give "?, ?, ?", with the values bound in the same order.
    if (!m_runner.RunMySql(photos.m_rows, ReadPhotos.arg(marks.join(u", "_s)), params))
        return std::nullopt;
    const int count = photos.m_rows.RecordCount();
    photos.m_rowOf.reserve(count);
    // Should a risuID come back twice, the later row wins.
    for (int row = 0; row < count; ++row)
        photos.m_rowOf.insert(photos.m_rows.value(row, 0).toString(), row);
    return photos;
}

std::optional<QByteArrayView> ListPhotos::find(const QString& bim) const
{
    const auto row = m_rowOf.constFind(bim);
    if (row == m_rowOf.constEnd())
        return std::nullopt;
    return m_rows.bytes(*row, 1);
}

PhotoStore::Stored PhotoStore::store(const QString& bim, const QByteArray& bytes) const
{
    if (!m_runner.IDU(StorePhoto, {bytes, qlonglong(bytes.size()), bim}))
        return Stored::Failed;
    return m_runner.RecordsAffected() == 0 ? Stored::NoRow : Stored::Done;
}
