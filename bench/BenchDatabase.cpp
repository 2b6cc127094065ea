/*
 * Builds the benchmarks' database by copying the delivered files and filling the working one
 * through plain SQLite, past the program's data layer. The copy is filled under a temporary name,
 * in one transaction: job codes and workshops, then employees with their identity rows, then
 * wages. Only a complete file gets its final name, which is how a later run knows it can reuse the
 * folder. The tables fit together through the loop number: employee i has Per_ID i, and the wage
 * rows use the same number.
 */
#include "bench/BenchDatabase.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace BenchDatabase {

namespace {
// This name appears in the folder only after a successful fill, so prepare can take its presence
// as proof of complete data.
const QString WorkingFile = u"Dozovuvidor2.db"_s;
const QString OldFile = u"Dozovuvidor.db"_s;
const QString PartialFile = u"Dozovuvidor2.db.part"_s;

// clang-format off
const char* const FirstNames[] = {"علي", "محمد", "حسن", "حسين", "رضا", "مهدي", "زهرا", "فاطمه", "مريم", "سارا",
                                  "امير", "پرويز", "ناصر", "ژاله", "خديجه", "معصومه", "بهرام", "يوسف", "قاسم",
                                  "منصور", "كيومرث", "نسرين", "طاهره", "عبدالله", "اكبر", "جواد", "ليلا", "مينا"};
// The texts use the Arabic yeh and kaf, and some last names hold a zero-width non-joiner. Adding,
// removing or moving an entry in these lists changes the generated rows, because pick chooses by
// position.
const char* const LastNames[] = {"محمدي", "حسيني", "احمدي", "رضايي", "كريمي", "موسوي", "جعفري", "قاسمي",
                                 "يزداني", "ضرابي", "رحيمي", "نصيري‌فر", "تقي‌پور", "علي‌پور", "ژيان", "لاهوتي",
                                 "خسروي", "كلانتري", "ثابت‌قدم", "قلي‌زاده", "موسوي‌نژاد", "صادقي", "اكبري",
                                 "كاظمي", "نوري", "شريفي", "باقري", "زماني", "ملكي", "فرهادي", "پاكزاد", "گلستاني"};
const char* const Streets[] = {"خيابان گلستان", "بزرگراه وليعصر", "خيابان جمهوري", "بلوار گلستان", "ميدان لاله",
                               "بلوار چمران", "ميدان صبا", "خيابان بهشتي", "بزرگراه شريعتي", "كوچه سعدي"};
const char* const Cities[] = {"تهران", "مشهد", "اصفهان", "شيراز", "تبريز", "كرج", "قم", "اهواز", "يزد", "ساري"};
// clang-format on

struct Database
{
    sqlite3* db = nullptr;
    // Closing a null handle does nothing, and a handle left by a failed open still has to be
    // closed. Each Insert must be finalized first, or sqlite3_close refuses; the fill functions
    // see to that by keeping theirs local.
    ~Database() { sqlite3_close(db); }
    bool exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
            return true;
        std::fprintf(stderr, "bench data: %s: %s\n", sql, error ? error : "");
        // SQLite allocated the message, so SQLite has to free it; a null pointer is accepted.
        sqlite3_free(error);
        return false;
    }
};

