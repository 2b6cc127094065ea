// The data layer on the server against libpq doing the same work in the same run, and the server's figures against
// the file's: a 100,000-row recordset load, 100,000 inserts in one transaction, a list's export and the employee
// window's save. The server is a private cluster of its own (scripts/test-cluster.sh), reached over its Unix
// socket, unless VELMORA_PG_HOST and VELMORA_PG_PORT name one; the office's data is moved onto it as an office
// moves its file. Goals, 1.5x each: the load, the inserts and a save's statements against libpq; the export and
// the window's save, whose own work is no database's, against the same on the file (their libpq figures inform).
#include "bench/BenchContext.h"
#include "controls/VGrid.h"
#include "core/ColumnSize.h"
#include "core/RecordsetModel.h"
#include "core/Transaction.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/ListKey.h"
#include "core/ServerSchema.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "export/CheckListTotals.h"
#include "export/DisketteFiles.h"
#include "masterdata/EmployeeRecord.h"
#include "masterdata/frmBim_Spec.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The same text goes to libpq, to the server through the data layer and to the file, so it has to
// stay valid in both SQL dialects.
const char* const EmployeeList = "SELECT * FROM listBIms_specSuport ORDER BY 3,4";
constexpr int Inserts = 100000;
const char* const InsertWage =
    "INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES ($1, $2, $3, $4, $5)";
// The inserts all carry the year '99', and this removes every row of that year, whoever wrote it.
const char* const DropInserted = "DELETE FROM Bim_Wage WHERE Per_YY = '99'";
constexpr int Saves = 10;

// Runs through the ids 1 to 100,000 and begins again: 0 gives 1, 99,999 gives 100,000 and 100,000
// gives 1.
int employeeOf(int i)
{
    return 1 + i % 100000;
}
// Moves on one month each time employeeOf begins again, so employee and month together don't
// repeat: 99,999 gives "01" and 100,000 gives "02". With Inserts at 100,000 the month stays "01".
QByteArray monthOf(int i)
{
    return QByteArray::number(1 + i / 100000).rightJustified(2, '0');
}

// The cluster the bench started, ended with the bench; or the one the environment names, left as it is.
class Cluster
{
public:
    // The environment's server is taken only when both host and port are set; with one alone the
    // script runs and its output lines replace them. m_folder is filled from the script's output
    // only, and the destructor goes by it when it decides whether to stop anything.
    Cluster()
    {
        m_host = qEnvironmentVariable("VELMORA_PG_HOST");
        m_port = qEnvironmentVariable("VELMORA_PG_PORT");
        m_user = qEnvironmentVariable("VELMORA_PG_USER", u"velmora"_s);
        if (!m_host.isEmpty() && !m_port.isEmpty())
            return;
        QProcess start;
        start.start(u"bash"_s, {QStringLiteral(VELMORA_SOURCE_DIR) + u"/scripts/test-cluster.sh"_s, u"start"_s});
        start.waitForFinished(120000);
        const QString error = QString::fromUtf8(start.readAllStandardError()).trimmed();
        // The script answers in NAME=value lines, in any order, and other lines are passed over.
        // section from 1 keeps all that follows the first "=", so a value may hold that sign
        // itself.
        for (const QString& line : QString::fromUtf8(start.readAllStandardOutput()).split(u'\n')) {
            const QString value = line.section(u'=', 1);
            if (line.startsWith(u"VELMORA_PG_HOST="_s))
                m_host = value;
            else if (line.startsWith(u"VELMORA_PG_PORT="_s))
                m_port = value;
            else if (line.startsWith(u"VELMORA_PG_DIR="_s))
                m_folder = value;
        }
        // On failure the first line of the script's error output becomes the reason, and clearing
        // the host makes available() false. A folder already reported is kept, so the destructor
        // still stops what was begun.
        if (start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0 || m_host.isEmpty()) {
            m_missing = error.isEmpty() ? u"the cluster did not start"_s : error.section(u'\n', 0, 0);
            m_host.clear();
        }
    }
    ~Cluster()
    {
        if (!m_folder.isEmpty())
            QProcess::execute(
                u"bash"_s, {QStringLiteral(VELMORA_SOURCE_DIR) + u"/scripts/test-cluster.sh"_s, u"stop"_s, m_folder});
    }
    // A copy would stop the same cluster a second time.
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    bool available() const { return !m_host.isEmpty(); }
    QString missing() const { return m_missing; }
    QString address() const { return m_host + u':' + m_port; }
    QString user() const { return m_user; }
    // The four-text arg() fills all the places in one pass, so a "%1" inside a value would not be
    // replaced again.
    QByteArray conninfo(const QString& database) const
    {
        return u"host='%1' port=%2 user='%3' dbname='%4'"_s.arg(m_host, m_port, m_user, database).toUtf8();
    }

private:
    QString m_host;
    QString m_port;
    QString m_user;
    QString m_folder;
    QString m_missing;
};

