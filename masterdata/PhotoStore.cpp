#include "masterdata/PhotoStore.h"

#include "core/ClsRunSql.h"

using namespace Qt::StringLiterals;

namespace {
const QString ReadPhoto = u"SELECT Photo FROM QSupport WHERE risuID = ? AND Photo IS NOT NULL"_s;
const QString ReadListPhotos =
    u"SELECT Support.risuID, Support.Photo FROM Support INNER JOIN QKar_Work ON Support.risuID = QKar_Work.Per_Bim "
    u"WHERE Support.Photo IS NOT NULL AND QKar_Work.ID = ?"_s;
const QString StorePhoto = u"UPDATE Support SET Photo = ?, PhotoSize1 = ? WHERE Bim_pers = ?"_s;
} // namespace

std::optional<QByteArray> PhotoStore::photo(const QString& bim) const
{
    Recordset rs;
    if (!m_runner.RunMySql(rs, ReadPhoto, {bim}))
        return std::nullopt;
    return rs.RecordCount() == 0 ? QByteArray() : rs.value(0, 0).toByteArray();
}

std::optional<QHash<QString, QByteArray>> PhotoStore::listPhotos(double listId) const
{
    Recordset rs;
    if (!m_runner.RunMySql(rs, ReadListPhotos, {listId}))
        return std::nullopt;
    QHash<QString, QByteArray> photos;
    photos.reserve(rs.RecordCount());
    for (int row = 0; row < rs.RecordCount(); ++row)
        photos.insert(rs.value(row, 0).toString(), rs.value(row, 1).toByteArray());
    return photos;
}

PhotoStore::Stored PhotoStore::store(const QString& personnelNumber, const QByteArray& bytes) const
{
    if (!m_runner.IDU(StorePhoto, {bytes, qlonglong(bytes.size()), personnelNumber}))
        return Stored::Failed;
    return m_runner.RecordsAffected() == 0 ? Stored::NoRow : Stored::Done;
}
