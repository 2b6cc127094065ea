#include "platform/IranSystem.h"

#include <QVarLengthArray>
#include <vector>

// What the code page lacks, and what win2ira writes instead (decoding gives the right-hand side back):
//   أ إ ٱ -> ا      ؤ -> و      ة ھ ہ ۀ -> ه      ى ی ے -> ي      ک -> ك      ں -> ن      ٹ -> ت      ڈ -> د      ڑ -> ر
//   Persian and Arabic-Indic digits -> the code page's digits, read back as 0-9
//   ، ؟ -> the code page's comma and question mark (8A, 8C), read back as , ?      ؛ -> ;
//   Persian decimal and thousands separators, ٪ -> . , %
//   Arabic presentation forms (ﻋﻠﻲ, ﻻ) -> the letters they show, shaped anew
//   vowel marks, hamza above and other combining marks, tatweel, ZWJ, LRM, RLM, ALM, soft hyphen -> nothing
//          (tatweel and ZWJ still join their neighbours)
//   zero-width space and no-break space -> nothing; like ZWNJ they break a join
//   ZWNJ -> nothing, but its neighbours keep the forms it gave them, so KeepShapes decoding restores it where
//          it broke a join; after a right-joining letter, or after ط ظ ئ whose forms share one byte, it is lost
//   accented Latin letters and other compatibility forms -> their plain letters (é -> e, … -> ..., NBSP -> space)
//   Œ œ -> OE oe     typographic quotes and dashes, « » -> ' " -     × -> x
//   anything else -> a space
// The comma, hyphen and question mark always take the code page's own bytes (8A-8C), so a comma in a name
// cannot split a line of the comma-separated list file.