// The floor's own connection: libpq and nothing else.
class Bare
{
public:
    explicit Bare(const QByteArray& conninfo)
        : m_conn(PQconnectdb(conninfo.constData()))
    {
        // libpq's message brings its own line end, so the format has none.
        if (PQstatus(m_conn) != CONNECTION_OK)
            std::fprintf(stderr, "server bench: %s", PQerrorMessage(m_conn));
    }
    // Called for a failed connection too, since libpq gives an object to be freed either way.
    ~Bare() { PQfinish(m_conn); }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    PGconn* conn() const { return m_conn; }
    bool exec(const char* sql)
    {
        // Takes statements with rows as well as those without; the rows are dropped unread. The
        // error is printed here, so callers may pass over the returned bool.
        PGresult* result = PQexec(m_conn, sql);
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        if (!done)
            std::fprintf(stderr, "server bench: %s: %s", sql, PQerrorMessage(m_conn));
        PQclear(result);
        return done;
    }
    bool prepare(const char* name, const char* sql)
    {
        // No parameter types are given, so the server works them out from the statement.
        PGresult* result = PQprepare(m_conn, name, sql, 0, nullptr);
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!done)
            std::fprintf(stderr, "server bench: %s: %s", sql, PQerrorMessage(m_conn));
        PQclear(result);
        return done;
    }
    // Runs a prepared statement with text values; every cell of its rows is read, as a reader would. The bytes
    // read.
    qint64 run(const char* name, std::initializer_list<QByteArray> values)
    {
        // Room for 64 values with no check, so a longer list must not be passed; the wage insert
        // passes five. The pointers borrow from the caller's list, which lives until the call
        // returns.
        const char* pointers[64];
        int lengths[64];
        int n = 0;
        for (const QByteArray& value : values) {
            pointers[n] = value.constData();
            lengths[n++] = int(value.size());
        }
        // With no formats given every value goes as text, which libpq reads up to its NUL, and the
        // results come back as text too.
        PGresult* result = PQexecPrepared(m_conn, name, n, pointers, lengths, nullptr, 0);
        const qint64 bytes = touch(result);
        PQclear(result);
        return bytes;
    }
    // Every cell of a whole result read as a reader would, the floor of a recordset load; the bytes.
    static qint64 touch(const PGresult* result)
    {
        // Looking at the first byte makes sure the cell's memory is really visited. A row of "ab",
        // an empty text and a NULL adds 3, 0 and nothing. A failed result has no rows and gives 0.
        qint64 bytes = 0;
        const int rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (!PQgetisnull(result, r, c))
                    bytes += PQgetlength(result, r, c) + (PQgetvalue(result, r, c)[0] != 0);
            }
        }
        return bytes;
    }

private:
    PGconn* m_conn;
};

// A clerk's settings naming the server database, user and empty password protected, as the settings command
// writes them.
void configureClerk(const Cluster& cluster, const QString& database)
{
    // These settings are the program's current ones, so they stay changed after the bench's server
    // part is done.
    Settings& settings = *AppContext::current().settings;
    DataProtection& protection = *AppContext::current().protection;
    settings.setText(u"Server"_s, u"Provider"_s, QString::number(clsConnection::SqlServer));
    settings.setText(u"Server"_s, u"DatabaseName"_s, database);
    settings.setText(u"Server"_s, u"ServerName"_s, cluster.address());
    // If protecting fails an empty text is stored, and the plain user name is never written in its
    // place.
    settings.setText(u"Server"_s, u"ServerUser"_s, protection.protect(cluster.user()).value_or(QString()));
    settings.setText(u"Server"_s, u"ServerPassword"_s, protection.protect(QString()).value_or(QString()));
}

