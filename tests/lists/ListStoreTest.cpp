/*
 * Checks how ListStore writes lists and rows while other programs work on the same database. A
 * test loads a row as a window would, lets a second connection or thread change the list, then
 * saves and looks at the return value, the message told and the stored data. Loading has to come
 * before the other's change, because changeHeader and changeRow take the loaded row to find out
 * whether the stored one has changed since. Tests that cover both editions switch
 * m_context.features before they build the store.
 */
#include "core/ErrorRows.h"
#include "lists/ListStore.h"
#include "tests/support/ListsFixture.h"
#include "tests/support/ServerDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

class ListStoreWrites : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        karId = workshop(u"0000000001"_s, u"012"_s);
    }
    // A header as typed into the window, with a different value in each amount so that swapped
    // columns show. The wage total is too large for 32 bits and must come back exact.
    ListHeader typed() const
    {
        ListHeader h;
        h.Kar_ID = karId;
        h.MonPym = u"012"_s;
        h.Mon_YY = u"03"_s;
        h.Mon_MM = u"07"_s;
        h.Mon_Seq = u"01"_s;
        h.Mon_Bimeh = 2;
        h.Mon_TMash = 123456789012.0;
        h.Mon_BimH = 4;
        h.Mon_INC = 5;
        h.Mon_SPOUSE = 6;
        h.Mon_DSK_INC = 7;
        return h;
    }
    // Finds the list just added by its highest ID, so it has to be called before another list is
    // stored.
    ListKey lastList() { return ListKey(value(u"SELECT MAX(ID) FROM Kar_Mon"_s).toLongLong()); }
    // The row as a window loads it.
    LoadedRow loaded(const QString& sql, const QVariantList& params)
    {
        // The Recordset ends with this method; the LoadedRow made from it is what the caller keeps
        // for the later save.
        Recordset rs;
        EXPECT_TRUE(run->RunMySql(rs, sql, params));
        return LoadedRow::Of(rs);
    }

    qlonglong karId = 0;
};

// Both editions write the header from one column table; the earlier one leaves the 1403 columns alone.
TEST_F(ListStoreWrites, TheHeaderIsWrittenAsEachEditionHasItsColumns)
{
    // Each pass adds, changes, reads and removes its list, so the second edition starts without
    // the first one's list.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier" : "current");
        m_context.features = earlier ? EditionFeatures::Earlier() : EditionFeatures();
        ListStore store(*run);
        ASSERT_TRUE(store.addHeader(typed()));
        const ListKey list = lastList();
        ListHeader changed = typed();
        changed.Mon_Seq = u"02"_s;
        // The loaded row is read straight before the change, so nothing differs from the stored
        // one and the save goes through.
        ASSERT_TRUE(store.changeHeader(list, loaded(ListHeaderSql, {list.bound()}), changed));
        const ListHeaderRead read = store.header(list);
        ASSERT_TRUE(read.found());
        EXPECT_EQ(read.header.Kar_ID, std::optional<qint64>(karId));
        EXPECT_EQ(read.header.Mon_Seq, ListText(u"02"_s));
        EXPECT_EQ(read.header.Mon_TMash, ListAmount(123456789012.0));
        EXPECT_EQ(read.header.Mon_BimH, ListAmount(4));
        // Numbers compared as numbers: the engines spell a stored amount differently.
        for (const auto& [column, expected] :
             {std::pair{u"Mon_INC"_s, 5.0}, {u"Mon_SPOUSE"_s, 6.0}, {u"Mon_DSK_INC"_s, 7.0}}) {
            const QVariant stored = value(u"SELECT %1 FROM Kar_Mon WHERE ID = ?"_s.arg(column), {list.bound()});
            // The earlier edition's pass must leave these columns NULL although the typed header
            // carries 5, 6 and 7.
            if (earlier)
                EXPECT_TRUE(stored.isNull()) << column.toStdString();
            else
                EXPECT_EQ(stored.toDouble(), expected) << column.toStdString();
        }
        ASSERT_TRUE(store.removeList(list));
        EXPECT_EQ(store.header(list).outcome, ListHeaderRead::Outcome::Missing);
    }
}