// One prepared insert, bound by position from a list of texts and numbers.
class Insert
{
public:
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Insert() { sqlite3_finalize(m_statement); }
    Insert& text(const QByteArray& value)
    {
        // Parameters count from 1, hence the increment before use. SQLite takes its own copy of
        // the bytes, because callers pass temporaries that are gone before run() steps the
        // statement.
        sqlite3_bind_text(m_statement, ++m_index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& text(const char* value) { return text(QByteArray(value)); }
    Insert& number(qint64 value)
    {
        sqlite3_bind_int64(m_statement, ++m_index, value);
        return *this;
    }
    bool run()
    {
        // The next row binds from the first parameter again. The reset below makes the statement
        // ready for new values but keeps the old bindings, so a row must bind every parameter or
        // it repeats the previous row's value.
        m_index = 0;
        const int step = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        if (step != SQLITE_DONE)
            std::fprintf(stderr, "bench data: %s\n", sqlite3_errmsg(sqlite3_db_handle(m_statement)));
        return step == SQLITE_DONE;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_index = 0;
};

// Fills up with zeros on the left and never cuts: 7 at width 6 gives 000007, while a number longer
// than the width stays whole.
QByteArray padded(qint64 number, int width)
{
    return QByteArray::number(number).rightJustified(width, '0');
}

// The array's length N is deduced, so a list can grow without a count to keep in step.
template <size_t N> const char* pick(const char* const (&list)[N], std::mt19937& random)
{
    return list[random() % N];
}

QByteArray address(std::mt19937& random)
{
    // The generator yields 32 bits, so the postcode is at most 4294967295; padding brings smaller
    // draws to ten digits.
    return QByteArray(pick(Cities, random)) + ", " + pick(Streets, random) + ", پلاك " +
           QByteArray::number(random() % 300) + ", كدپستي " + padded(random() % 10000000000LL, 10);
}

bool fillCodes(Database& d)
{
    // The delivered job codes go first, so that the table holds just 000001 to 008000, the range
    // from which fillEmployees draws.
    if (!d.exec("DELETE FROM Tab_Job"))
        return false;
    Insert job(d.db, "INSERT INTO Tab_Job (Job_Code, Job_Desc) VALUES (?, ?)");
    for (int i = 1; i <= JobCodes; ++i) {
        if (!job.text(padded(i, 6)).text(QByteArray("شغل شماره ") + QByteArray::number(i)).run())
            return false;
    }
    Insert workshop(d.db, "INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) "
                          "VALUES (?, '000', ?, ?, ?, '23')");
    // Each fill function has a generator with its own fixed seed, so a change in the draws of one
    // leaves the rows of the others as they were.
    std::mt19937 random(7);
    for (int i = 1; i <= Workshops; ++i) {
        const QByteArray name = QByteArray("كارگاه ") + pick(LastNames, random) + " " + QByteArray::number(i);
        const QByteArray manager = QByteArray(pick(FirstNames, random)) + " " + pick(LastNames, random);
        if (!workshop.text(padded(1000000000LL + i, 10)).text(name).text(manager).text(address(random)).run())
            return false;
    }
    return true;
}

bool fillEmployees(Database& d)
{
    Insert employee(d.db, "INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, "
                          "Per_IdNo, Per_NatCod, Per_BDate, Per_IdPl1, Per_Sex, Per_Nat, Per_Job, Per_JobName) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)");
    Insert identity(d.db, "INSERT INTO Support (risuID, risuLname, risuFname, risuDname, SexCode, NationCode, "
                          "risuBdate, risuIDno, risuSerial1, risuSerial2, risuIDcode, risuIDplc, BirthCityCode, "
                          "risuNatCode, risuADRS, risuADRSpost, risuADRStel, telCODE, CellPhoneNO, bornCountry, "
                          "emailADRS, Language1, otherLANG, AmountStudy, FieldStudy, CFFname1, CFLname1, CFFname2, "
                          "CFLname2, CFcell1, CFcell2, CFcityCode1, CFcityCode2, CFtel1, CFtel2, CFadrs1, CFadrs2, "
                          "Bim_pers) VALUES (?, ?, ?, ?, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0001', ?, "
                          "'1000', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::mt19937 random(11);
    for (int i = 1; i <= Employees; ++i) {
        // Ten digits, unique by i: employee 1 gets 0010000001 and employee 100,000 gets
        // 0010100000.
        const QByteArray bim = "00" + padded(10000000 + i, 8);
        const QByteArray pers = padded(i, 10);
        const QByteArray last = pick(LastNames, random);
        const QByteArray first = pick(FirstNames, random);
        const QByteArray father = pick(FirstNames, random);
        const QByteArray idNo = QByteArray::number(1 + random() % 99999);
        const QByteArray natCod = nationalCode(i).toUtf8();
        // Years run from 1330 to 1389 of the Persian calendar. Days stop at 29 because the last
        // month has no more in an ordinary year, so every drawn date exists.
        const QByteArray year = QByteArray::number(1330 + random() % 60);
        const QByteArray month = padded(1 + random() % 12, 2);
        const QByteArray day = padded(1 + random() % 29, 2);
        const QByteArray city = pick(Cities, random);
        const int sex = int(random() % 2);
        const int job = 1 + int(random() % JobCodes);
        const QByteArray cityCode = padded(1 + random() % 20, 4);
        // Values are bound by position, so these calls must keep the order of the column list. The
        // nationality is a literal in the SQL and takes no call.
        if (!employee.number(i)
                 .text(bim)
                 .text(pers)
                 .text(last)
                 .text(first)
                 .text(father)
                 .text(idNo)
                 .text(natCod)
                 .text(year + "/" + month + "/" + day)
                 .text(city)
                 .number(sex)
                 .text(padded(job, 6))
                 .text(QByteArray("شغل شماره ") + QByteArray::number(job))
                 .run())
            return false;
        const QByteArray cell = "0912" + padded(random() % 10000000, 7);
        // Repeats the employee's own values so that both rows describe one person, with the birth
        // date written without slashes (13700115 for 1370/01/15). The columns given as literals in
        // the SQL are skipped here. Of the second contact only the names are filled.
        if (!identity.text(bim)
                 .text(last)
                 .text(first)
                 .text(father)
                 .text(QByteArray::number(sex))
                 .text(year + month + day)
                 .text(idNo)
                 .text("الف")
                 .text(padded(random() % 1000000, 6))
                 .text(cityCode)
                 .text(city)
                 .text(cityCode)
                 .text(natCod)
                 .text(address(random))
                 .text(padded(random() % 10000000000LL, 10))
                 .text(padded(random() % 100000000, 8))
                 .text("021")
                 .text(cell)
                 .text("")
                 .text(padded(1 + random() % 9, 2))
                 .text(padded(1 + random() % 9, 4))
                 .text(pick(FirstNames, random))
                 .text(pick(LastNames, random))
                 .text(pick(FirstNames, random))
                 .text(pick(LastNames, random))
                 .text(cell)
                 .text("")
                 .text(cityCode)
                 .text("")
                 .text(padded(random() % 100000000, 8))
                 .text("")
                 .text(address(random))
                 .text("")
                 .text(pers)
                 .run())
            return false;
    }
    return true;
}

bool fillWages(Database& d)
{
    Insert wage(d.db, "INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (?, ?, ?, ?, ?)");
    std::mt19937 random(13);
    for (int i = 1; i <= Employees; ++i) {
        for (int w = 0; w < WagesPerEmployee; ++w) {
            // Counts back from month 12, so ten wages cover months 12 down to 03 of year 02. More
            // than twelve per employee would run past month 01.
            const int month = 12 - w;
            if (!wage.number(i)
                     .text("02")
                     .text(padded(month, 2))
                     .number(50000000 + random() % 100000000)
                     .number(random() % 10000000)
                     .run())
                return false;
        }
    }
    return true;
}

bool generate(const QString& path)
{
    Database d;
    if (sqlite3_open(path.toUtf8().constData(), &d.db) != SQLITE_OK)
        return false;
    return d.exec("PRAGMA journal_mode=OFF") && d.exec("PRAGMA synchronous=OFF") && d.exec("BEGIN") && fillCodes(d) &&
           fillEmployees(d) && fillWages(d) && d.exec("COMMIT") && d.exec("ANALYZE");
}
} // namespace

QString nationalCode(int seed)
{
    // The seed must not be negative. The remainder keeps the number between 100000000 and
    // 899999999, thus nine digits, and seeds below 800,000,000 give different codes.
    QString code = QString::number(100000000 + seed % 800000000).left(9);
    // The employee window's own rule for the tenth digit.
    int sum = 0;
    // Each digit is weighted by its place from the left. Seed 2 gives 100000002: 1×1 + 9×2 = 19,
    // remainder 8, so the code is 1000000028.
    for (int i = 1; i <= 9; ++i)
        sum += i * code.at(i - 1).digitValue();
    const int remainder = sum % 11;
    // A remainder of 10 is no single digit and becomes 1: seed 1 sums to 10 and gives 1000000011.
    return code + QString::number(remainder == 10 ? 1 : remainder);
}

bool prepare(const QString& folder, const QString& deliveredFolder)
{
    const QDir dir(folder);
    if (dir.exists(WorkingFile) && dir.exists(OldFile))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    // QFile::copy does not overwrite, so what an interrupted run left behind has to go first.
    QFile::remove(dir.filePath(PartialFile));
    QFile::remove(dir.filePath(OldFile));
    if (!QFile::copy(deliveredFolder + u'/' + WorkingFile, dir.filePath(PartialFile)) ||
        !QFile::copy(deliveredFolder + u'/' + OldFile, dir.filePath(OldFile))) {
        std::fprintf(stderr, "bench data: the delivered databases are not in %s\n", qPrintable(deliveredFolder));
        return false;
    }
    // A copy takes over its source's permissions, and a read-only delivered file would make the
    // fill fail.
    QFile::setPermissions(dir.filePath(PartialFile), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dir.filePath(OldFile), QFile::ReadOwner | QFile::WriteOwner);
    std::fprintf(stderr, "bench data: writing %d workshops, %d employees, %d wage rows into %s\n", Workshops, Employees,
                 Employees * WagesPerEmployee, qPrintable(folder));
    // generate has closed the database by the time it returns, so the file is renamed with no
    // handle open on it.
    return generate(dir.filePath(PartialFile)) && QFile::rename(dir.filePath(PartialFile), dir.filePath(WorkingFile));
}

} // namespace BenchDatabase