namespace IranSystem {
namespace {

enum class Joining { None, Dual, Right, Causing, Transparent };

struct Letter
{
    char16_t ch;
    Joining joining;
    uchar isolated, final, initial, medial;
};

constexpr Joining D = Joining::Dual;
constexpr Joining R = Joining::Right;

constexpr std::array<Letter, 35> Letters = {{
    {u'\u0621', Joining::None, 0x8F, 0x8F, 0x8F, 0x8F}, // ء
    {u'\u0622', R, 0x8D, 0x8D, 0x8D, 0x8D},             // آ
    {u'\u0626', D, 0x8E, 0x8E, 0x8E, 0x8E},             // ئ
    {u'\u0627', R, 0x90, 0x91, 0x90, 0x91},             // ا
    {u'\u0628', D, 0x92, 0x92, 0x93, 0x93},             // ب
    {u'\u067E', D, 0x94, 0x94, 0x95, 0x95},             // پ
    {u'\u062A', D, 0x96, 0x96, 0x97, 0x97},             // ت
    {u'\u062B', D, 0x98, 0x98, 0x99, 0x99},             // ث
    {u'\u062C', D, 0x9A, 0x9A, 0x9B, 0x9B},             // ج
    {u'\u0686', D, 0x9C, 0x9C, 0x9D, 0x9D},             // چ
    {u'\u062D', D, 0x9E, 0x9E, 0x9F, 0x9F},             // ح
    {u'\u062E', D, 0xA0, 0xA0, 0xA1, 0xA1},             // خ
    {u'\u062F', R, 0xA2, 0xA2, 0xA2, 0xA2},             // د
    {u'\u0630', R, 0xA3, 0xA3, 0xA3, 0xA3},             // ذ
    {u'\u0631', R, 0xA4, 0xA4, 0xA4, 0xA4},             // ر
    {u'\u0632', R, 0xA5, 0xA5, 0xA5, 0xA5},             // ز
    {u'\u0698', R, 0xA6, 0xA6, 0xA6, 0xA6},             // ژ
    {u'\u0633', D, 0xA7, 0xA7, 0xA8, 0xA8},             // س
    {u'\u0634', D, 0xA9, 0xA9, 0xAA, 0xAA},             // ش
    {u'\u0635', D, 0xAB, 0xAB, 0xAC, 0xAC},             // ص
    {u'\u0636', D, 0xAD, 0xAD, 0xAE, 0xAE},             // ض
    {u'\u0637', D, 0xAF, 0xAF, 0xAF, 0xAF},             // ط
    {u'\u0638', D, 0xE0, 0xE0, 0xE0, 0xE0},             // ظ
    {u'\u0639', D, 0xE1, 0xE2, 0xE4, 0xE3},             // ع
    {u'\u063A', D, 0xE5, 0xE6, 0xE8, 0xE7},             // غ
    {u'\u0641', D, 0xE9, 0xE9, 0xEA, 0xEA},             // ف
    {u'\u0642', D, 0xEB, 0xEB, 0xEC, 0xEC},             // ق
    {u'\u0643', D, 0xED, 0xED, 0xEE, 0xEE},             // ك
    {u'\u06AF', D, 0xEF, 0xEF, 0xF0, 0xF0},             // گ
    {u'\u0644', D, 0xF1, 0xF1, 0xF3, 0xF3},             // ل
    {u'\u0645', D, 0xF4, 0xF4, 0xF5, 0xF5},             // م
    {u'\u0646', D, 0xF6, 0xF6, 0xF7, 0xF7},             // ن
    {u'\u0648', R, 0xF8, 0xF8, 0xF8, 0xF8},             // و
    {u'\u0647', D, 0xF9, 0xF9, 0xFB, 0xFA},             // ه
    {u'\u064A', D, 0xFD, 0xFC, 0xFE, 0xFE},             // ي
}};

// Every form byte must read back as its own letter through the one table.
consteval bool formsAgreeWithTable()
{
    for (const Letter& letter : Letters)
        for (uchar form : {letter.isolated, letter.final, letter.initial, letter.medial})
            if (tableChar(form) != letter.ch)
                return false;
    return true;
}
static_assert(formsAgreeWithTable());

struct Fold
{
    char16_t from;
    char16_t to;
};

constexpr Fold Folds[] = {
    {u'\u0623', u'\u0627'}, {u'\u0625', u'\u0627'}, {u'\u0624', u'\u0648'}, {u'\u0629', u'\u0647'},
    {u'\u06BE', u'\u0647'}, {u'\u06C1', u'\u0647'}, {u'\u0649', u'\u064A'}, {u'\u06CC', u'\u064A'},
    {u'\u06D2', u'\u064A'}, {u'\u06A9', u'\u0643'}, {u'\u06BA', u'\u0646'}, {u'\u0679', u'\u062A'},
    {u'\u0688', u'\u062F'}, {u'\u0691', u'\u0631'}, {u'\u060C', u','},      {u'\u061F', u'?'},
    {u'\u061B', u';'},      {u'\u00AB', u'"'},      {u'\u00BB', u'"'},      {u'\u2018', u'\''},
    {u'\u2019', u'\''},     {u'\u201A', u','},      {u'\u201C', u'"'},      {u'\u201D', u'"'},
    {u'\u201E', u'"'},      {u'\u2013', u'-'},      {u'\u2014', u'-'},      {u'\u00D7', u'x'},
    {u'\u06C0', u'\u0647'}, {u'\u0671', u'\u0627'}, {u'\u066B', u'.'},      {u'\u066C', u','},
    {u'\u066A', u'%'},
};

constexpr char16_t Alef = u'\u0627';
constexpr char16_t Lam = u'\u0644';
constexpr char16_t Zwnj = u'\u200C';

// The Windows-1256 characters of the bytes B0-DF and FF, which the code page leaves to line drawing.
constexpr std::array<char16_t, 49> Windows1256Unmapped = {
    u'\u00B0', u'\u00B1', u'\u00B2', u'\u00B3', u'\u00B4', u'\u00B5', u'\u00B6', u'\u00B7', u'\u00B8', u'\u00B9',
    u'\u061B', u'\u00BB', u'\u00BC', u'\u00BD', u'\u00BE', u'\u061F', u'\u06C1', u'\u0621', u'\u0622', u'\u0623',
    u'\u0624', u'\u0625', u'\u0626', u'\u0627', u'\u0628', u'\u0629', u'\u062A', u'\u062B', u'\u062C', u'\u062D',
    u'\u062E', u'\u062F', u'\u0630', u'\u0631', u'\u0632', u'\u0633', u'\u0634', u'\u0635', u'\u0636', u'\u00D7',
    u'\u0637', u'\u0638', u'\u0639', u'\u063A', u'\u0640', u'\u0641', u'\u0642', u'\u0643', u'\u06D2',
};

const Letter* letterFor(char16_t c)
{
    const auto it = std::find_if(Letters.begin(), Letters.end(), [c](const Letter& l) { return l.ch == c; });
    return it == Letters.end() ? nullptr : &*it;
}

char16_t folded(char16_t c)
{
    for (const Fold& fold : Folds)
        if (fold.from == c)
            return fold.to;
    if (c >= u'\u06F0' && c <= u'\u06F9')
        return char16_t(u'0' + (c - u'\u06F0'));
    if (c >= u'\u0660' && c <= u'\u0669')
        return char16_t(u'0' + (c - u'\u0660'));
    return c;
}

char asciiByte(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return char(0x80 + (c - u'0'));
    if (c == u',')
        return char(0x8A);
    if (c == u'-')
        return char(0x8B);
    if (c == u'?')
        return char(0x8C);
    return char(c);
}

QByteArray asciiBytes(QStringView text)
{
    QByteArray bytes;
    for (QChar ch : text)
        bytes += asciiByte(ch.unicode());
    return bytes;
}

// Accented Latin letters and compatibility forms lose what the code page cannot show.
QByteArray plainLatin(QChar ch)
{
    if (ch == u'\u0152' || ch == u'\u0153')
        return asciiBytes(ch == u'\u0152' ? u"OE" : u"oe");
    QString plain;
    for (QChar part : QString(ch).normalized(QString::NormalizationForm_KD))
        if (part.category() != QChar::Mark_NonSpacing)
            plain += part;
    const bool ascii =
        !plain.isEmpty() && std::all_of(plain.begin(), plain.end(), [](QChar c) { return c.unicode() < 0x80; });
    return asciiBytes(ascii ? QStringView(plain) : QStringView(u" "));
}

// Shaped letter forms and ligatures stand for the letters they show; their decompositions carry no blanks
// worth keeping (the isolated vowel forms decompose to a blank and the mark).
bool isPresentationForm(char16_t c)
{
    return (c >= u'\uFB50' && c <= u'\uFDFF') || (c >= u'\uFE70' && c <= u'\uFEFE');
}

// One character of the text as the shaper sees it; what it writes other than a letter form stands in the items'
// byte store, from `at` on.
struct Item
{
    Joining joining = Joining::None;
    const Letter* letter = nullptr;
    int at = 0;
    int size = 0;
};

// A value's items and their bytes, on the stack for most values.
struct Items
{
    QVarLengthArray<Item, 128> list;
    QVarLengthArray<char, 64> bytes;

