#pragma once

#include "reader/LoadedBytes.h"
#include "reader/Vizaradar.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class DbfTable;

// What the engine needs of its reader: the decoding switch, read anew for every value, and the four events.
class ReaderEvents
{
public:
    virtual LONG isIranSystem() = 0;
    virtual void onKarRecordRead(IDispatch* record) = 0;
    virtual void onWorkRecordRead(IDispatch* record) = 0;
    virtual void onProgress(INT position) = 0;
    virtual void onError(INT code, const QString& description) = 0;

protected:
    ~ReaderEvents() = default;
};

// Reads one pair of list files for a reader: loads both files whole at once; each read turns every record into a
// new record object and raises its event. The text form goes on from where the last read stopped; the dBASE form
// reads the tables anew each time.
class InsReaderEngine
{
public:
    static constexpr INT FileError = 501;
    static constexpr INT ComError = 502;
    static constexpr qsizetype KarValueCount = 22;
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
    void raiseComError(HRESULT code);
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
    QString m_workText;
    qsizetype m_karPosition = 0;
    qsizetype m_workPosition = 0;
    QStringList m_karValues;
    QStringList m_workValues;
    // dBASE form: the rows table's field index of each InsWorkFields property, -1 where it has no such field.
    std::array<int, 26> m_workFieldIndex{};
    // dBASE form: the rows fields holding Persian characters, by field index; decoding takes them from their
    // bytes, so ReadWorkDbfRecord leaves their values empty while the decoding switch is on.
    std::vector<bool> m_decodedCharacterFields;
    // dBASE form: the rows table while a read stands on its records.
    const DbfTable* m_rows = nullptr;
    bool m_textForm = true;
};

// The text of a 502 error: status code, its meaning, source and description.
QString comErrorText(HRESULT code, const QString& source, const QString& description);
