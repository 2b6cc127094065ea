#include "reader/InsReaderEngine.h"

#include "platform/Windows1256.h"
#include "reader/TextForm.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// Decoded header positions: name, employer, address, diskette counter.
constexpr std::initializer_list<qsizetype> KarDecoded = {1, 2, 3, 8};
// Decoded row positions of the text form: first, last and father's name, place of issue, sex, nationality, job.
constexpr std::initializer_list<qsizetype> WorkDecoded = {5, 6, 7, 9, 11, 12, 13};

// The property each value of a row line fills (index into WorkValues).
constexpr std::array<qsizetype, InsReaderEngine::WorkTextValueCount> WorkTextProperty = {
    0, 1, 23, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24};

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
        // The text ends at its first NUL, as a decoded text does. The rows file is decoded a line at a time, so a
        // large file is never held twice.
        const QByteArrayView work = m_workBytes.view();
        m_workEnd = std::find(work.begin(), work.end(), '\0') - work.begin();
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
    while (const auto line = TextForm::nextLine(work, m_workPosition)) {
        const auto progress = int(double(m_workPosition) / double(m_workEnd) * 100);
        m_workValues =
            TextForm::splitValues(Windows1256::toText(*line), WorkTextValueCount, [](qsizetype) { return false; });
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

void InsReaderEngine::ConvertWorkTexts()
{
    if (!m_textForm) {
        ConvertWorkDbfTexts();
        return;
    }
    for (qsizetype position : WorkDecoded)
        if (position < m_workValues.size() && decodes(position, WorkDecoded))
            m_workValues[position] = TextForm::ConvertText(m_workValues[position]);
}

void InsReaderEngine::FireWorkRecord()
{
    try {
        ConvertWorkTexts();
        WorkValues values;
        if (m_textForm) {
            for (qsizetype i = 0; i < m_workValues.size(); ++i)
                values[WorkTextProperty[size_t(i)]] = m_workValues[i];
        } else {
            for (size_t property = 0; property < m_workFieldIndex.size(); ++property)
                if (const int index = m_workFieldIndex[property]; index >= 0 && index < m_workValues.size())
                    values[property] = m_workValues[index];
        }
        m_reader.workRecordRead(values);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory();
    }
    m_workValues.clear();
}

void InsReaderEngine::raiseOutOfMemory()
{
    m_reader.errorFound(ComError, OutOfMemoryText);
}
