#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The rows a list test stands on: workshop rows, people, list headers and list rows. A field left as QVariant() is
// not written, so the database gives it what it gives a column nobody names (and a table of the earlier edition,
// which lacks the newer columns, takes the same rows).
class ListBuilder
{
public:
    explicit ListBuilder(QSqlDatabase db)
        : m_db(std::move(db))
    {}

    struct Workshop
    {
        QVariant id{}, code{}, pym{}, name{}, employer{}, address{};
    };
    struct Person
    {
        QVariant id{}, bim{}, lname{}, fname{}, dname{}, idNo{}, idPlace{}, bdate{}, sex{}, nat{}, job{}, jobName{},
            natCode{};
    };
    // A header's totals, in the order the header editor shows them.
    struct Totals
    {
        QVariant persons{}, days{}, dailyWages{}, monthlyWages{}, benefits{}, subject{}, total{}, insuredShare{},
            employerShare{}, unemployment{}, hard{};
    };
    struct List
    {
        QVariant id{}, karId{};
        QVariant pym{}; // not given: the workshop row's own
        QVariant yy{}, mm{}, seq{};
        Totals totals{};
        QVariant disk{}, dskInc{}, spouse{};
    };
    // A row's amounts, in the order of its columns.
    struct Amounts
    {
        QVariant days{}, wage{}, totW{}, rMaz{}, totE{}, totM{}, totH{}, bimK{}, inc{}, spouse{}, incDD{};
    };
    struct Row
    {
        QVariant listId{}, perId{}, radif{};
        Amounts amounts{};
        QVariant jobCode{}, jobName{}, sdate{}, edate{}, pym{};
    };

    // Each returns the key of the row written: the one given, else the one the database numbered.
    qlonglong workshop(const Workshop& w);
    qlonglong person(const Person& p);
    qlonglong list(const List& l);
    void row(const Row& r);

private:
    // The first column is the table's key.
    qlonglong insert(const QString& table, const QList<std::pair<QString, QVariant>>& columns);

    QSqlDatabase m_db;
};
