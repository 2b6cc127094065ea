#pragma once

#include "reader/LoadedBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class DbfTable;

// A record as the engine read it: the text of each property of its record object (index = dispatch id - 1); a
// property the file gave no value stays null.
using KarValues = std::array<QString, 22>;
using WorkValues = std::array<QString, 26>;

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
    void ReadWorkDbfRecord(const DbfTable& table);
    bool decodes(qsizetype position, std::initializer_list<qsizetype> positions);
    void ConvertWorkTexts();
    void ConvertWorkDbfTexts();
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
    QStringList m_workValues;
    // dBASE form: the rows table's field index of each InsWorkFields property, -1 where it has no such field.
    std::array<int, std::tuple_size_v<WorkValues>> m_workFieldIndex{};
    // dBASE form: the rows fields holding Persian characters, by field index; decoding takes them from their
    // bytes, so ReadWorkDbfRecord leaves their values empty while the decoding switch is on.
    std::vector<bool> m_decodedCharacterFields;
    // dBASE form: the rows table while a read stands on its records.
    const DbfTable* m_rows = nullptr;
    bool m_textForm = true;
};