// No address is set here: it stands in the settings that configureClerk writes, which ServerBench
// calls first.
bool pointAtServer(clsConnection& connection, const QString& database)
{
    connection.setProvider(clsConnection::SqlServer);
    connection.setDatabaseName(database);
    return connection.ConnectMeToDB();
}

std::vector<QStringList> rowTexts(Bare& bare, double id)
{
    // Written with no decimals, since the default form turns an id such as 1234567 into
    // "1.23457e+06".
    const QByteArray key = QByteArray::number(id, 'f', 0);
    const char* value = key.constData();
    // Every "?" becomes the same $1, which fits only while the statement takes the list's id and
    // nothing else.
    PGresult* result = PQexecParams(bare.conn(), QByteArray(ExportRowsSql).replace('?', "$1").constData(), 1, nullptr,
                                    &value, nullptr, nullptr, 0);
    std::vector<QStringList> texts;
    for (int r = 0; r < PQntuples(result); ++r) {
        QStringList row;
        // A NULL comes back from libpq as an empty text and is not told apart from one here.
        for (int c = 0; c < PQnfields(result); ++c)
            row << QString::fromUtf8(PQgetvalue(result, r, c), PQgetlength(result, r, c));
        texts.push_back(std::move(row));
    }
    PQclear(result);
    return texts;
}

// The same values as libpq's floor sends, row for row, so the two differ only in the way they go.
// Row 0 is employee 1, year 99, month 01, wage 50,000,000.
void insertsThroughIdu(clsConnection& connection)
{
    ClsRunSql runner;
    runner.setCnn(&connection);
    const QString sql = u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (?, ?, ?, ?, ?)"_s;
    connection.BeginTrans();
    for (int i = 0; i < Inserts; ++i)
        runner.IDU(sql, {employeeOf(i), u"99"_s, QString::fromLatin1(monthOf(i)), 50000000 + i, i});
    connection.CommitTrans();
}

void dataLayer(BenchContext& bench, Bare& bare, clsConnection& server, clsConnection& file)
{
    ClsRunSql onServer, onFile;
    onServer.setCnn(&server);
    onFile.setCnn(&file);
    // The three bodies are libpq's floor, the server through the data layer and the file through
    // the data layer, in that order. Both recordsets are made inside their bodies, so freeing the
    // rows is timed as PQclear is for the floor.
    bench.results.timeWithFile(
        u"server: employee list, 100,000-row recordset"_s, 1.5, bench.rounds,
        [&] {
            PGresult* result = PQexec(bare.conn(), EmployeeList);
            Bare::touch(result);
            PQclear(result);
        },
        [&] {
            Recordset rs;
            onServer.RunMySql(rs, QString::fromUtf8(EmployeeList));
        },
        [&] {
            Recordset rs;
            onFile.RunMySql(rs, QString::fromUtf8(EmployeeList));
        });

    // Prepared once and outside the timed bodies, so the floor pays only for running it.
    bare.prepare("insert_wage", InsertWage);
    bench.results.timeWithFile(
        u"server: 100,000 inserts in one transaction"_s, 1.5, qMin(bench.rounds, 5),
        [&] {
            bare.exec("BEGIN");
            for (int i = 0; i < Inserts; ++i) {
                bare.run("insert_wage", {QByteArray::number(employeeOf(i)), "99", monthOf(i),
                                         QByteArray::number(50000000 + i), QByteArray::number(i)});
            }
            bare.exec("COMMIT");
        },
        [&] { insertsThroughIdu(server); }, [&] { insertsThroughIdu(file); },
        [&] {
            // Clears both databases, since the floor and the data layer write the same employees
            // and months into the one server table.
            bare.exec(DropInserted);
            sqlite3_exec(bench.bare, DropInserted, nullptr, nullptr, nullptr);
        });
    // Once more after the timing, so the export and the window's saves find none of these rows,
    // whatever the last round left.
    bare.exec(DropInserted);
    sqlite3_exec(bench.bare, DropInserted, nullptr, nullptr, nullptr);
}

