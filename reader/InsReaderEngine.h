#pragma once

#include "platform/IranSystem.h"
#include "platform/Windows1256.h"
#include "reader/LoadedBytes.h"
#include "reader/TextForm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

class DbfTable;

// A value of a row as its file holds it, turned into text only by the record it fills, straight into that record's
// own characters: its bytes, and whether they stand for the code page's characters or for Iran System text to
// decode. A property the file gave no value has none and stays null.
class RowValue
{
public:
    enum class Form : uchar { None, CodePage, IranSystem };

    RowValue() = default;
    RowValue(QByteArrayView bytes, Form form)
        : m_bytes(bytes)
        , m_form(form)
    {}
    bool isNull() const { return m_form == Form::None; }
    // The most characters the value can decode to.
    qsizetype mostChars() const
    {
        return m_form == Form::IranSystem ? m_bytes.size() * IranSystem::DecodedPerByte : m_bytes.size();
    }
    // The characters, written from out on (room for mostChars()); the end of what was written.
    char16_t* decode(char16_t* out) const
    {
        return m_form == Form::IranSystem ? IranSystem::ira2win(m_bytes, IranSystem::DecodeMode::SpaceAfterWordEnd, out)
                                          : Windows1256::toChars(m_bytes, out);
    }
    // The leading integer of the characters.
    qint64 leadingInteger() const
    {
        return m_form == Form::IranSystem ? decodedInteger() : TextForm::leadingInteger(m_bytes);
    }

private:
    qint64 decodedInteger() const;

    // A value of no form has no bytes.
    QByteArrayView m_bytes;
    Form m_form = Form::None;
};

// A record as the engine read it: the text of each property of its record object (index = dispatch id - 1). The
// header's texts are its own; a row's values are views of the engine's bytes, which hold while its event runs.
using KarValues = std::array<QString, 22>;
using WorkValues = std::array<RowValue, 26>;

// What the engine needs of its reader: the decoding switch, read anew for every value, and the four events.
class ReaderEvents
{
public:
    // True when the texts are left as the files hold them, false when they are decoded from Iran System.
    virtual bool isIranSystem() = 0;
    virtual void karRecordRead(const KarValues& values) = 0;
    virtual void workRecordRead(const WorkValues& values) = 0;
    virtual void progressed(int position) = 0;
    virtual void errorFound(int code, const QString& description) = 0;

protected:
    ~ReaderEvents() = default;
};

// Reads one pair of list files for a reader: loads both files whole at once; each read hands every record's values
// to its event. The text form goes on from where the last read stopped; the dBASE form reads the tables anew each
// time.
class InsReaderEngine
{
public:
    static constexpr int FileError = 501;
    // A record that found no memory; the text says so as the component's error report does.
    static constexpr int ComError = 502;
    static constexpr qsizetype KarValueCount = std::tuple_size_v<KarValues>;
    static constexpr qsizetype WorkTextValueCount = 25;

    explicit InsReaderEngine(ReaderEvents& reader);

    // Both files, the rows file first; false (after OnError 501) when one cannot be read.
    bool LoadFiles(const QString& karFile, const QString& workFile);
    // The loaded texts straight from bytes, for the fuzz targets.
    void loadTexts(QByteArrayView kar, QByteArrayView work);
    void setTextForm(bool text) { m_textForm = text; }
    bool ReadRecords();

private:
    bool ReadText();
    bool ReadDbf();
    bool ReadKarDbf();
    void LoadFieldNames(const DbfTable& table);
    bool decodes(qsizetype position, std::initializer_list<qsizetype> positions);
    void PlaceLineValues();
    void PlaceDbfValues();
    // A property's value, as the characters of its bytes or decoded from Iran System.
    void place(size_t property, QByteArrayView bytes, bool decoded);
    void FireKarRecord();
    void FireWorkRecord();
    void raiseOutOfMemory();
    bool readFile(const QString& name, LoadedBytes& bytes);

    ReaderEvents& m_reader;
    QString m_karFile;
    QString m_workFile;
    // The files' bytes as loaded; the text form turns them into text at its first read (the dBASE form never needs
    // them as text).
    LoadedBytes m_karBytes;
    LoadedBytes m_workBytes;
    bool m_textsMade = false;
    QString m_karText;
    qsizetype m_workEnd = 0;
    qsizetype m_karPosition = 0;
    qsizetype m_workPosition = 0;
    QStringList m_karValues;
    // Text form: the values of the rows line being read, as its bytes.
    std::array<QByteArrayView, WorkTextValueCount> m_lineValues;
    qsizetype m_lineValueCount = 0;
    // The row being delivered.
    WorkValues m_work;
    // dBASE form: the digits of the row's numbers that were not yet their own text, as ASCII.
    std::array<QByteArray, std::tuple_size_v<WorkValues>> m_numberTexts;
    // dBASE form: the rows table's field index of each InsWorkFields property, -1 where it has no such field.
    std::array<int, std::tuple_size_v<WorkValues>> m_workFieldIndex{};
    // dBASE form: whether that field is a number.
    std::array<bool, std::tuple_size_v<WorkValues>> m_workFieldIsNumber{};
    // dBASE form: the rows table while a read stands on its records.
    const DbfTable* m_rows = nullptr;
    bool m_textForm = true;
};