TEST_F(ListStoreWrites, TheCounterCountsFromNothingAndAGoneListIsNotCounted)
{
    ListStore store(*run);
    // The local key hides the fixture's method of the same name, hence the this-> here and in the
    // tests below.
    const ListKey list(this->list(karId, u"012"_s, u"03"_s, u"07"_s, u"01"_s));
    exec(u"UPDATE Kar_Mon SET Mon_Disk = NULL"_s);
    EXPECT_TRUE(store.raiseCounter(list));
    EXPECT_TRUE(store.raiseCounter(list));
    // NULL counts as zero, so two raises give 2.
    EXPECT_EQ(store.header(list).header.Mon_Disk, ListAmount(2));
    // No list has this id. The update touches no row, and that must be reported as a failure, not
    // as a count.
    EXPECT_FALSE(store.raiseCounter(ListKey(list.id() + 1)));
}

// A row takes its list's own contract row, and the list is marked as having rows.
TEST_F(ListStoreWrites, ARowIsAddedUnderTheNextNumberWithTheListsContractRow)
{
    const qlonglong per = person(u"0000000011"_s);
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier" : "current");
        m_context.features = earlier ? EditionFeatures::Earlier() : EditionFeatures();
        ListStore store(*run);
        // The list of the first pass stays stored, so the second takes another year and the two do
        // not share a number.
        const ListKey list(this->list(karId, u"012"_s, earlier ? u"04"_s : u"03"_s, u"07"_s, u"01"_s));
        ListRowEntry row;
        row.Per_ID = per;
        row.Wor_Days = 30;
        row.Wor_TotM = 1000;
        row.Wor_INC_DD = 90;
        row.Wor_JobCod = u"1234"_s;
        ASSERT_TRUE(store.addRow(list, row));
        // Joining text with NULL gives NULL in SQL, so the columns the earlier edition leaves
        // empty are read as a dash.
        EXPECT_EQ(value(u"SELECT Wor_Radif || '/' || COALESCE(Wor_Pym, '-') || '/' || COALESCE(Wor_JobCod, '-') "
                        "FROM Kar_Work WHERE ID = ?"_s,
                        {list.bound()})
                      .toString(),
                  earlier ? u"1/-/-"_s : u"1/012/1234"_s);
        EXPECT_EQ(value(u"SELECT Mon_LType FROM Kar_Mon WHERE ID = ?"_s, {list.bound()}).toString(), u"1"_s);
        // Adding a row also brings the header's sums up to date: with one row, its 90 is the
        // list's whole sum. The earlier edition has no such sum to write.
        const QVariant seniority = value(u"SELECT Mon_INC FROM Kar_Mon WHERE ID = ?"_s, {list.bound()});
        if (earlier)
            EXPECT_TRUE(seniority.isNull());
        else
            EXPECT_EQ(seniority.toDouble(), 90.0);
        row.Wor_Days = 29;
        // The row is found by list, person and row number together, and the loaded copy is read
        // with the same three keys.
        ASSERT_TRUE(store.changeRow(list, loaded(ListRowSql, {list.bound(), per, 1}), double(per), 1, row));
        EXPECT_EQ(value(u"SELECT Wor_Days FROM Kar_Work WHERE ID = ?"_s, {list.bound()}).toInt(), 29);
    }
}

