#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Standard Base64 (RFC 2045 alphabet, "=" filling, lines of 76 characters separated by CR LF) for carrying
// photos as text. Texts are taken as bytes in the Windows Arabic-script code page.
class BASE64
{
public:
    BASE64();

    QString EncodeString(const QString& text) const;
    QString EncodeByteArray(QByteArrayView data) const;
    // The same text as bytes, with lineBreak between the lines (an escaped CR LF, say).
    QByteArray EncodeLines(QByteArrayView data, QByteArrayView lineBreak) const;
    // The same appended to out: a buffer used for one photo after another keeps its memory.
    void EncodeLinesInto(QByteArrayView data, QByteArrayView lineBreak, QByteArray& out) const;
    // Line breaks, blanks and "=" are skipped; any other character outside the alphabet fails the whole text.
    std::optional<QString> DecodeToString(const QString& text) const;
    std::optional<QByteArray> DecodeToByteArray(const QString& text) const;

private:
    char m_encode[64];
    qint8 m_decode[256]; // -1 outside the alphabet
};
