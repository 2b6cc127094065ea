/*
 * Pads codes with leading zeros, filters typed decimal numbers and spells whole numbers in Persian
 * words. The filter changes the key code in place. The spelling reads the digits from the units
 * leftwards and prepends words from the tables below, so a joiner or scale word goes in front of
 * what is already built.
 */
#include "core/clsNumber.h"

#include "core/Blanks.h"
#include "core/FormHelpers.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Index = digit; index 0 unused.
const QString Units[10] = {{}, u"يك"_s, u"دو"_s, u"سه"_s, u"چهار"_s, u"پنج"_s, u"شش"_s, u"هفت"_s, u"هشت"_s, u"نه"_s};
const QString Tens[10] = {{},         u"ده"_s,  u"بيست"_s,  u"سي"_s,    u"چهل"_s,
                          u"پنجاه"_s, u"شصت"_s, u"هفتاد"_s, u"هشتاد"_s, u"نود"_s};
const QString Hundreds[10] = {{},         u"يكصد"_s, u"دويست"_s, u"سيصد"_s,  u"چهارصد"_s,
                              u"پانصد"_s, u"ششصد"_s, u"هفتصد"_s, u"هشتصد"_s, u"نهصد"_s};
const QString TenPlus[10] = {{},          u"يازده"_s,  u"دوازده"_s, u"سيزده"_s, u"چهارده"_s,
                             u"پانزده"_s, u"شانزده"_s, u"هفده"_s,   u"هجده"_s,  u"نوزده"_s};
const QString Ten = u"ده"_s;
// Carries its own joiner, because the joiner step of NLToF is skipped for a unit digit of 0: in
// 110 this follows the word for 100.
const QString TenJoined = u" و ده"_s;
const QString Joiner = u" و "_s;
// Before the 4th, 7th, 10th and 13th digit from the right.
const QString Scales[4] = {u" هزار"_s, u" ميليون"_s, u" ميليارد"_s, u" تريليون"_s};
const QString Zero = u"صفر"_s;
const QString Minus = u"منفي "_s;
// Past 15 digits a double no longer holds every digit of the number.
const QString TooLong = u"xxx"_s;
// The limit also keeps Scales in range: the 13th digit takes index (13 - 4) / 3 = 3, the last one,
// and a 16th would take 4.
constexpr double FirstTooLong = 1e15;

} // namespace

const clsNumber GlobalNumber;

void clsNumber::ChkValueDouble(const QLineEdit& objCheck, int& KeyAscii, int) const
{
    // Folded in place, so an accepted key also goes back to the caller in its folded form.
    FoldTypedChar(KeyAscii);
    const QString text = objCheck.text();
    const bool passes = KeyAscii == 8 || (KeyAscii >= '0' && KeyAscii <= '9') ||
                        (KeyAscii == '.' && !text.contains(u'.')) || (KeyAscii == '-' && !text.contains(u'-'));
    if (passes)
        return;
    QApplication::beep();
    KeyAscii = 0;
}

QString clsNumber::GetCod(const QString& strCodText, int intTextLen) const
{
    const QString code = TrimBlanks(strCodText);
    if (!code.isEmpty() && code.size() < intTextLen)
        return QString(intTextLen - code.size(), u'0') + code;
    return strCodText;
}

QString clsNumber::NLToF(double dblBum) const
{
    // Round half to even, as the rest of the system rounds.
    const double rounded = std::nearbyint(dblBum);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= FirstTooLong)
        return TooLong;
    const qint64 whole = static_cast<qint64>(rounded);
    if (whole == 0)
        return Zero;
    const QString s = QString::number(whole < 0 ? -whole : whole);
    const int length = int(s.size());
    auto digit = [&](int e) { return s.at(length - e).digitValue(); };

    // Built from the units leftwards; e counts digits from the right, starting at 1.
    QString words;
    for (int e = 1; e <= length; ++e) {
        if (e % 3 == 1 && e > 1) {
            const int scale = (e - 4) / 3;
            // In 1000000 the thousand word put in at e = 4 is still in front at e = 7, since three
            // zeros added nothing before it; it is then cut out right behind the million word.
            words.prepend(Scales[scale]);
            // A group of three zeros keeps no scale word of its own.
            if (scale > 0 && digit(e - 3) == 0 && digit(e - 2) == 0 && digit(e - 1) == 0)
                words.remove(Scales[scale].size(), Scales[scale - 1].size());
        }
        const int d = digit(e);
        int last = e;
        // A tens digit of 1 is read together with its unit as one word, 10 to 19; last then makes
        // the loop skip that tens digit.
        if (e % 3 == 1 && e < length && digit(e + 1) == 1) {
            last = e + 1;
            if (d == 0)
                words.prepend(last < length ? TenJoined : Ten);
            else
                words.prepend(TenPlus[d]);
        } else if (d != 0) {
            const QString* table = e % 3 == 1 ? Units : e % 3 == 2 ? Tens : Hundreds;
            words.prepend(table[d]);
        }
        if (d != 0 && last < length)
            words.prepend(Joiner);
        e = last;
    }
    return whole < 0 ? Minus + words : words;
}