// Another clerk's program on the same database changes the list while this one holds it on show: a save over that
// change is told why and changes nothing, and no lock keeps the other waiting while the message is read. A change
// of another row of the list is no change of this one.
TEST_F(ListStoreWrites, ASaveOverAnotherClerksChangeOfTheListIsRefused)
{
    const QString notStored = clsConnection::ErrorRowMessage(ErrorRow::NotStored);
    const QString rowGone = u".اين ركورد در بانك اطلاعاتي يافت نشد، فهرست را دوباره ببينيد"_s;
    const QString dropRows = u"DELETE FROM Kar_Work WHERE ID = ?"_s;
    const QString dropList = u"DELETE FROM Kar_Mon WHERE ID = ?"_s;
    struct Case
    {
        const char* name;
        bool header; // the header's save, else the first row's
        QStringList otherSaves;
        QString told; // empty: saved
        QString after;
    };
    // The last text of a case is the list number, the days of row 1 and the days of row 2. This
    // clerk types number 05 or 29 days, so "05|30|10" is a saved header and "01|29|10" a saved
    // row, while 09 or 12 is the other clerk's value left standing.
    const Case cases[] = {
        {"header unchanged", true, {}, {}, u"05|30|10"_s},
        {"header changed", true, {u"UPDATE Kar_Mon SET Mon_Seq = '09' WHERE ID = ?"_s}, notStored, u"09|30|10"_s},
        {"list deleted", true, {dropRows, dropList}, rowGone, {}},
        {"row unchanged", false, {}, {}, u"01|29|10"_s},
        {"other row changed",
         false,
         {u"UPDATE Kar_Work SET Wor_Days = 12 WHERE ID = ? AND Wor_Radif = 2"_s},
         {},
         u"01|29|12"_s},
        {"row changed",
         false,
         {u"UPDATE Kar_Work SET Wor_Days = 12 WHERE ID = ? AND Wor_Radif = 1"_s},
         notStored,
         u"01|12|10"_s},
        {"row deleted", false, {u"DELETE FROM Kar_Work WHERE ID = ? AND Wor_Radif = 1"_s}, rowGone, u"01|-|10"_s},
        {"list deleted under the row", false, {dropRows, dropList}, rowGone, {}},
    };
    // A connection of its own, since locks held by this clerk's connection would not stop
    // statements sent over that same connection.
    auto otherClerk = connectWorking();
    const qlonglong first = person(u"0000000011"_s);
    const qlonglong second = person(u"0000000012"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListKey list(this->list(karId, u"012"_s, u"03"_s, u"07"_s, u"01"_s));
        row(list.id(), first, 1, {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0, 0});
        row(list.id(), second, 2, {10, 100, 1000, 0, 0, 1000, 1000, 70, 0, 0, 0});
        // Both rows are loaded before the other clerk's statements run, as in a window that was
        // open all the while.
        const LoadedRow header = loaded(ListHeaderSql, {list.bound()});
        const LoadedRow firstRow = loaded(ListRowSql, {list.bound(), first, 1});
        for (const QString& sql : c.otherSaves)
            ASSERT_TRUE(otherClerk->Execute(sql, {list.bound()}));
        bool otherWroteMeanwhile = false;
        // Runs while a message is on show. If the save still held its lock then, this write could
        // not go through and the flag would stay false.
        messages.whileShown = [&](const MessageService::Message&) {
            otherWroteMeanwhile =
                otherClerk->Execute(u"UPDATE Kar_Mon SET Mon_Type = '1' WHERE ID = ?"_s, {list.bound()}, true);
        };
        ListStore store(*run);
        ListHeader typedHeader = typed();
        typedHeader.Mon_Seq = u"05"_s;
        ListRowEntry typedRow;
        typedRow.Per_ID = first;
        typedRow.Wor_Days = 29;
        const bool saved = c.header ? store.changeHeader(list, header, typedHeader)
                                    : store.changeRow(list, firstRow, double(first), 1, typedRow);
        // The handler refers to variables of this pass, so it is taken away before they end.
        messages.whileShown = nullptr;
        EXPECT_EQ(saved, c.told.isEmpty());
        EXPECT_EQ(messages.takeTexts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        if (!c.told.isEmpty()) {
            EXPECT_TRUE(otherWroteMeanwhile) << "a message waited with the list locked";
        }
        // A deleted row gives NULL, which would empty the whole joined text; the dash keeps the
        // rest readable. Where the list itself is gone no line comes back and the text is empty.
        const QString days = u"COALESCE(CAST((SELECT Wor_Days FROM Kar_Work w WHERE w.ID = Kar_Mon.ID AND "
                             "Wor_Radif = %1) AS TEXT), '-')"_s;
        const QVariant after =
            value(u"SELECT Mon_Seq || '|' || %1 || '|' || %2 FROM Kar_Mon WHERE ID = ?"_s.arg(days.arg(1), days.arg(2)),
                  {list.bound()});
        EXPECT_EQ(after.toString(), c.after);
        // The header's day count is summed anew from the stored rows. When the other clerk set row
        // 2 to 12 days it must be 29 + 12 = 41, not the 39 that the amounts known at loading would
        // give.
        if (saved && !c.header) {
            EXPECT_EQ(value(u"SELECT Mon_Tdd FROM Kar_Mon WHERE ID = ?"_s, {list.bound()}).toInt(),
                      value(u"SELECT SUM(Wor_Days) FROM Kar_Work WHERE ID = ?"_s, {list.bound()}).toInt());
        }
    }
}

// Another clerk's program adds a row to the list while this clerk saves one: this save waits for the other to end,
// then numbers its row after the other's and sums both into the header. The other program runs on a thread of its
// own and ends once this save waits for it (on the file, after a short while).
TEST_F(ListStoreWrites, TwoClerksAddingRowsToOneListTakeNumbersOneAfterTheOther)
{
    const ListKey list(this->list(karId, u"012"_s, u"03"_s, u"07"_s, u"01"_s));
    const qlonglong mine = person(u"0000000011"_s);
    const qlonglong theirs = person(u"0000000012"_s);
    const bool server = onServer();
    const QString database = server ? serverDatabase() : workingDb();
    // Carries the news that the other program has its lock and its uncommitted row, so this save
    // cannot start too early.
    std::promise<bool> began;
    std::future<bool> otherBegan = began.get_future();
    std::thread other([&] {
        const QString name = u"other-clerk"_s;
        {
            // Qt allows a connection to be used only in the thread that made it, so it is opened
            // in here under a name of its own.
            QSqlDatabase db = QSqlDatabase::addDatabase(server ? u"QPSQL"_s : u"QSQLITE"_s, name);
            db.setHostName(qEnvironmentVariable("VELMORA_PG_HOST"));
            db.setPort(qEnvironmentVariable("VELMORA_PG_PORT").toInt());
            db.setUserName(ServerDatabase::ClusterUser());
            db.setDatabaseName(database);
            QSqlQuery q(db);
            // BEGIN IMMEDIATE takes the write lock of an SQLite file at once. On the server a
            // plain BEGIN locks nothing, so FOR UPDATE locks the list's header row. The row then
            // goes in as number 1 by plain SQL, which leaves the header's sums untouched.
            began.set_value(db.open() && q.exec(server ? u"BEGIN"_s : u"BEGIN IMMEDIATE"_s) &&
                            q.exec(u"SELECT ID FROM Kar_Mon WHERE ID = %1%2"_s.arg(list.id()).arg(
                                server ? u" FOR UPDATE"_s : QString())) &&
                            q.exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_TotM) "
                                   "VALUES (%1, %2, 1, 30, 3000)"_s.arg(list.id())
                                       .arg(theirs)));
            // Holds the transaction open for at most 100 rounds of 20 ms. A file offers no view of
            // who is waiting, so there the full two seconds pass.
            for (int waited = 0; waited < 2000; waited += 20) {
                QThread::msleep(20);
                if (!server)
                    continue;
                q.exec(u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                       "wait_event_type = 'Lock'"_s);
                if (q.next() && q.value(0).toInt() > 0)
                    break;
            }
            q.exec(u"COMMIT"_s);
        }
        // The connection may be removed only after the database and query objects using it are
        // gone, which is why they live in the inner block.
        QSqlDatabase::removeDatabase(name);
    });
    // Blocks until the other program has begun or failed to. After a failure the save below is
    // skipped, since there would be nothing to wait for.
    const bool otherIsSaving = otherBegan.get();
    ListRowEntry row;
    row.Per_ID = mine;
    row.Wor_Days = 20;
    row.Wor_TotM = 2000;
    const bool added = otherIsSaving && ListStore(*run).addRow(list, row);
    // The join stands before the first ASSERT: an early return with the thread still joinable
    // would end the whole test program.
    other.join();
    ASSERT_TRUE(otherIsSaving);
    EXPECT_TRUE(added);
    EXPECT_EQ(value(u"SELECT Wor_Radif FROM Kar_Work WHERE ID = ? AND Per_ID = ?"_s, {list.bound(), mine}).toInt(), 2);
    // Two rows, 30 + 20 days and 3000 + 2000 pay. Sums made before the wait ended would miss the
    // other's row.
    EXPECT_EQ(
        value(u"SELECT Mon_Bimeh || '|' || Mon_Tdd || '|' || Mon_TMash FROM Kar_Mon WHERE ID = ?"_s, {list.bound()})
            .toString(),
        u"2|50|5000"_s);
}

