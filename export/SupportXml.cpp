#include "export/SupportXml.h"

#include "core/BASE64.h"
#include "core/ClsRunSql.h"
#include "core/ColumnSize.h"
#include "masterdata/PhotoStore.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// The recordset layout's own namespaces; a reader finds the schema and the rows by them.
const QString SchemaNs = u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"_s;
const QString TypeNs = u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"_s;
const QString RowsetNs = u"urn:schemas-microsoft-com:rowset"_s;
const QString RowNs = u"#RowsetSchema"_s;
const QString PhotoColumn = u"photo"_s;
const QString NoPhoto = u"no photo"_s;

QString rowsQuery()
{
    QStringList columns;
    for (const ColumnWidth& column : SupportColumns())
        columns << u"Support."_s + QString::fromUtf16(column.name);
    return u"SELECT "_s + columns.join(u", "_s) +
           u" FROM Support INNER JOIN QKar_Work ON Support.risuID = QKar_Work.Per_Bim WHERE QKar_Work.ID = ? "
           u"ORDER BY QKar_Work.Wor_Radif"_s;
}

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// What XML 1.0 cannot carry (control characters of imported data, a broken surrogate) becomes a blank.
QString fitForXml(const QString& text, int& blanked)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate() || !allowedInXml(c.unicode())) {
            out += u' ';
            ++blanked;
        } else {
            out += c;
        }
    }
    return out;
}

void writeAttributeType(QXmlStreamWriter& xml, const QString& name, int number, int width)
{
    xml.writeStartElement(SchemaNs, u"AttributeType"_s);
    xml.writeAttribute(u"name"_s, name);
    xml.writeAttribute(RowsetNs, u"number"_s, QString::number(number));
    xml.writeAttribute(RowsetNs, u"nullable"_s, width > 0 ? u"true"_s : u"false"_s);
    xml.writeAttribute(RowsetNs, u"writeunknown"_s, u"true"_s);
    xml.writeEmptyElement(SchemaNs, u"datatype"_s);
    xml.writeAttribute(TypeNs, u"type"_s, u"string"_s);
    if (width > 0) {
        xml.writeAttribute(RowsetNs, u"dbtype"_s, u"str"_s);
        xml.writeAttribute(TypeNs, u"maxLength"_s, QString::number(width));
    } else {
        xml.writeAttribute(RowsetNs, u"long"_s, u"true"_s);
    }
    xml.writeEndElement();
}

void writeSchema(QXmlStreamWriter& xml)
{
    xml.writeStartElement(SchemaNs, u"Schema"_s);
    xml.writeAttribute(u"id"_s, u"RowsetSchema"_s);
    xml.writeStartElement(SchemaNs, u"ElementType"_s);
    xml.writeAttribute(u"name"_s, u"row"_s);
    xml.writeAttribute(u"content"_s, u"eltOnly"_s);
    int number = 0;
    for (const ColumnWidth& column : SupportColumns())
        writeAttributeType(xml, QString::fromUtf16(column.name), ++number, column.width);
    writeAttributeType(xml, PhotoColumn, ++number, 0);
    xml.writeEmptyElement(SchemaNs, u"extends"_s);
    xml.writeAttribute(u"type"_s, u"rs:rowbase"_s);
    xml.writeEndElement();
    xml.writeEndElement();
}

// A batch's photos are held at once: a whole list's can be hundreds of megabytes, and taking that much fresh
// memory costs more than reading it.
constexpr int PhotoBatch = 64;

enum class Streamed { Done, SourceFailed, WriterFailed };

