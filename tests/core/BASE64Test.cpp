/*
 * Checks BASE64 in both directions against Qt's own encoder and against byte strings written out
 * by hand. The two helpers supply the data: bytes makes repeatable input and reference gives the
 * text expected for it, so encoding is compared with an independent result. Decoding reports
 * failure as an empty optional, which the tests keep apart from a successful decode to no bytes.
 */
#include "core/BASE64.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The step 37 is odd, so the values run through all 256 bytes before repeating: 11, 48, 85 and so
// on. The same count gives the same bytes on each call, so the tests can call it again instead of
// keeping a copy.
QByteArray bytes(int count)
{
    QByteArray data(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        data[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return data;
}

// Any standard encoder's output, cut into lines of 76 with CR LF between them.
QString reference(const QByteArray& data)
{
    const QString plain = QString::fromLatin1(data.toBase64());
    QStringList lines;
    // Empty input adds no line, so the join gives an empty string rather than a lone line break.
    for (qsizetype i = 0; i < plain.size(); i += 76)
        lines.append(plain.mid(i, 76));
    return lines.join(u"\r\n"_s);
}

} // namespace

TEST(BASE64, EncodesLikeAStandardEncoderWithLinesOf76)
{
    const struct
    {
        int count;
        // Characters including line breaks: 58 bytes make 80 characters plus one CR LF, 82; 1000
        // bytes make 1336 characters on 18 lines, so 17 breaks of two.
        qsizetype length;
    } cases[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {57, 76}, {58, 82}, {114, 154}, {1000, 1336 + 2 * 17}};
    const BASE64 base64;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const QString encoded = base64.EncodeByteArray(bytes(c.count));
        EXPECT_EQ(encoded, reference(bytes(c.count)));
        EXPECT_EQ(encoded.size(), c.length);
        // 57 bytes fill one line of 76 exactly, the case where a break written after each full
        // line would show up at the end.
        EXPECT_FALSE(encoded.endsWith(u'\n'));
        EXPECT_EQ(base64.EncodeLines(bytes(c.count), "&#13;&#10;"),
                  reference(bytes(c.count)).replace(u"\r\n"_s, u"&#13;&#10;"_s).toLatin1());
    }
    EXPECT_EQ(base64.EncodeByteArray(bytes(1)).right(2), u"=="_s);
    EXPECT_EQ(base64.EncodeByteArray(bytes(2)).right(2).count(u'='), 1);
    EXPECT_FALSE(base64.EncodeByteArray(bytes(3)).contains(u'='));
    EXPECT_EQ(base64.EncodeByteArray(bytes(58)).mid(76, 2), u"\r\n"_s);
}

TEST(BASE64, DecodesWithOrWithoutFillingAndLineBreaks)
{
    const BASE64 base64;
    // 200 bytes leave two over after the groups of three, so the encoded text ends in one = for
    // the next case to remove.
    const QByteArray photo = bytes(200);
    const QString encoded = base64.EncodeByteArray(photo);
    QString withoutFilling = encoded;
    withoutFilling.remove(u'=');
    QString brokenElsewhere = encoded;
    // The first break falls inside a group of four, and the later positions count the characters
    // already inserted.
    brokenElsewhere.remove(u"\r\n"_s).insert(5, u"\r\n"_s).insert(40, u"\n"_s).insert(60, u"\r"_s);
    const QString cases[] = {encoded, withoutFilling, brokenElsewhere, u" "_s + encoded + u" \t\r\n"_s};
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(base64.DecodeToByteArray(text), std::optional(photo));
    }
    for (int count : {1, 2, 3, 57, 58}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(base64.DecodeToByteArray(reference(bytes(count))), std::optional(bytes(count)));
    }
}

TEST(BASE64, ShortTextsDecodeAsFarAsTheyGo)
{
    const BASE64 base64;
    EXPECT_EQ(base64.DecodeToByteArray(u""_s), std::optional(QByteArray()));
    // One character carries six bits, too few for a byte, so the result is empty but still a
    // success.
    EXPECT_EQ(base64.DecodeToByteArray(u"Q"_s), std::optional(QByteArray()));
    EXPECT_EQ(base64.DecodeToByteArray(u"QQ"_s), std::optional(QByteArray("A")));
    // Three characters carry 18 bits: 01000001 and 01000010 give AB, and the two bits left over
    // are dropped.
    EXPECT_EQ(base64.DecodeToByteArray(u"QUI"_s), std::optional(QByteArray("AB")));
}

TEST(BASE64, CharactersOutsideTheAlphabetFailTheText)
{
    const BASE64 base64;
    // Some texts hold a complete, valid group before the bad character; no partial result may come
    // back for them.
    for (const QString& text : {u"QU-J"_s, u"QUJD*"_s, u"QUJ\u00e9"_s, u"\u0633\u0644"_s, u"QU_J"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(base64.DecodeToByteArray(text), std::nullopt);
        EXPECT_EQ(base64.DecodeToString(text), std::nullopt);
    }
}

TEST(BASE64, TextsTravelAsWindowsArabicBytes)
{
    const BASE64 base64;
    // Seen, lam, alef, meem, keheh in the Windows Arabic-script code page.
    const QString text = u"\u0633\u0644\u0627\u0645 \u06A9"_s;
    // Six characters become six bytes, where UTF-8 would need eleven, so the comparison tells the
    // two encodings apart.
    const QByteArray ansi("\xD3\xE1\xC7\xE3 \x98");
    EXPECT_EQ(base64.EncodeString(text), reference(ansi));
    EXPECT_EQ(base64.DecodeToString(reference(ansi)), std::optional(text));
}