// The row another clerk deleted meanwhile is told, and the other clerk may write the list while the message shows.
TEST_F(ListStoreWrites, ARowGoneBeforeItsDeleteIsToldWithTheListLetGo)
{
    const ListKey list(this->list(karId, u"012"_s, u"03"_s, u"07"_s, u"01"_s));
    const qlonglong per = person(u"0000000011"_s);
    row(list.id(), per, 1, {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0, 0});
    auto otherClerk = connectWorking();
    // The other clerk removes the row but keeps the list, so the delete below finds the list and
    // no row.
    ASSERT_TRUE(otherClerk->Execute(u"DELETE FROM Kar_Work WHERE ID = ?"_s, {list.bound()}));
    bool otherWroteMeanwhile = false;
    messages.whileShown = [&](const MessageService::Message&) {
        otherWroteMeanwhile =
            otherClerk->Execute(u"UPDATE Kar_Mon SET Mon_Type = '1' WHERE ID = ?"_s, {list.bound()}, true);
    };
    // A row already gone counts as a failed delete, so the clerk learns that the window shows old
    // data.
    EXPECT_FALSE(ListStore(*run).removeRow(list, double(per), 1));
    messages.whileShown = nullptr;
    EXPECT_EQ(messages.takeTexts(), QStringList{u".اين ركورد در بانك اطلاعاتي يافت نشد، فهرست را دوباره ببينيد"_s});
    EXPECT_TRUE(otherWroteMeanwhile) << "the message waited with the list locked";
    // The other clerk's write has to last: ending the refused delete must not undo it.
    EXPECT_EQ(value(u"SELECT Mon_Type FROM Kar_Mon WHERE ID = ?"_s, {list.bound()}).toString(), u"1"_s);
}