    void add(Joining joining, const Letter* letter, QByteArrayView written = {})
    {
        list.push_back({joining, letter, int(bytes.size()), int(written.size())});
        bytes.append(written.data(), written.size());
    }
    qsizetype size() const { return list.size(); }
    const Item& operator[](qsizetype i) const { return list[i]; }
};

// The letters of the Arabic block after folding, looked up once: most characters of a value are among them.
const std::array<const Letter*, 256>& arabicLetters()
{
    static const std::array<const Letter*, 256> letters = [] {
        std::array<const Letter*, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[i] = letterFor(folded(char16_t(0x0600 + i)));
        return table;
    }();
    return letters;
}

void addItem(char16_t original, Items& items)
{
    if (original < 0x80) {
        const char16_t c = folded(original);
        const char byte = asciiByte(c);
        items.add(Joining::None, nullptr, QByteArrayView(&byte, 1));
        return;
    }
    if (original >= 0x0600 && original < 0x0700) {
        if (const Letter* letter = arabicLetters()[original - 0x0600]) {
            items.add(letter->joining, letter);
            return;
        }
    }
    const char16_t c = folded(original);
    if (const Letter* letter = letterFor(c))
        return items.add(letter->joining, letter);
    if (c == u'\u0640' || c == u'\u200D')
        return items.add(Joining::Causing, nullptr);
    if (c == Zwnj || c == u'\u200B' || c == u'\uFEFF')
        return items.add(Joining::None, nullptr);
    if (QChar::category(c) == QChar::Mark_NonSpacing || c == u'\u200E' || c == u'\u200F' || c == u'\u061C' ||
        c == u'\u00AD')
        return items.add(Joining::Transparent, nullptr);
    if (c < 0x80) {
        const char byte = asciiByte(c);
        return items.add(Joining::None, nullptr, QByteArrayView(&byte, 1));
    }
    items.add(Joining::None, nullptr, plainLatin(QChar(c)));
}

qsizetype neighbour(const Items& items, qsizetype i, qsizetype step)
{
    for (i += step; i >= 0 && i < qsizetype(items.size()); i += step)
        if (items[i].joining != Joining::Transparent)
            return i;
    return -1;
}

// The shaped bytes in logical order, appended to out.
void shape(const Items& items, QByteArray& out)
{
    qsizetype consumed = -1;
    for (qsizetype i = 0; i < qsizetype(items.size()); ++i) {
        const Item& item = items[i];
        if (i == consumed)
            continue;
        if (!item.letter) {
            out.append(items.bytes.data() + item.at, item.size);
            continue;
        }
        const qsizetype prev = neighbour(items, i, -1);
        const qsizetype next = neighbour(items, i, 1);
        if (item.letter->ch == Lam && next >= 0 && items[next].letter && items[next].letter->ch == Alef) {
            out += char(LamAlef);
            consumed = next;
            continue;
        }
        const bool joinsRight = item.joining != Joining::None && prev >= 0 &&
                                (items[prev].joining == Joining::Dual || items[prev].joining == Joining::Causing);
        const bool joinsLeft = item.joining == Joining::Dual && next >= 0 &&
                               (items[next].joining == Joining::Dual || items[next].joining == Joining::Right ||
                                items[next].joining == Joining::Causing);
        const Letter& l = *item.letter;
        out += char(joinsRight ? (joinsLeft ? l.medial : l.final) : (joinsLeft ? l.initial : l.isolated));
    }
}

enum class Kind { ReadingOrder, Connector, RightToLeft };

// Latin letters and digits keep their reading order; signs and blanks between two of them go with them.
constexpr Kind kindOf(uchar b)
{
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && b <= 0x89))
        return Kind::ReadingOrder;
    if ((b >= 0x20 && b < 0x7F) || (b >= 0x8A && b <= 0x8C))
        return Kind::Connector;
    return Kind::RightToLeft;
}