void exportList(BenchContext& bench, Bare& bare, clsConnection& server)
{
    // The file's list lives in a data folder of its own, so the generated office database stays as it was.
    QTemporaryDir dir;
    const QString data = dir.filePath(u"DataBase"_s);
    clsConnection file;
    file.setProvider(clsConnection::Jet);
    file.setServername(DataFolder::workingDatabase(data));
    // The order matters: the folder must be seeded before the connection opens the database inside
    // it, and a failed seed leaves the connect untried.
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), data).ok || !file.ConnectMeToDB()) {
        std::fputs("server bench: cannot prepare the export's data folder\n", stderr);
        return;
    }
    ClsRunSql onServer, onFile;
    onServer.setCnn(&server);
    onFile.setCnn(&file);
    // Each database gives its own list id, so the two must not be mixed: serverId goes with
    // onServer and with the floor's rowTexts, fileId with onFile.
    const double serverId = FillExportList(server);
    const double fileId = FillExportList(file);
    // One export as the program does it: the totals are checked first, and when they fail no file
    // is written. The prefix keeps the server's and the file's pairs apart in the one folder.
    const auto write = [&](ClsRunSql& run, double id, bool isDbf, const QString& prefix) {
        const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
        const DisketteTargets targets{dir.filePath(prefix + u"DSKKAR00."_s + ext),
                                      dir.filePath(prefix + u"DSKWOR00."_s + ext)};
        const ListKey list{qint64(id)};
        return CheckListTotals(run, list) &&
               WriteDisketteFiles(run, list, isDbf, targets, data).outcome == DisketteResult::Outcome::Written;
    };
    for (bool isDbf : {true, false}) {
        // An untimed run of both, which shows that the export works and leaves the files read just
        // below.
        if (!write(onServer, serverId, isDbf, u"server_"_s) || !write(onFile, fileId, isDbf, u"file_"_s)) {
            std::fputs("server bench: the export failed\n", stderr);
            return;
        }
        const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
        const QByteArray header = ReadAll(dir.filePath(u"server_DSKKAR00."_s + ext));
        const QByteArray rows = ReadAll(dir.filePath(u"server_DSKWOR00."_s + ext));
        // A difference is reported but does not stop the timing, so look for this message before
        // trusting the figures.
        if (header != ReadAll(dir.filePath(u"file_DSKKAR00."_s + ext)) ||
            rows != ReadAll(dir.filePath(u"file_DSKWOR00."_s + ext)))
            std::fputs("server bench: the server's files differ from the file's\n", stderr);
        bench.results.timeWithFile(
            u"server: export of %1 rows, %2 form"_s.arg(ExportListRows).arg(isDbf ? u"dBASE"_s : u"text"_s), 1.5,
            bench.rounds, [&] { ExportFloor(rowTexts(bare, serverId), header, rows, dir.path()); },
            [&] { write(onServer, serverId, isDbf, u"server_"_s); }, [&] { write(onFile, fileId, isDbf, u"file_"_s); },
            {}, true);
    }
}