// Streams the file of the identity rows into `device`, reading the photos a batch of rows at a time: a list's
// photos as text are several times their bytes, so none of it is held whole.
Streamed writeFile(ClsRunSql& run, const Recordset& rs, QIODevice& device, int& rows, int& blanked)
{
    const auto columns = SupportColumns();
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeNamespace(SchemaNs, u"s"_s);
    xml.writeNamespace(TypeNs, u"dt"_s);
    xml.writeNamespace(RowsetNs, u"rs"_s);
    xml.writeNamespace(RowNs, u"z"_s);
    xml.writeStartElement(u"xml"_s);
    writeSchema(xml);
    xml.writeStartElement(RowsetNs, u"data"_s);
    const BASE64 base64;
    const PhotoStore store(run);
    const QByteArray photoStart = (u' ' + PhotoColumn + u"=\""_s).toLatin1();
    // One photo's attribute at a time, in memory kept from photo to photo: fresh memory for each costs more than
    // its encoding.
    QByteArray attribute;
    bool photoWritten = true;
    for (int first = 0; first < rs.RecordCount() && !xml.hasError() && photoWritten; first += PhotoBatch) {
        const int end = std::min(rs.RecordCount(), first + PhotoBatch);
        QStringList keys;
        for (int row = first; row < end; ++row)
            keys << rs.value(row, 0).toString();
        const auto photos = store.photosOf(keys);
        if (!photos)
            return Streamed::SourceFailed;
        for (int row = first; row < end && !xml.hasError() && photoWritten; ++row) {
            xml.writeEmptyElement(RowNs, u"row"_s);
            for (int c = 0; c < int(columns.size()); ++c) {
                const QVariant value = rs.value(row, c);
                if (!value.isNull())
                    xml.writeAttribute(QString::fromUtf16(columns[c].name), fitForXml(value.toString(), blanked));
            }
            const auto photo = photos->find(keys[row - first]);
            if (!photo || photo->isEmpty()) {
                xml.writeAttribute(PhotoColumn, photo ? NoPhoto : QString());
            } else {
                // The writer escapes a text a character at a time, which costs more than all else for a list's
                // photos; the photo's text is made escaped (only its line breaks need it) and goes straight to the
                // device, which the writer fills directly, just as writeAttribute would.
                attribute.resize(0);
                attribute += photoStart;
                base64.EncodeLinesInto(*photo, "&#13;&#10;", attribute);
                attribute += '"';
                photoWritten = device.write(attribute) == attribute.size();
            }
            ++rows;
        }
    }
    xml.writeEndDocument();
    return !xml.hasError() && photoWritten ? Streamed::Done : Streamed::WriterFailed;
}

} // namespace

SupportXmlFile MakeSupportXml(ClsRunSql& run, ListKey listId)
{
    SupportXmlFile file;
    Recordset rs;
    if (!run.RunMySql(rs, rowsQuery(), {listId.bound()})) {
        file.outcome = SupportXmlFile::Outcome::SourceFailed;
        return file;
    }
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (writeFile(run, rs, buffer, file.rows, file.blanked)) {
    case Streamed::Done: break;
    case Streamed::SourceFailed: file = {SupportXmlFile::Outcome::SourceFailed, {}, 0, 0}; break;
    case Streamed::WriterFailed: file = {SupportXmlFile::Outcome::WriterFailed, {}, 0, 0}; break;
    }
    return file;
}

SupportXmlResult WriteSupportXml(ClsRunSql& run, ListKey listId, const QString& target, const WholeFile::Guard& guard,
                                 const WholeFile::Hook& hook)
{
    using Outcome = SupportXmlResult::Outcome;
    if (target.isEmpty())
        return {Outcome::WriteFailed, {}, 0, 0};
    const auto refused = [](const WholeFile::Result& result) {
        using Whole = WholeFile::Result::Outcome;
        const Outcome outcome = result.outcome == Whole::ProtectedTarget ? Outcome::ProtectedTarget
                                : result.outcome == Whole::CannotCreate  ? Outcome::CannotCreate
                                                                         : Outcome::WriteFailed;
        return SupportXmlResult{outcome, result.reason, 0, 0, result.error};
    };
    if (const WholeFile::Result checked = WholeFile::check({target}, guard); !checked.written())
        return refused(checked);
    Recordset rs;
    if (!run.RunMySql(rs, rowsQuery(), {listId.bound()}))
        return {Outcome::SourceFailed, {}, 0, 0};
    int rows = 0;
    int blanked = 0;
    Streamed streamed = Streamed::WriterFailed;
    // A failed write leaves errno as the system said it, for the writer to tell why.
    const auto stream = [&](const QString& temporary) {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        streamed = writeFile(run, rs, file, rows, blanked);
        if (streamed == Streamed::SourceFailed)
            errno = 0;
        if (streamed != Streamed::Done || !file.flush())
            return false;
        file.close();
        return file.error() == QFileDevice::NoError;
    };
    if (const WholeFile::Result written = WholeFile::writeMarked({{target, {}, stream}}, guard, hook);
        !written.written()) {
        // A photo query that failed part way: the runner has said why, and the temporary file is gone.
        if (streamed == Streamed::SourceFailed)
            return {Outcome::SourceFailed, {}, 0, 0};
        return refused(written);
    }
    return {Outcome::Written, {}, rows, blanked};
}
