#pragma once

#include "core/ClsRunSql.h"
#include "core/Recordset.h"
#include "core/SqlDialect.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <optional>

class QLineEdit;
class clsConnection;

// Persian dates (texts "YYYY/MM/DD"), typing filters for date and time inputs, clock-time arithmetic and the
// database's own date and time. Every calendar member goes through PersianCalendar, so they all agree.
// Members that have no value for their input return an empty text or std::nullopt.
class clsTime
{
public:
    clsTime() = default;
    clsTime(const clsTime&) = delete;
    clsTime& operator=(const clsTime&) = delete;

    QString ConvertMToSh(const QDate& datDate) const;
    QString ConvertMToSh(const QString& datDate) const;
    QString ShWeekDay(int bytWeek) const;
    QString ShMonth(const QString& strMonth) const;
    std::optional<int> FirstDayOfMonth(const QString& strDate) const;
    std::optional<int> LastDayOfBeforeMonth(const QString& strDate) const;
    std::optional<int> LastDayOfMonth(const QString& strDate) const;
    int NextYear(int intYear) const { return intYear + 1; }
    QString NextMonth(const QString& strMonth) const;
    QString PrevMonth(const QString& strMonth) const;
    int PrevYear(int intYear) const { return intYear - 1; }
    QString ConvertShToM(const QString& datDate) const;
    bool IsKabise(int intYear) const;

    // Key filters for an input's key-press handler: a dropped key comes back as 0, after a beep.
    // The date input may carry a "FixYear" property; empty when the clerk types the year.
    void ChkValueDate(const QLineEdit& objCheck, int& KeyAscii) const;
    QString DLToF(const QString& dat_date) const;
    void ChkValueTime(const QLineEdit& objCheck, bool bln24, int& KeyAscii, int intMaxlen = 0) const;

    // Clock times "H:MM", "-H:MM", hours and tenths "8.5", hours and minutes "8.05", or bare hours "9".
    QString TimeDiff(const QString& Time1, const QString& Time2) const;
    QString TimeAdd(const QString& Time1, const QString& Time2) const;
    int TimeCompare(const QString& Time1, const QString& Time2) const;

    // Empty when the runner could not read them; the runner reports why.
    QString GetDate();
    QString GetTime();

    clsConnection* ConnectionName() const;
    void setConnectionName(clsConnection* vData);

private:
    SqlDialect::Engine engine() const;
    QString NumberToWords(int value) const;

    ClsRunSql m_runner;
    Recordset m_rs;
    QPointer<clsConnection> m_connection;
};

// The shared instance, made on first use.
clsTime& GlobalTime();

// The print actions still set NowruzSuffix (mdlMain) before calling this; the calendar no longer needs a
// 20 March anchor, so the value does not change the result.
QString ShamsiYMD(QDate d);

// Eight digits "YYYYMMDD", as dates are stored, written "YYYY/MM/DD" as a reader reads them; any other text as it
// stands.
QString SlashedDate(const QString& text);

// The reading of a date text that ConvertMToSh accepts: year, month and day separated by "/" or "-".
QDate ReadDateText(const QString& text);