// One save's statements as the window runs them: the duplicate check; in one transaction the row locked and read
// again for the comparison, then the two updates; the row read again for the grid and the photo looked up for the
// shown row. The values are a shown row's own. Through libpq (the floor) or through the data layer.
class SaveStatements
{
public:
    // The Support update is built from SupportColumns, and values() walks the same m_support, so
    // placeholders and values keep step when a column is added. For columns A and B the set part
    // reads "A = ?, B = ?".
    SaveStatements()
    {
        QStringList sets;
        for (const ColumnWidth& column : SupportColumns())
            m_support << QString::fromUtf16(column.name);
        for (const QString& name : std::as_const(m_support))
            sets << name + u" = ?"_s;
        // In the order of the Statement enum, which serves as the index here and as the number in
        // the prepared names; a statement added or moved has to change in both places.
        m_texts = {
            u"SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_Bim = ? UNION SELECT Per_ID, "
            "Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_NatCod = ? AND Per_NatCod <> '' UNION SELECT "
            "Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_Pers = ? AND Per_Pers <> '' UNION SELECT "
            "Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE ? = '' AND Per_Pers = '' ORDER BY 1"_s,
            u"SELECT Per_ID FROM Bim_Spec WHERE Per_ID = ? FOR NO KEY UPDATE"_s,
            u"SELECT * FROM (SELECT * FROM listBIms_specSuport ORDER BY 3,4) AS Shown WHERE per_id = ?"_s,
            u"UPDATE Bim_Spec SET Per_bim = ?, Per_FName = ?, Per_LName = ?, Per_DName = ?, Per_IdNo = ?, "
            "Per_NatCod = ?, Per_IdPl1 = ?, Per_BDate = ?, Per_Sex = ?, Per_Nat = ?, Per_Job = ?, Per_JobName = ? "
            "WHERE Per_ID = ?"_s,
            u"UPDATE Support SET "_s + sets.join(u", "_s) + u" WHERE risuID = ?"_s,
            u"SELECT Photo FROM QSupport WHERE risuID = ? AND Photo IS NOT NULL"_s,
        };
    }

    void floor(Bare& bare, const Recordset& shown, int row, const QString& name)
    {
        // Prepared at the first save only, on the connection given then. The names live in that
        // session, so one object must stay with one Bare. That first save also carries the cost of
        // preparing.
        if (!m_prepared) {
            for (qsizetype i = 0; i < m_texts.size(); ++i)
                bare.prepare(QByteArray("floor_" + QByteArray::number(i)).constData(), numbered(m_texts[i]));
            m_prepared = true;
        }
        const auto run = [&](Statement which, const QVariantList& values) {
            std::vector<QByteArray> texts;
            std::vector<const char*> pointers;
            for (const QVariant& value : values)
                texts.push_back(value.toString().toUtf8());
            // Each pointer borrows from texts, which has to stay untouched until the call below
            // has returned.
            for (const QByteArray& text : texts)
                pointers.push_back(text.constData());
            PGresult* result = PQexecPrepared(bare.conn(), QByteArray("floor_" + QByteArray::number(which)).constData(),
                                              int(pointers.size()), pointers.data(), nullptr, nullptr, 0);
            Bare::touch(result);
            PQclear(result);
        };
        const Values v = values(shown, row, name);
        // Outside the transaction, so the row is locked only from the second statement to the
        // COMMIT.
        run(Repeats, v.repeats);
        bare.exec("BEGIN");
        run(Lock, {v.id});
        run(Row, {v.id});
        run(Employee, v.employee);
        run(Identity, v.identity);
        bare.exec("COMMIT");
        run(Row, {v.id});
        run(Photo, {v.bim});
        // The photo is asked for twice, here and in ours(), so both sides send the same eight
        // statements.
        run(Photo, {v.bim});
    }