constexpr char mirrored(char c)
{
    switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    case '<': return '>';
    case '>': return '<';
    default: return c;
    }
}

bool isBracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == '<' || c == '>';
}

// Whether the run holds a bracket of the given kind without its partner.
bool unpaired(QByteArrayView run, char bracket)
{
    // Reversed text: the closing bracket of a pair comes first.
    const char open = std::max(bracket, mirrored(bracket));
    const char close = mirrored(open);
    int depth = 0;
    bool stray = false;
    for (char c : run) {
        if (c == open)
            ++depth;
        else if (c == close && --depth < 0) {
            stray = true;
            depth = 0;
        }
    }
    return stray || depth > 0;
}

struct Run
{
    qsizetype begin, end;
};

// Latin letters and digits with the signs and blanks between them. A bracket touching a run goes with it when
// the run holds its partner, so "(021) 8812" keeps both brackets. The rule looks only at the bracket's kind, its
// side and the run, which a second pass sees alike (mirrored and on the other side where it was left out).
using Runs = QVarLengthArray<Run, 8>;

Runs readingOrderRuns(QByteArrayView text)
{
    Runs runs;
    qsizetype i = 0;
    while (i < text.size()) {
        if (kindOf(uchar(text[i])) != Kind::ReadingOrder) {
            ++i;
            continue;
        }
        Run run{i, i + 1};
        for (qsizetype k = i + 1; k < text.size(); ++k) {
            const Kind kind = kindOf(uchar(text[k]));
            if (kind == Kind::ReadingOrder)
                run.end = k + 1;
            else if (kind == Kind::RightToLeft)
                break;
        }
        const QByteArrayView inside(text.constData() + run.begin, run.end - run.begin);
        // In the reversed text a pair stands as ")...(": a run's left neighbour must open that way, its right close.
        const bool takeLeft = run.begin > 0 && isBracket(text[run.begin - 1]) &&
                              mirrored(text[run.begin - 1]) < text[run.begin - 1] &&
                              unpaired(inside, text[run.begin - 1]);
        const bool takeRight = run.end < text.size() && isBracket(text[run.end]) &&
                               mirrored(text[run.end]) > text[run.end] && unpaired(inside, text[run.end]);
        if (takeLeft)
            --run.begin;
        if (takeRight)
            ++run.end;
        runs.push_back(run);
        i = run.end;
    }
    return runs;
}