// The window checks a typed number when the clerk types it; another clerk may store that number before the save.
TEST_F(ListStoreWrites, ANumberAnotherClerkTookSinceTheCheckIsRefusedInsideTheSave)
{
    ListStore store(*run);
    ASSERT_TRUE(store.addHeader(typed()));
    const ListKey first = lastList();
    // Names the year, month, contract row and workshop within which a number may be used once.
    const ListSeqKey key{u"03"_s, u"07"_s, u"012"_s, double(karId), true};

    // The claim says "1" while the stored number is "01": they are compared as numbers, so it
    // counts as taken and no second header is stored.
    EXPECT_FALSE(store.addHeader(typed(), ListSeqClaim{key, u"1"_s}));
    EXPECT_TRUE(store.seqTaken());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM Kar_Mon"_s).toInt(), 1);

    ListHeader second = typed();
    second.Mon_Seq = u"02"_s;
    ASSERT_TRUE(store.addHeader(second, ListSeqClaim{key, u"2"_s}));
    // The flag tells of the latest save, so a success clears what the refusal before it had set.
    EXPECT_FALSE(store.seqTaken());
    const ListKey other = lastList();

    // An edit may keep its own number but not take another list's.
    ListHeader renumbered = second;
    renumbered.Mon_Seq = u"01"_s;
    // The header is loaded afresh, so the refusal comes from the number taken by the first list
    // and not from a changed row.
    EXPECT_FALSE(
        store.changeHeader(other, loaded(ListHeaderSql, {other.bound()}), renumbered, ListSeqClaim{key, u"01"_s}));
    EXPECT_TRUE(store.seqTaken());
    EXPECT_TRUE(store.changeHeader(other, loaded(ListHeaderSql, {other.bound()}), second, ListSeqClaim{key, u"02"_s}));
    // After the refused renumbering and the allowed save, both lists still have the numbers they
    // were added with.
    EXPECT_EQ(store.header(other).header.Mon_Seq, ListText(u"02"_s));
    EXPECT_EQ(store.header(first).header.Mon_Seq, ListText(u"01"_s));
}
