#include "export/SupportXml.h"

#include "core/BASE64.h"
#include "core/ClsRunSql.h"
#include "core/ColumnSize.h"
#include "masterdata/PhotoStore.h"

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
    // Whether the person has a photo, after the columns: only those photos are looked for.
    columns << u"CASE WHEN Support.Photo IS NULL THEN 0 ELSE 1 END"_s;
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
// The file goes to its device in pieces of about this size: few writes, and never the whole file in memory.
constexpr qsizetype WriteChunk = 4 << 20;

enum class Streamed { Done, SourceFailed, WriterFailed };

// The document with no rows, as the XML writer makes it; a file with rows is its text up to the rows, the rows,
// and the close of the rows.
const QByteArray& emptyDocument()
{
    static const QByteArray document = [] {
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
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
        xml.writeEndDocument();
        return bytes;
    }();
    return document;
}

constexpr QByteArrayView EmptyData = "<rs:data/>";
constexpr QByteArrayView RowStart = "\n  <z:row";
constexpr QByteArrayView DataEnd = "\n </rs:data>\n</xml>\n";

// The length of the UTF-8 character at text[i] when it is well formed and XML carries it, else 0.
qsizetype carriedLength(QByteArrayView text, qsizetype i)
{
    const auto byte = [&](qsizetype at) { return at < text.size() ? quint8(text[at]) : 0; };
    const auto follows = [](quint8 b) { return (b & 0xC0) == 0x80; };
    const quint8 lead = byte(i);
    if (lead < 0x80)
        return lead >= 0x20 || lead == 0x9 || lead == 0xA || lead == 0xD ? 1 : 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(byte(i + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const quint8 second = byte(i + 1);
        if (!follows(second) || !follows(byte(i + 2)) || (lead == 0xE0 && second < 0xA0) ||
            (lead == 0xED && second >= 0xA0)) // overlong, or a surrogate
            return 0;
        return lead == 0xEF && second == 0xBF && byte(i + 2) >= 0xBE ? 0 : 3; // U+FFFE, U+FFFF
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const quint8 second = byte(i + 1);
        if (!follows(second) || !follows(byte(i + 2)) || !follows(byte(i + 3)) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// Appends text to out escaped as an attribute's value, as the XML writer escapes it; false, with out as it was,
// when the text holds what XML cannot carry or is not well formed.
bool appendEscaped(QByteArrayView text, QByteArray& out)
{
    const qsizetype before = out.size();
    for (qsizetype i = 0; i < text.size();) {
        qsizetype from = i;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '<' || c == '>' || c == '&' || c == '"' || c == '\t' || c == '\n' || c == '\r')
                break;
            if (c >= 0x20 && c < 0x7F) {
                ++i;
                continue;
            }
            const qsizetype length = carriedLength(text, i);
            if (length == 0) {
                out.truncate(before);
                return false;
            }
            i += length;
        }
        out.append(text.sliced(from, i - from));
        if (i == text.size())
            break;
        switch (text[i++]) {
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '&': out.append("&amp;"); break;
        case '"': out.append("&quot;"); break;
        case '\t': out.append("&#9;"); break;
        case '\n': out.append("&#10;"); break;
        default: out.append("&#13;"); break;
        }
    }
    return true;
}

// Whether the row's person has a photo, as the query's last column says.
bool holdsPhoto(const Recordset& rs, int row, int column)
{
    return rs.kind(row, column) == Recordset::Kind::Integer ? rs.integer(row, column) != 0
                                                            : rs.value(row, column).toInt() != 0;
}

// Streams the file of the identity rows into `out` as the query hands them over, handing it to `device` a large
// piece at a time when there is one, and reading the photos of those who have one a batch at a time: a list's
// photos as text are several times their bytes. Each text is escaped from its stored bytes into the file's; a cell
// that is no text or holds what XML cannot carry goes the long way, through the blanking.
Streamed writeFile(ClsRunSql& run, ListKey listId, QByteArray& out, QIODevice* device, int& rows, int& blanked)
{
    const QByteArray& document = emptyDocument();
    const auto columns = SupportColumns();
    QList<QByteArray> names;
    for (const ColumnWidth& column : columns)
        names << (u' ' + QString::fromUtf16(column.name) + u"=\""_s).toUtf8();
    const auto handOn = [&](qsizetype least) {
        if (!device || out.size() < least)
            return true;
        const bool whole = device->write(out) == out.size();
        out.resize(0);
        return whole;
    };
    const BASE64 base64;
    const PhotoStore store(run);
    const QByteArray photoStart = (u' ' + PhotoColumn + u"=\""_s).toLatin1();
    const int hasPhoto = int(columns.size());
    Streamed streamed = Streamed::Done;
    const auto eachBatch = [&](const Recordset& rs) {
        if (rows == 0) {
            const qsizetype dataAt = document.indexOf(EmptyData);
            out += QByteArrayView(document).first(dataAt + EmptyData.size() - 2);
            out += '>';
        }
        QStringList keys;
        for (int row = 0; row < rs.RecordCount(); ++row)
            if (holdsPhoto(rs, row, hasPhoto))
                keys << rs.value(row, 0).toString();
        const auto photos = store.photosOf(keys);
        if (!photos) {
            streamed = Streamed::SourceFailed;
            return false;
        }
        for (int row = 0; row < rs.RecordCount(); ++row) {
            out += RowStart;
            for (int c = 0; c < int(columns.size()); ++c) {
                const Recordset::Kind kind = rs.kind(row, c);
                if (kind == Recordset::Kind::Null)
                    continue;
                out += names[c];
                if (kind != Recordset::Kind::Text || !appendEscaped(rs.bytes(row, c), out)) {
                    const QByteArray fit = fitForXml(rs.value(row, c).toString(), blanked).toUtf8();
                    appendEscaped(fit, out);
                }
                out += '"';
            }
            out += photoStart;
            const auto photo = holdsPhoto(rs, row, hasPhoto) ? photos->find(rs.value(row, 0).toString()) : std::nullopt;
            if (photo && photo->isEmpty())
                out += NoPhoto.toLatin1();
            else if (photo)
                base64.EncodeLinesInto(*photo, "&#13;&#10;", out);
            out += "\"/>";
            ++rows;
            if (!handOn(WriteChunk)) {
                streamed = Streamed::WriterFailed;
                return false;
            }
        }
        return true;
    };
    if (!run.StepMySql(rowsQuery(), {listId.bound()}, PhotoBatch, eachBatch))
        return Streamed::SourceFailed;
    if (streamed != Streamed::Done)
        return streamed;
    out += rows == 0 ? QByteArrayView(document) : DataEnd;
    return handOn(0) ? Streamed::Done : Streamed::WriterFailed;
}

} // namespace

SupportXmlFile MakeSupportXml(ClsRunSql& run, ListKey listId)
{
    SupportXmlFile file;
    switch (writeFile(run, listId, file.bytes, nullptr, file.rows, file.blanked)) {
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
    int rows = 0;
    int blanked = 0;
    Streamed streamed = Streamed::WriterFailed;
    // A failed write leaves errno as the system said it, for the writer to tell why.
    const auto stream = [&](const QString& temporary) {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QByteArray chunk;
        chunk.reserve(WriteChunk + WriteChunk / 4);
        streamed = writeFile(run, listId, chunk, &file, rows, blanked);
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