// Logical to visual order and back: the same steps undo themselves, because the runs are found from
// neighbouring bytes alone.
void reorder(char* text, qsizetype size)
{
    std::reverse(text, text + size);
    const Runs runs = readingOrderRuns(QByteArrayView(text, size));
    qsizetype at = 0;
    for (const Run& run : runs) {
        for (; at < run.begin; ++at)
            text[at] = mirrored(text[at]);
        std::reverse(text + run.begin, text + run.end);
        at = run.end;
    }
    for (; at < size; ++at)
        text[at] = mirrored(text[at]);
}

constexpr bool breaksWord(uchar b)
{
    return IsSpaceAfter(b) && b != Hamza;
}

bool joinableLetter(uchar b)
{
    return tableChar(b).has_value() && b >= 0x8D && b != Hamza;
}

} // namespace

QByteArray win2ira(QStringView text)
{
    QByteArray out;
    appendWin2ira(text, out);
    return out;
}

void appendWin2ira(QStringView text, QByteArray& out)
{
    Items items;
    for (QChar ch : text) {
        if (ch.isNull())
            break;
        if (isPresentationForm(ch.unicode())) {
            for (QChar part : QString(ch).normalized(QString::NormalizationForm_KD))
                if (part != u' ')
                    addItem(part.unicode(), items);
            continue;
        }
        addItem(ch.unicode(), items);
    }
    const qsizetype start = out.size();
    shape(items, out);
    reorder(out.data() + start, out.size() - start);
}