    // The same statements in the same order as floor(), but with the transactions handled by the
    // data layer: the two updates sit in a Transaction of their own inside the outer one, which
    // the floor has no match for. A statement changed in one method must change in the other, or
    // the ratio compares unlike work.
    void ours(ClsRunSql& runner, const Recordset& shown, int row, const QString& name)
    {
        const Values v = values(shown, row, name);
        Recordset rs;
        runner.RunMySql(rs, m_texts[Repeats], v.repeats);
        Transaction t(runner.cnn());
        runner.RunMySql(rs, m_texts[Lock], {v.id});
        runner.RunMySql(rs, m_texts[Row], {v.id});
        {
            // The inner block ends before t commits, so the nested transaction is closed while the
            // outer one is still open.
            Transaction inner(runner.cnn());
            runner.IDUOneRow(m_texts[Employee], v.employee);
            runner.IDU(m_texts[Identity], v.identity);
            inner.commit();
        }
        t.commit();
        runner.RunMySql(rs, m_texts[Row], {v.id});
        runner.RunMySql(rs, m_texts[Photo], {v.bim});
        runner.RunMySql(rs, m_texts[Photo], {v.bim});
    }

private:
    enum Statement { Repeats, Lock, Row, Employee, Identity, Photo };
    struct Values
    {
        QVariantList repeats, employee, identity;
        QVariant id, bim;
    };
    // Takes a row's cells as they are shown and puts only the new name in place of Per_LName, so
    // the row keeps its other data. Each list follows the order of its statement's placeholders.
    Values values(const Recordset& shown, int row, const QString& name) const
    {
        const auto cell = [&](const QString& field) { return shown.value(row, shown.FieldIndex(field)).toString(); };
        Values v;
        v.id = cell(u"Per_ID"_s);
        v.bim = cell(u"Per_Bim"_s);
        // Four values for four placeholders: Per_Pers goes in twice, once to find its equals and
        // once for the last branch, which looks for other empty ones when it is empty itself.
        v.repeats = {v.bim, cell(u"Per_NatCod"_s), cell(u"Per_Pers"_s), cell(u"Per_Pers"_s)};
        // Twelve columns and then the id for the WHERE; the name stands third, where the statement
        // sets Per_LName.
        v.employee = {v.bim,
                      cell(u"Per_FName"_s),
                      name,
                      cell(u"Per_DName"_s),
                      cell(u"Per_IdNo"_s),
                      cell(u"Per_NatCod"_s),
                      cell(u"Per_IdPl1"_s),
                      cell(u"Per_BDate"_s),
                      cell(u"Per_Sex"_s),
                      cell(u"Per_Nat"_s),
                      cell(u"Per_Job"_s),
                      cell(u"Per_JobName"_s),
                      v.id};
        for (const QString& field : m_support)
            v.identity << cell(field);
        // Last, for the WHERE: Support is keyed by the insurance number in risuID, not by Per_ID.
        v.identity << v.bim;
        return v;
    }
    // Turns "a = ? AND b = ?" into "a = $1 AND b = $2". It replaces every question mark, so none
    // may stand inside a quoted text. The pointer is good only until the next call, which refills
    // the same buffer.
    static const char* numbered(const QString& text)
    {
        static QByteArray kept;
        kept.clear();
        int n = 0;
        for (const char c : text.toUtf8())
            kept += c == '?' ? "$" + QByteArray::number(++n) : QByteArray(1, c);
        return kept.constData();
    }

    QStringList m_support;
    QStringList m_texts;
    bool m_prepared = false;
};

// Ten saves of an edited employee through the window on the connection the program holds now, against `floor`
// where one is given; without, only ours is timed and its median round returned.
double windowSaves(BenchContext& bench, Bare* floor)
{
    auto* window = new frmBim_Spec;
    window->resize(900, 1000);
    window->show();
    QApplication::processEvents();
    // The list must reach past this row, as the floor's saves use the one after it.
    window->grid()->setRow(1000);
    // Static, so the count runs on across the server's and the file's turns and each save writes a
    // name not used before in this run. Without a new name the edit could leave the record as it
    // was.
    static int saved = 0;
    const auto saves = [&] {
        for (int i = 0; i < Saves; ++i) {
            window->EditRecord();
            window->txt(EmployeeRecord::LName)->setText(u"نام "_s + QString::number(++saved));
            if (!window->SaveRecord())
                std::fputs("server bench: the window's save was refused\n", stderr);
        }
    };
    double ours = 0;
    if (floor) {
        // A reference into the window's own model and no copy, so it must not be used after the
        // window is deleted.
        const Recordset& shown = window->grid()->recordsetModel()->recordset();
        SaveStatements statements;
        ClsRunSql runner;
        runner.setCnn(&GlobalConnection());
        // The row beside the window's: a change of the window's own row would be another clerk's, and its save
        // refused.
        const auto besides = [&] { return window->grid()->sourceRow(window->grid()->Row() + 1); };
        const auto floorSaves = [&](int count) {
            for (int i = 0; i < count; ++i)
                statements.floor(*floor, shown, besides(), u"نام "_s + QString::number(++saved));
        };
        // Ten times as many: a save's statements alone take too little time to time ten of them steadily.
        bench.results.time(
            u"server: the save's statements (100 saves)"_s, 1.5, qMin(bench.rounds, 5), [&] { floorSaves(10 * Saves); },
            [&] {
                for (int i = 0; i < 10 * Saves; ++i)
                    statements.ours(runner, shown, besides(), u"نام "_s + QString::number(++saved));
            });
        // The floor is the bare statements and ours is the whole window, so the gap holds the
        // window's own work too; 0 is passed where the others give their goal.
        bench.results.time(
            u"server: save one edited employee (10 saves)"_s, 0, qMin(bench.rounds, 5), [&] { floorSaves(Saves); },
            saves);
        // Must follow the timing directly, since last() gives the newest result.
        ours = bench.results.last().ours;
    } else {
        QVector<double> times;
        // Needs at least one round, or there is no median to take below.
        for (int round = 0; round < qMin(bench.rounds, 5); ++round) {
            QElapsedTimer timer;
            timer.start();
            saves();
            times << double(timer.nsecsElapsed()) / 1e6;
        }
        std::sort(times.begin(), times.end());
        // The middle of the sorted rounds: the third of five, and the upper of the two middle ones
        // for an even number.
        ours = times[times.size() / 2];
    }
    // Gone before the caller turns the program's connection to another database.
    delete window;
    return ours;
}

} // namespace

