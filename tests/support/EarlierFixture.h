#pragma once

#include "tests/support/WindowTest.h"

#include <QVariant>

// The earlier edition on its own database: its switches, the program's shared connection on the old-structure
// database, and builders for a workshop, its lists, people and rows.
class EarlierFixture : public WindowTest
{
protected:
    void SetUp() override;

    void workshop(int karId, const QString& code, const QString& name,
                  const QString& employer = QStringLiteral("رضا كريمي"),
                  const QString& address = QStringLiteral("تهران"));
    void list(int id, int karId, const QString& yy, const QString& mm, const QString& seq);
    struct Person
    {
        QString bim, lname, fname;
        QVariant sex = 1, nat = 1;
        QString dname = QStringLiteral("حسن"), idNo = QStringLiteral("123"), idPlace = QStringLiteral("تهران"),
                bdate = QStringLiteral("1360/01/01");
        QString job = QStringLiteral("001"), jobName = QStringLiteral("كارگر");
    };
    void person(int perId, const Person& p);
    // A person as most tests want one: a man of Iran with his names, the rest the fixture's own.
    static Person named(const QString& bim, const QString& lname, const QString& fname);
    // Days, daily wage, monthly wage, benefits, further payments, subject amount, total and insured share.
    void row(int listId, int perId, int radif,
             const ListBuilder::Amounts& amounts = {30, 100, 3000, 10, QVariant(), 3010, 3010, 211},
             const QString& sdate = {}, const QString& edate = {});
};