namespace {

// The character of every byte, found once.
constexpr std::array<char16_t, 256> Decoded = [] {
    std::array<char16_t, 256> chars{};
    for (uint b = 0; b < 0x100; ++b) {
        if (b < 0x80)
            chars[b] = char16_t(b);
        else if (const auto mapped = tableChar(uchar(b)))
            chars[b] = *mapped;
        else
            chars[b] = b == 0xFF ? Windows1256Unmapped.back() : Windows1256Unmapped[b - 0xB0];
    }
    return chars;
}();

// What a byte of the stored (visual) order gives when the text is decoded with a blank after each word end: the
// characters of its mirror image, the alef of lam-alef and the blank.
struct SpacedChars
{
    std::array<char16_t, DecodedPerByte> chars;
    uchar count;
};
constexpr std::array<SpacedChars, 256> SpacedVisual = [] {
    std::array<SpacedChars, 256> all{};
    for (uint stored = 0; stored < 0x100; ++stored) {
        const uchar b = uchar(mirrored(char(stored)));
        SpacedChars& spaced = all[stored];
        spaced.chars[spaced.count++] = Decoded[b];
        if (b == LamAlef)
            spaced.chars[spaced.count++] = Alef;
        if (IsSpaceAfter(b))
            spaced.chars[spaced.count++] = u' ';
    }
    return all;
}();

// What the decoding must know of a byte before it starts.
enum ByteTraits : uchar { KeepsReadingOrder = 1, IsBracket = 2 };
constexpr std::array<uchar, 256> Traits = [] {
    std::array<uchar, 256> traits{};
    for (uint b = 0; b < 0x100; ++b)
        traits[b] = uchar((kindOf(uchar(b)) == Kind::ReadingOrder ? KeepsReadingOrder : 0) |
                          (mirrored(char(b)) != char(b) ? IsBracket : 0));
    return traits;
}();

} // namespace

char16_t* ira2win(QByteArrayView text, DecodeMode mode, char16_t* out)
{
    const auto* const first = reinterpret_cast<const uchar*>(text.data());
    qsizetype size = 0;
    uchar traits = 0;
    for (; size < text.size() && first[size] != 0; ++size)
        traits |= Traits[first[size]];
    // Without brackets, the blank-after-word-end decoding is one walk backwards over the stored bytes: each byte
    // writes all its room and keeps what it gave; a run that keeps its reading order (Latin letters and digits with
    // the signs and blanks between them) is written forwards where the walk meets its last byte.
    if (!(traits & IsBracket) && mode == DecodeMode::SpaceAfterWordEnd) {
        const auto put = [&out](uchar b) {
            const SpacedChars& spaced = SpacedVisual[b];
            std::copy(spaced.chars.begin(), spaced.chars.end(), out);
            out += spaced.count;
        };
        for (qsizetype i = size - 1; i >= 0; --i) {
            if (!(Traits[first[i]] & KeepsReadingOrder)) {
                put(first[i]);
                continue;
            }
            qsizetype runBegin = i;
            for (qsizetype k = i - 1; k >= 0 && kindOf(first[k]) != Kind::RightToLeft; --k)
                if (Traits[first[k]] & KeepsReadingOrder)
                    runBegin = k;
            for (qsizetype k = runBegin; k <= i; ++k)
                put(first[k]);
            i = runBegin;
        }
        return out;
    }
    // Most values are a few words: their logical bytes stay on the stack.
    QVarLengthArray<uchar, 256> logical(size);
    if (!(traits & KeepsReadingOrder)) {
        for (qsizetype i = 0; i < size; ++i)
            logical[i] = uchar(mirrored(char(first[size - 1 - i])));
    } else {
        std::copy(first, first + size, logical.begin());
        reorder(reinterpret_cast<char*>(logical.data()), size);
    }
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = logical[i];
        *out++ = Decoded[b];
        if (b < 0x80)
            continue;
        if (b == LamAlef)
            *out++ = Alef;
        if (mode == DecodeMode::SpaceAfterWordEnd && IsSpaceAfter(b))
            *out++ = u' ';
        if (mode == DecodeMode::KeepShapes && breaksWord(b) && i + 1 < size && joinableLetter(logical[i + 1]))
            *out++ = Zwnj;
    }
    return out;
}

QString ira2win(QByteArrayView text, DecodeMode mode)
{
    QVarLengthArray<char16_t, 768> out(text.size() * DecodedPerByte);
    const char16_t* const end = ira2win(text, mode, out.data());
    return QString(reinterpret_cast<const QChar*>(out.constData()), end - out.constData());
}

} // namespace IranSystem
