#pragma once

#include "reader/LoadedBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <array>

class DbfTable;

// A record as the engine read it: the text of each property of its record object (index = dispatch id - 1); a
// property the file gave no value stays null. A row's texts are views of the engine's own characters, which hold
// while its event runs: a row is decoded once, into the one buffer every row reuses.
using KarValues = std::array<QString, 22>;
using WorkValues = std::array<QStringView, 26>;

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
    // A property's text, as the characters of its bytes or decoded from Iran System, or as it stands.
    void placeBytes(size_t property, QByteArrayView bytes, bool decoded);
    void placeText(size_t property, QStringView text);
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
    // The row being delivered: its characters, where each property's text lies among them (none: null), and the
    // views its event is given.
    struct Placed
    {
        qsizetype offset = 0;
        qsizetype size = -1;
    };
    QVarLengthArray<char16_t, 1024> m_rowText;
    std::array<Placed, std::tuple_size_v<WorkValues>> m_placed;
    WorkValues m_work;
    // dBASE form: the rows table's field index of each InsWorkFields property, -1 where it has no such field.
    std::array<int, std::tuple_size_v<WorkValues>> m_workFieldIndex{};
    // dBASE form: the rows table while a read stands on its records.
    const DbfTable* m_rows = nullptr;
    bool m_textForm = true;
};
