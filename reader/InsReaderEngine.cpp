#include "reader/InsReaderEngine.h"

#include "reader/TextForm.h"

#include <QFile>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// Decoded header positions: name, employer, address, diskette counter.
constexpr std::initializer_list<qsizetype> KarDecoded = {1, 2, 3, 8};
// Decoded row positions of the text form: first, last and father's name, place of issue, sex, nationality, job.
constexpr std::array<bool, InsReaderEngine::WorkTextValueCount> WorkDecoded = [] {
    std::array<bool, InsReaderEngine::WorkTextValueCount> decoded{};
    for (size_t position : {5, 6, 7, 9, 11, 12, 13})
        decoded[position] = true;
    return decoded;
}();

// The property each value of a row line fills (index into WorkValues), and the one no value fills.
constexpr std::array<size_t, InsReaderEngine::WorkTextValueCount> WorkTextProperty = {
    0, 1, 23, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24};
constexpr size_t WorkTextUnfilled = 25;

// The 502 error for memory not found, as the component's error report words it: status code, its meaning, source
// and description.
const QString OutOfMemoryText = u"Error  8007000e\n\tCode meaning = Not enough memory to complete this operation.\n"
                                "\tSource = \n\tDescription = \n"_s;

} // namespace

InsReaderEngine::InsReaderEngine(ReaderEvents& reader)
    : m_reader(reader)
{}

bool InsReaderEngine::readFile(const QString& name, LoadedBytes& bytes)
{
    if (name.isEmpty()) {
        m_reader.errorFound(FileError, name + u": No file name specified"_s);
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        m_reader.errorFound(FileError, name + u": "_s + file.errorString());
        return false;
    }
    try {
        bytes = LoadedBytes::readAll(file);
    } catch (const std::bad_alloc&) {
        bytes.clear();
    }
    return true;
}

bool InsReaderEngine::LoadFiles(const QString& karFile, const QString& workFile)
{
    m_karFile = karFile;
    m_workFile = workFile;
    return readFile(workFile, m_workBytes) && readFile(karFile, m_karBytes);
}

void InsReaderEngine::loadTexts(QByteArrayView kar, QByteArrayView work)
{
    m_karBytes = LoadedBytes(kar);
    m_workBytes = LoadedBytes(work);
}

bool InsReaderEngine::ReadRecords()
{
    return m_textForm ? ReadText() : ReadDbf();
}

bool InsReaderEngine::decodes(qsizetype position, std::initializer_list<qsizetype> positions)
{
    return std::find(positions.begin(), positions.end(), position) != positions.end() && !m_reader.isIranSystem();
}

bool InsReaderEngine::ReadText()
{
    if (!m_textsMade) {
        m_textsMade = true;
        // The text ends at its first NUL, as a decoded text does. The rows file is decoded a row at a time into
        // one buffer that every row reuses, so a large file is never held twice.
        const QByteArrayView work = m_workBytes.view();
        // An empty file has no bytes to search (and may have no buffer at all).
        const void* const nul = work.isEmpty() ? nullptr : std::memchr(work.data(), '\0', size_t(work.size()));
        m_workEnd = nul ? static_cast<const char*>(nul) - work.data() : work.size();
        m_karText = Windows1256::toText(m_karBytes.view());
        m_karBytes.clear();
    }
    // Only the first line of the header text is ever taken: one header record per pair.
    const auto karLine = TextForm::nextLine(QStringView(m_karText), m_karPosition);
    if (!karLine)
        return true;
    m_karValues =
        TextForm::splitValues(*karLine, KarValueCount, [this](qsizetype index) { return decodes(index, KarDecoded); });
    FireKarRecord();
    const QByteArrayView work = m_workBytes.view().first(m_workEnd);
    while (const auto count = TextForm::nextLineValues(work, m_workPosition, m_lineValues)) {
        const auto progress = int(double(m_workPosition) / double(m_workEnd) * 100);
        m_lineValueCount = *count;
        // The values are decoded after the progress event, whose handler may turn the decoding switch.
        m_reader.progressed(progress);
        FireWorkRecord();
    }
    m_workBytes.clear();
    m_workEnd = 0;
    return true;
}

void InsReaderEngine::FireKarRecord()
{
    // The reader's record object is made inside the event: memory it does not find is reported as the engine's.
    try {
        KarValues values;
        for (qsizetype i = 0; i < std::min(m_karValues.size(), KarValueCount); ++i)
            values[size_t(i)] = m_karValues[i];
        m_reader.karRecordRead(values);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory();
    }
}

void InsReaderEngine::PlaceLineValues()
{
    // No handler runs while a row is placed: the decoding switch holds for all its values.
    const bool decoding = !m_reader.isIranSystem();
    for (size_t i = 0; i < size_t(m_lineValueCount); ++i)
        place(WorkTextProperty[i], m_lineValues[i], decoding && WorkDecoded[i]);
    // The properties of the positions the line lacks have no value, nor has the one no position fills.
    for (size_t i = size_t(m_lineValueCount); i < WorkTextProperty.size(); ++i)
        m_work[WorkTextProperty[i]] = {};
    m_work[WorkTextUnfilled] = {};
}

void InsReaderEngine::place(size_t property, QByteArrayView bytes, bool decoded)
{
    m_work[property] = RowValue(bytes, decoded ? RowValue::Form::IranSystem : RowValue::Form::CodePage);
}

void InsReaderEngine::FireWorkRecord()
{
    try {
        if (m_textForm) {
            PlaceLineValues();
        } else {
            m_work.fill({});
            PlaceDbfValues();
        }
        m_reader.workRecordRead(m_work);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory();
    }
}

void InsReaderEngine::raiseOutOfMemory()
{
    m_reader.errorFound(ComError, OutOfMemoryText);
}

qint64 RowValue::decodedInteger() const
{
    QVarLengthArray<char16_t, 256> chars(mostChars());
    const char16_t* const end = decode(chars.data());
    return TextForm::leadingInteger(QStringView(chars.constData(), end - chars.constData()));
}