void ServerBench(BenchContext& bench)
{
    // Declared before admin, so it is destroyed after it, and the cluster is stopped only once
    // that connection is closed.
    Cluster cluster;
    if (!cluster.available()) {
        std::printf("server: not available (%s)\n", qPrintable(cluster.missing()));
        return;
    }
    // The process id keeps two runs on one server from meeting in the same database.
    const QString database = u"velmora_bench_%1"_s.arg(QCoreApplication::applicationPid());
    // Connected to another database than the bench's own, since PostgreSQL does not drop the
    // database a session is in.
    Bare admin(cluster.conninfo(u"postgres"_s));
    if (!admin.ok() || !admin.exec(("CREATE DATABASE " + database.toUtf8()).constData()))
        return;
    {
        configureClerk(cluster, database);
        // These two live in the inner block, as does the bare connection, so they are gone before
        // the database is dropped.
        clsConnection server(false);
        clsConnection file(false);
        file.setServername(bench.workingDb);
        QElapsedTimer moving;
        moving.start();
        const bool ready = pointAtServer(server, database) && file.ConnectMeToDB();
        // The tables are created first and the data moved only when that went well; step keeps the
        // result of the last step tried, whose error is printed.
        ServerSchema::Result step = ready ? ServerSchema::Create(server.cnn()) : ServerSchema::Result{};
        if (step.ok)
            step = ServerSchema::MoveData(file.cnn(), server.cnn());
        if (!step.ok) {
            std::fprintf(stderr, "server bench: the office's data did not reach the server: %s\n",
                         qPrintable(step.error));
        } else {
            std::printf("server: the office's data moved onto the server in %.1f s\n", moving.elapsed() / 1000.0);
            Bare bare(cluster.conninfo(database));
            // Freshly loaded tables may have no planner statistics yet; gathering them first keeps
            // poor plans out of the figures of both sides.
            bare.exec("ANALYZE");
            dataLayer(bench, bare, server, file);
            exportList(bench, bare, server);
            // The window works on the program's own connection: first on the server, then on the file.
            GlobalConnection().setProvider(clsConnection::SqlServer);
            GlobalConnection().setDatabaseName(database);
            // A failed connect gives 0, which the onServer > 0 test below takes as no figure to
            // compare.
            const double onServer = GlobalConnection().ConnectMeToDB() ? windowSaves(bench, &bare) : 0;
            GlobalConnection().setProvider(clsConnection::Jet);
            GlobalConnection().setServername(bench.workingDb);
            // The connect stands first in the condition, so the program's connection is turned
            // back to the file even when the server gave no figure.
            if (GlobalConnection().ConnectMeToDB() && onServer > 0) {
                // The file's median takes the floor's place: 40 ms there and 52 ms on the server
                // is a ratio of 1.3, within the goal.
                bench.results.compare(u"  the same on the file (floor: the file)"_s, 1.5, windowSaves(bench, nullptr),
                                      onServer, "ms");
            }
        }
    }
    // Reached after a failed move as well. FORCE ends sessions still open on the database, which
    // would otherwise make the drop fail.
    admin.exec(("DROP DATABASE IF EXISTS " + database.toUtf8() + " WITH (FORCE)").constData());
}
