/*
 * Drives the frmDiskette window with clicks and keys over one known list in a test database, and
 * checks the files it writes, the messages it shows and the export counter in Kar_Mon. The fixture
 * prepares the list and a target folder; open() then shows the window, which takes its proposed
 * paths from the saved folder. Choosers are answered in advance through files, and shown texts are
 * collected through messages, where taking them also clears them. A second fixture adds identity
 * rows for the XML export, which has a mode of its own in the same window.
 */
#include "export/frmDiskette.h"
#include "core/ShowHanded.h"
#include "export/clsDbfRecordset.h"
#include "tests/support/ListFileGolden.h"
#include "tests/support/SupportXmlFixture.h"
#include "tests/support/StorageFaults.h"
#include "tests/support/WindowTest.h"

#include "core/Edition.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "lists/ListWindows.h"

#include <QApplication>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

using Icon = MessageService::Icon;

namespace {
// Messages are compared character for character. The full stop in front and the choice between the
// Arabic and Persian forms of a letter are part of the text, so tidying them here breaks the
// comparison.
const QString Done = u".عمليات انتقال اطلاعات به ديسكت با موفقيت انجام شد"_s;
const QString Failed = u".عمليات انتقال اطلاعات به ديسكت انجام نشد"_s;
const QString NoRowsPath = u".مسير ونام فايل ليست ريزكاركرد را انتخاب نماييد"_s;
// Three parts on separate lines: that the file could not be made, the reason with the folder it
// concerns, and the request for another path.
QString cannotCreate(const QString& why, const QString& folder)
{
    return u"امکان ساخت فايل از روي فايل مبدا ميسر نشد\r\n"_s + why + u"\r\n"_s + folder +
           u"\r\nلطفا مسير جديد را انتخاب کنيد"_s;
}
const QString NoFolder = u".اين پوشه وجود ندارد"_s;
const QString XmlDone = u"انقال اطلاعات هويتي با موفقيت انجام شد"_s;
const QString XmlBadPath = u"مسير انتخابي صحيح نميباشد"_s;
} // namespace

class DisketteWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the runner below needs the global connection.
        WindowTest::SetUp();
        ClsRunSql runner;
        runner.setCnn(&GlobalConnection());
        ListFileGolden::insertGoldenList(runner, listId);
        // The golden header holds what its rows file carries in two totals of its own; the check wants the sums.
        exec(u"UPDATE Kar_Mon SET Mon_TMaz = 1200300, Mon_TRooz = 500100"_s);
        stick = tempPath(u"stick"_s);
        QDir().mkpath(stick);
        // The window proposes its files in this remembered folder; a test that wants a first start
        // removes the setting.
        settings->setText(u"Diskette"_s, u"Folder"_s, stick);
    }
    void TearDown() override
    {
        // The QPointer is null if the test has already deleted the window, and deleting null does
        // nothing. The window goes before the base takes down what it uses.
        delete window.data();
        WindowTest::TearDown();
    }

    frmDiskette* open()
    {
        window = ShowHanded<frmDiskette>(nullptr, {listId, {}});
        activate(window);
        return window;
    }
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets events queued by the click run before the test looks at the window.
        QCoreApplication::processEvents();
    }
    // Finds the window when other code opened it and the test holds no pointer to it.
    static frmDiskette* findDiskette()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<frmDiskette*>(top))
                return found;
        return nullptr;
    }
    QStringList paths() const { return {window->txtDiskette[0]->text(), window->txtDiskette[1]->text()}; }
    QString counter() { return rows(u"SELECT Mon_Disk FROM Kar_Mon"_s).value(0); }
    // The counter the header file carries.
    QString headerCounter()
    {
        clsDbfRecordset table;
        // Reads the proposed dBase name in the target folder, so it serves only exports that kept
        // that path and format.
        EXPECT_TRUE(table.OpenDbf(stick + u"/DSKKAR00.dbf"_s));
        table.moveFirst();
        // A text field comes back as bytes with its padding, hence the trim before the comparison.
        return QString::fromLatin1(table.getFieldValue(8).toByteArray()).trimmed();
    }

    ListKey listId;
    QString stick;
    QPointer<frmDiskette> window;
};

TEST_F(DisketteWindow, ShowsTheHandedListAndProposesTheFilesInTheLastFolder)
{
    open();
    QStringList labels;
    for (QLabel* label : window->lblDsc)
        labels << label->text();
    // The order is that of lblDsc. A later test relies on places 5 and 7, the list's number and
    // its month.
    EXPECT_EQ(labels, (QStringList{ListFileGolden::Long, u"زرين"_s, u"1234567890"_s, u"قم, تهران"_s, u"000"_s, u"01"_s,
                                   u"1403"_s, u"07"_s}));
    EXPECT_EQ(paths(), (QStringList{stick + u"/DSKKAR00.dbf"_s, stick + u"/DSKWOR00.dbf"_s}));
    EXPECT_TRUE(window->chkFormat[0]->isChecked());
    EXPECT_TRUE(window->cmdXml->isVisible());
    EXPECT_TRUE(window->lblHelp->isVisible());
}

TEST_F(DisketteWindow, ANewClerkGetsAFolderThatExistsAndTheChooserStartsThere)
{
    // Without a remembered folder the window must find one by itself.
    settings->remove(u"Diskette"_s, u"Folder"_s);
    const QString home = tempPath(u"home"_s);
    QDir().mkpath(home + u"/.config"_s);
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // QStandardPaths reads the user's folders from user-dirs.dirs in the configuration folder, so
    // both variables point into the test's own home. They hold for the whole process and are put
    // back at the end.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + u"/.config"_s));
    struct Case
    {
        const char* what;
        QByteArray userDirs;
        QString proposed;
    };
    // The order matters: opening the window in the second case makes the folder that the third
    // finds in place. The setting stays removed throughout, so opening must not remember a
    // proposed folder either, or the second case would still get the home folder.
    const Case cases[] = {
        {"no documents folder named", {}, home},
        {"a named documents folder not made yet", "XDG_DOCUMENTS_DIR=\"$HOME/Asnad\"\n", home + u"/Asnad"_s},
        {"the documents folder as it is", "XDG_DOCUMENTS_DIR=\"$HOME/Asnad\"\n", home + u"/Asnad"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.userDirs.isEmpty()) {
            QFile dirs(home + u"/.config/user-dirs.dirs"_s);
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
        }
        open();
        EXPECT_EQ(paths(), (QStringList{c.proposed + u"/DSKKAR00.dbf"_s, c.proposed + u"/DSKWOR00.dbf"_s}));
        // Proposing a folder includes making it when it does not exist yet.
        EXPECT_TRUE(QFileInfo(c.proposed).isDir());
        // No answer is queued, so the chooser counts as cancelled; only the place where it started
        // is of interest.
        click(window->cmdPath[1]);
        EXPECT_EQ(files.takeFolders(), QStringList{c.proposed + u"/DSKWOR00.dbf"_s});
        delete window.data();
    }
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(DisketteWindow, AnInterruptedExportIsToldWhenTheWindowOpensAndItsLeftoversGo)
{
    const QString kar = stick + u"/DSKKAR00.dbf"_s, wor = stick + u"/DSKWOR00.dbf"_s;
    // What a broken export leaves: a mark listing both targets, one to a line, and a temporary
    // named after its target with a random ending. The finished header file and a foreign file lie
    // beside them.
    for (const auto& [name, bytes] : {std::pair{u"DSKEXPORT.UNFINISHED"_s, (kar + u'\n' + wor + u'\n').toUtf8()},
                                      {u"DSKWOR00.dbf.aB3xYz"_s, QByteArray("half")},
                                      {u"DSKKAR00.dbf"_s, QByteArray("new")},
                                      {u"notes.txt"_s, QByteArray("clerk's")}}) {
        QFile file(stick + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    open();
    EXPECT_EQ(messages.takeTexts(),
              QStringList{u".آخرين انتقال اطلاعات به ديسکت نيمه تمام ماند، اين فايل ها را بررسي کنيد\r\n"_s + kar +
                          u"\r\n"_s + wor});
    // Only the mark and the temporary go. The header file may be the new one without its matching
    // rows file, so it is reported and left for the clerk to judge.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files), (QStringList{u"DSKKAR00.dbf"_s, u"notes.txt"_s}));
    click(window->cmdOK);
    // Done alone: with the mark gone the warning is not repeated.
    EXPECT_EQ(messages.takeTexts(), QStringList{Done});
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"DSKKAR00.dbf"_s, u"DSKWOR00.dbf"_s, u"notes.txt"_s}));
}

TEST_F(DisketteWindow, ADamagedTemplateIsNamedWithItsPath)
{
    open();
    // Each dBase file is made from a template in the data folder, and this one is for the rows.
    // The header's template stays whole, yet the export as a whole must fail.
    QFile damaged(dataFolder() + u"/DSKWOR00.DBF"_s);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a table");
    damaged.close();
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(),
              (QStringList{u".فايل الگوي ديسکت در پوشه اطلاعات برنامه آسيب ديده است يا وجود ندارد\r\n"_s +
                               dataFolder() + u"/DSKWOR00.DBF"_s,
                           Failed}));
    EXPECT_EQ(counter(), u"0"_s);
}

TEST_F(DisketteWindow, FormatPairChangesOnlyTheExtensions)
{
    open();
    // No extension, but a dot in a folder name. The extension has to be looked for in the file
    // name alone, otherwise ".v2/rows" would be replaced.
    window->txtDiskette[1]->setText(u"/media/stick/list.v2/rows"_s);
    struct Step
    {
        int box;
        bool dbfTicked;
        QStringList paths;
    };
    const Step steps[] = {
        {1, false, {stick + u"/DSKKAR00.txt"_s, u"/media/stick/list.v2/rows.txt"_s}},
        {1, false, {stick + u"/DSKKAR00.txt"_s, u"/media/stick/list.v2/rows.txt"_s}}, // the ticked box stays
        {0, true, {stick + u"/DSKKAR00.dbf"_s, u"/media/stick/list.v2/rows.dbf"_s}},
    };
    for (const Step& step : steps) {
        // The two boxes act as a pair of which exactly one is ticked; clicking the ticked one
        // changes neither the boxes nor the paths.
        click(window->chkFormat[step.box]);
        EXPECT_EQ(window->chkFormat[0]->isChecked(), step.dbfTicked);
        EXPECT_EQ(window->chkFormat[1]->isChecked(), !step.dbfTicked);
        EXPECT_EQ(paths(), step.paths);
    }
}

TEST_F(DisketteWindow, PathsComeFromTheChooserByButtonAndF4)
{
    open();
    // The answer has no extension and gets that of the ticked format. Its folder does not exist,
    // which does not matter until the export.
    files.answer(stick + u"/other/KAR"_s);
    click(window->cmdPath[0]);
    EXPECT_EQ(window->txtDiskette[0]->text(), stick + u"/other/KAR.dbf"_s);
    window->txtDiskette[1]->setFocus();
    // An extension that was given is kept, even though dBase is the ticked format.
    files.answer(stick + u"/WOR.txt"_s);
    press(Qt::Key_F4);
    EXPECT_EQ(window->txtDiskette[1]->text(), stick + u"/WOR.txt"_s);
    // The queued answer was used up by the chooser before; without one the path stays as it was.
    press(Qt::Key_F4); // cancelled
    EXPECT_EQ(window->txtDiskette[1]->text(), stick + u"/WOR.txt"_s);
    EXPECT_EQ(files.takeTitles(), (QStringList{u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s,
                                               u"مسير فايل را انتخاب کنيد"_s, u"مسير فايل را انتخاب کنيد"_s}));
}

TEST_F(DisketteWindow, EachExportRaisesTheCounterOnceAndTheFileCarriesTheOneBefore)
{
    // A counter that was never set counts as 0.
    exec(u"UPDATE Kar_Mon SET Mon_Disk = NULL"_s);
    open();
    // The file carries the value from before the export: the first writes 0 and stores 1, the
    // second writes 1 and stores 2.
    for (const char* expected : {"0", "1"}) {
        SCOPED_TRACE(expected);
        click(window->cmdOK);
        const auto shown = messages.take();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, Done);
        EXPECT_EQ(shown[0].icon, Icon::Information);
        EXPECT_EQ(headerCounter(), QString::fromLatin1(expected));
    }
    EXPECT_EQ(counter(), u"2"_s);
    // The window stays open and usable, which the second round of the loop needs as well.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_TRUE(window->cmdCancel->isEnabled());
}

TEST_F(DisketteWindow, WhatStopsAnExportLeavesFilesAndCounterAlone)
{
    open();
    struct Case
    {
        const char* name;
        QString header, rows;
        QStringList shown;
    };
    // A blank path is asked for with one message, while the other cases add the general failure
    // text. The paths are trimmed and compared without regard to case, so " .../dskkar00.DBF " is
    // the same file as DSKKAR00.dbf.
    const Case cases[] = {
        {"a blank rows path", stick + u"/DSKKAR00.dbf"_s, u"   "_s, {NoRowsPath}},
        {"one file for both",
         stick + u"/DSKKAR00.dbf"_s,
         u" "_s + stick + u"/dskkar00.DBF "_s,
         {u".فايل ليست ماهانه و فايل ليست ريزکارکرد يک فايل هستند، براي هر يک مسير جداگانه انتخاب کنيد"_s, Failed}},
        {"a template as target",
         dataFolder() + u"/DSKWOR00.DBF"_s,
         stick + u"/DSKWOR00.dbf"_s,
         {u".فايل هاي پوشه اطلاعات برنامه را نمي توان به جاي فايل ليست انتخاب کرد\r\n"_s + dataFolder() +
              u"/DSKWOR00.DBF"_s,
          Failed}},
        {"a missing folder",
         stick + u"/gone/DSKKAR00.dbf"_s,
         stick + u"/DSKWOR00.dbf"_s,
         {cannotCreate(NoFolder, stick + u"/gone"_s), Failed}},
    };
    // Taken before the cases run, to show afterwards that the template named as a target was not
    // touched.
    const QByteArray wor = ListFileGolden::readAll(dataFolder() + u"/DSKWOR00.DBF"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->txtDiskette[0]->setText(c.header);
        window->txtDiskette[1]->setText(c.rows);
        click(window->cmdOK);
        EXPECT_EQ(messages.takeTexts(), c.shown);
    }
    EXPECT_EQ(counter(), u"0"_s);
    EXPECT_EQ(QDir(stick).entryList(QDir::Files), QStringList());
    EXPECT_EQ(ListFileGolden::readAll(dataFolder() + u"/DSKWOR00.DBF"_s), wor);

    // Totals that differ stop it before the paths are looked at.
    exec(u"UPDATE Kar_Mon SET Mon_Bimeh = 4"_s);
    // The header path still points into the missing folder of the last case. A single message
    // about the totals therefore shows that they are compared first.
    window->txtDiskette[1]->setText(stick + u"/DSKWOR00.dbf"_s);
    click(window->cmdOK);
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(u"الف-تعداد نفرات"_s));
    EXPECT_EQ(counter(), u"0"_s);
}

TEST_F(DisketteWindow, EarlierEditionStartsEmptyWithoutHelpAndSpeaksItsOwnTexts)
{
    // Set before open(), so the window is built with this edition's features.
    m_context.features = EditionFeatures::Earlier();
    open();
    EXPECT_EQ(paths(), (QStringList{QString(), QString()}));
    EXPECT_FALSE(window->lblHelp->isVisible());
    EXPECT_FALSE(window->cmdXml->isVisible());
    EXPECT_TRUE(window->cmdPath[0]->toolTip().isEmpty());
    // An empty path must stay empty and not turn into a bare extension.
    click(window->chkFormat[1]);
    EXPECT_EQ(paths(), (QStringList{QString(), QString()}));
    window->txtDiskette[0]->setText(stick + u"/DSKKAR00.txt"_s);
    click(window->cmdOK);
    // Differs from NoRowsPath only in the form of the letter kaf, so the two constants cannot be
    // merged.
    EXPECT_EQ(messages.takeTexts(), QStringList{u".مسير ونام فايل ليست ريزکارکرد را انتخاب نماييد"_s});

    // Its chooser proposes no name and keeps its first settings.
    files.answer(stick + u"/DSKWOR00.txt"_s);
    click(window->cmdPath[1]);
    click(window->cmdPath[1]); // cancelled
    EXPECT_EQ(window->txtDiskette[1]->text(), stick + u"/DSKWOR00.txt"_s);
    EXPECT_EQ(files.takeTitles(), (QStringList(2, u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s)));

    // Its check takes the continuing benefits alone; success and failure in its own words.
    exec(u"UPDATE Kar_Mon SET Mon_TMaz = 1000000"_s);
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(), QStringList{u".عمليات انتقال اطلاعات به ديسکت با موفقيت انجام شد"_s});
    window->txtDiskette[1]->setText(stick + u"/dskkar00.TXT"_s);
    click(window->cmdOK);
    // The paths differ only in case, so both name one file. Just the closing message is compared
    // here, the second of those shown.
    EXPECT_EQ(messages.takeTexts().value(1), u".عمليات انتقال اطلاعات به ديسکت با موفقيت انجام نشد"_s);
    // Only the one successful export has counted.
    EXPECT_EQ(counter(), u"1"_s);
}

TEST_F(DisketteWindow, AFailedWriteOfTheRowsFileLeavesTheEarlierPairAndTheCounter)
{
    open();
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(), QStringList{Done});
    const QByteArray kar = ListFileGolden::readAll(stick + u"/DSKKAR00.dbf"_s);
    const QByteArray wor = ListFileGolden::readAll(stick + u"/DSKWOR00.dbf"_s);

    // With unchanged data a second export could write the same bytes, and the comparisons below
    // would not show whether the earlier files were kept.
    exec(u"UPDATE Kar_Spec SET Kar_Mang = 'x'"_s);
    // The real writer runs with a hook that answers false once the rows are written, which stops
    // it as a failed write would. For the other steps the window's own hook decides.
    window->setWriter([](ClsRunSql& run, ListKey id, bool isDbf, const DisketteTargets& targets, const QString& data,
                         const DisketteHook& hook) {
        return WriteDisketteFiles(run, id, isDbf, targets, data, [hook](DisketteStep step) {
            return step != DisketteStep::RowsWritten && hook(step);
        });
    });
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(), (QStringList{u".اين فايل نوشته نشد\r\n"_s + stick + u"/DSKWOR00.dbf"_s, Failed}));
    EXPECT_EQ(ListFileGolden::readAll(stick + u"/DSKKAR00.dbf"_s), kar);
    EXPECT_EQ(ListFileGolden::readAll(stick + u"/DSKWOR00.dbf"_s), wor);
    // The earlier pair and nothing else: no mark and no temporary, hidden or not.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(counter(), u"1"_s);
}

// Not only a check: both editions' windows, and the identity mode, as the clerk sees them at 1366x768 and 1280x800,
// written beside the build.
TEST_F(DisketteWindow, BothEditionsShowEveryInputWholeOnASmallScreen)
{
    const QString shots = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(shots);
    for (const auto& [edition, screen] : {std::pair{Edition::Velmora(), QSize(1366, 768)},
                                          {Edition::Dursen(), QSize(1366, 768)},
                                          {Edition::Velmora(), QSize(1280, 800)},
                                          {Edition::Dursen(), QSize(1280, 800)}}) {
        SCOPED_TRACE(edition.programName.toStdString());
        // The frame gets the edition directly, but the diskette window takes its features from the
        // context, so both are set.
        m_context.features = edition.features;
        frmMain main(edition);
        main.setLayoutDirection(Qt::RightToLeft);
        main.resize(screen);
        main.show();
        ASSERT_TRUE(WaitUntilActive(&main));
        window = ShowHanded<frmDiskette>(main.centralWidget(), {listId, {}});
        QCoreApplication::processEvents();
        const QString shot =
            shots + u"/frmDiskette-"_s + edition.programName + (screen.width() == 1280 ? u"-1280"_s : QString());
        main.grab().save(shot + u".png"_s);
        ExpectEveryControlWhole(window, main.centralWidget());
        // The button to the identity mode is shown only in an edition that has the export.
        if (edition.features.identityExport) {
            SCOPED_TRACE("identity mode");
            window->cmdXml->click();
            QCoreApplication::processEvents();
            main.grab().save(shot + u"-identity.png"_s);
            ExpectEveryControlWhole(window, main.centralWidget());
        }
        // Deleted while its frame still exists. The next round builds a new frame for another
        // edition or size.
        delete window.data();
    }
}

TEST_F(DisketteWindow, TheListBrowserOpensItForItsListAndAgainForAnother)
{
    // ShowDiskette reaches the window through this table of openers, so the test registers one
    // under the window's name.
    m_context.handed.insert(frmDiskette::WindowName, [](QWidget* opener, ListKey list) {
        ShowHanded<frmDiskette>(opener, {list, {}});
    });
    // Copies the list's key columns under month 08 and number 02. The new row has the highest ID,
    // which is how it is found.
    exec(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) SELECT Mon_Kar_ID, MonPym, Mon_YY, "
         "'08', '02' FROM Kar_Mon"_s);
    const QString other = rows(u"SELECT max(ID) FROM Kar_Mon"_s).value(0);
    ShowDiskette(nullptr, listId);
    window = findDiskette();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->lblDsc[7]->text(), u"07"_s);
    ShowDiskette(nullptr, ListKey::fromText(other));
    // The second call must hand the new list to the window already open and fill its labels again.
    EXPECT_EQ(findDiskette(), window.data());
    EXPECT_EQ(window->lblDsc[7]->text(), u"08"_s);
    EXPECT_EQ(window->lblDsc[5]->text(), u"02"_s);
}

// The identity file's side of the window: the same list with identity rows and photos.
class IdentityExport : public DisketteWindow
{
protected:
    void SetUp() override
    {
        DisketteWindow::SetUp();
        ClsRunSql runner;
        runner.setCnn(&GlobalConnection());
        SupportXmlFixture::insertIdentityRows(runner);
    }
    // The clerk tabs to a button and presses it with the space bar.
    void pressButton(QPushButton* button)
    {
        button->setFocus();
        press(Qt::Key_Space);
    }
    // What is live in each mode: the identity controls against the list files' own.
    struct Live
    {
        // Each flag is true only when the whole group can be used.
        bool identity, listFiles;
        // Lets EXPECT_EQ compare both flags in one step.
        bool operator==(const Live&) const = default;
    };
    Live live() const
    {
        const auto on = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
        // Each group is measured twice, once as "all of it on" and once as "some of it on". The
        // two agree only when the group is switched as a whole, so one forgotten control fails the
        // test in whichever mode it is.
        const bool identity = on(window->lblXml) && on(window->txtXml) && on(window->cmdPath[2]) &&
                              on(window->cmdOKxml) && on(window->cmdCnclXml);
        const bool anyIdentity = window->txtXml->isVisible() || window->cmdOKxml->isVisible() ||
                                 window->cmdCnclXml->isVisible() || window->lblXml->isVisible();
        // The path boxes and their buttons are asked whether they are enabled, since the identity
        // mode may leave them in view; OK and Cancel must disappear from it.
        const bool listFiles = on(window->cmdOK) && on(window->cmdCancel) && window->txtDiskette[0]->isEnabled() &&
                               window->txtDiskette[1]->isEnabled() && on(window->cmdPath[0]) &&
                               on(window->cmdPath[1]) && window->Frame3->isEnabled();
        const bool anyListFiles = window->cmdOK->isVisible() || window->cmdCancel->isVisible() ||
                                  window->txtDiskette[0]->isEnabled() || window->cmdPath[0]->isEnabled() ||
                                  window->cmdPath[1]->isEnabled() || window->Frame3->isEnabled();
        EXPECT_EQ(identity, anyIdentity) << "identity controls half on";
        EXPECT_EQ(listFiles, anyListFiles) << "list file controls half on";
        return {identity, listFiles};
    }
};

TEST_F(IdentityExport, ModeSwitchesByKeysAndEscGoesBack)
{
    open();
    EXPECT_EQ(live(), (Live{false, true}));
    EXPECT_EQ(window->txtXml->text(), stick + u"/Support.Xml"_s);
    // Esc leaves the identity mode only. In the list mode it must not close the window.
    press(Qt::Key_Escape); // nothing to leave
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(live(), (Live{false, true}));

    pressButton(window->cmdXml);
    EXPECT_EQ(live(), (Live{true, false}));
    EXPECT_EQ(QApplication::focusWidget(), window->txtXml);
    // F4 in the path box proposes Support.Xml where the path points; a name without extension gets ".xml".
    files.answer(stick + u"/id/Support"_s);
    press(Qt::Key_F4);
    EXPECT_EQ(window->txtXml->text(), stick + u"/id/Support.xml"_s);
    EXPECT_EQ(files.takeFolders(), QStringList{stick + u"/Support.Xml"_s});
    // The button proposes Support.Xml again.
    files.answer(stick + u"/other.xml"_s);
    window->cmdPath[2]->click();
    // The proposal follows the folder of the path now in the box, but the name goes back to
    // Support.Xml, not the Support.xml just chosen.
    EXPECT_EQ(files.takeFolders(), QStringList{stick + u"/id/Support.Xml"_s});
    EXPECT_EQ(window->txtXml->text(), stick + u"/other.xml"_s);
    files.takeTitles();

    press(Qt::Key_Escape);
    EXPECT_EQ(live(), (Live{false, true}));
    EXPECT_TRUE(window->isVisible());
    // The second way back, by the cancel button, must end in the same state as Esc.
    pressButton(window->cmdXml);
    pressButton(window->cmdCnclXml);
    EXPECT_EQ(live(), (Live{false, true}));
}

TEST_F(IdentityExport, OkWritesTheFileWholeAndSaysSoWithTheBlankedCount)
{
    // This folder must be empty again after the export, which would show a work or photo file left
    // in it.
    const QString scratch = scratchTemp();

    open();
    pressButton(window->cmdXml);
    pressButton(window->cmdOKxml);
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, XmlDone + u"\r\nتعداد نويسه هاي غير مجاز كه با فاصله جايگزين شد: 1"_s);
    const QByteArray written = ListFileGolden::readAll(stick + u"/Support.Xml"_s);
    SupportXmlFixture::expectWellFormed(written);
    // Read back through a parser, so the check covers content as well as form.
    EXPECT_EQ(SupportXmlFixture::readBack(written).rows.size(), 3);
    // Nothing else is left: no work file, no photo file, no temporary.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{u"Support.Xml"_s});
    EXPECT_EQ(QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // Filtered without regard to case, as the target itself ends in .Xml.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files).filter(u"xml"_s, Qt::CaseInsensitive), QStringList());
    // The window stays in its mode for another run.
    EXPECT_EQ(live(), (Live{true, false}));
}

TEST_F(IdentityExport, FailuresLeaveTheEarlierFileAndSayWhy)
{
    open();
    pressButton(window->cmdXml);
    const QString target = stick + u"/Support.Xml"_s;
    {
        // An earlier export's file, recognisable by its content. It must still be there after the
        // failures.
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier file");
    }
    const struct
    {
        const char* name;
        QString path;
        QString told;
    } cases[] = {
        {"a missing folder", stick + u"/gone/Support.Xml"_s,
         XmlBadPath + u"\r\n.اين پوشه وجود ندارد\r\n"_s + stick + u"/gone"_s},
        {"a folder", stick, XmlBadPath + u"\r\n.اين فايل نوشته نشد\r\n"_s + stick},
        {"an empty path", u"  "_s, XmlBadPath},
        {"the data folder", dataFolder() + u"/Support.Xml"_s,
         u".فايل هاي پوشه اطلاعات برنامه را نمي توان به جاي فايل اطلاعات هويتي انتخاب کرد\r\n"_s + dataFolder() +
             u"/Support.Xml"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->txtXml->setText(c.path);
        pressButton(window->cmdOKxml);
        // One message each time: unlike the list files, this export adds no general failure text.
        // The window stays in the identity mode, so the next case can press the button again.
        EXPECT_EQ(messages.takeTexts(), QStringList{c.told});
    }
    EXPECT_FALSE(QFile::exists(dataFolder() + u"/Support.Xml"_s));

    // A query that fails: the data layer's message alone, and the earlier file stays.
    window->txtXml->setText(target);
    // The export reads through this view, so dropping it makes the query fail after the path has
    // been accepted.
    exec(u"DROP VIEW QKar_Work"_s);
    pressButton(window->cmdOKxml);
    const QStringList texts = messages.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_NE(texts[0], XmlDone);
    EXPECT_EQ(ListFileGolden::readAll(target), "earlier file");
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{u"Support.Xml"_s});
}

// A kill during the identity export leaves a temporary beside the target; the window's opening, or the next export
// into that folder, takes it away and names the file to check.
TEST_F(IdentityExport, AKilledExportIsFoundAndItsTemporaryGoes)
{
    SKIP_ON_SERVER();
    const QString target = stick + u"/Support.Xml"_s;
    const auto killed = [&] {
        // The export runs in a process of its own that ends itself just before the temporary takes
        // the target's name. No cleanup runs there, so the mark and the temporary stay behind.
        auto child = SupportXmlFixture::startExportChild(u"before-rename"_s, workingDb(), dataFolder(), target, listId);
        ASSERT_TRUE(child->killedItself());
        EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the mark and the temporary";
    };
    const QString told = u".آخرين انتقال اطلاعات به ديسکت نيمه تمام ماند، اين فايل ها را بررسي کنيد\r\n"_s + target;

    killed();
    open();
    EXPECT_EQ(messages.takeTexts(), QStringList{told});
    // The target never came into being, so after the cleanup the folder is empty.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The window is already open this time, so the export itself has to find the remains: it
    // reports them first, then writes the new file.
    killed();
    pressButton(window->cmdXml);
    pressButton(window->cmdOKxml);
    const QStringList texts = messages.takeTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], told);
    EXPECT_TRUE(texts[1].startsWith(XmlDone));
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{u"Support.Xml"_s});
}

// A full disk is said as such for both kinds of file, from the error the write got: the identity file meets it
// with 300 KB still free once its temporary is gone, and no longer blames the path.
TEST_F(IdentityExport, AFullDiskIsNamedAndThePathIsNotBlamed)
{
    SKIP_ON_SERVER();
    // A disk of 2 MB is mounted over the target folder; the test is skipped where that is not
    // possible.
    if (!MountSmallDisk(stick, 2 << 20))
        GTEST_SKIP() << "no small disk can be mounted here";
    // A photo of 3 << 18 bytes is 768 KB, far more than the 300 KB left free below, so the write
    // must run out of space.
    exec(u"UPDATE Support SET Photo = ? WHERE risuID = '0012345678'"_s, {SupportXmlFixture::photoBytes(3 << 18)});
    ASSERT_FALSE(FillDisk(stick, 300 * 1024).isEmpty());
    open();
    pressButton(window->cmdXml);
    pressButton(window->cmdOKxml);
    EXPECT_EQ(messages.takeTexts(), QStringList{u".جاي خالي در ديسک نمانده است\r\n"_s + stick + u"/Support.Xml"_s});
    // The temporary is gone and its space is free again. Asking for the free space now would no
    // longer show a full disk, so the reason has to be kept from the failed write.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{u"filler"_s});

    // The list files are small: a page is left, which their mark takes. The golden list's three persons alone.
    ASSERT_FALSE(FillDisk(stick, 4096).isEmpty());
    exec(u"DELETE FROM Kar_Work WHERE Per_ID = (SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = '0099998888')"_s);
    // Back to the list mode, because its OK button is hidden while the identity mode is on.
    pressButton(window->cmdCnclXml);
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(),
              (QStringList{u".جاي خالي در ديسک نمانده است\r\n"_s + stick + u"/DSKKAR00.dbf"_s, Failed}));
    EXPECT_EQ(counter(), u"0"_s);
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{u"filler"_s});
    // Unmounted before the fixture ends, since a folder with a disk mounted on it cannot be
    // removed.
    UnmountSmallDisk(stick);
}

TEST_F(IdentityExport, EarlierEditionHasNoIdentityExport)
{
    m_context.features = EditionFeatures::Earlier();
    open();
    EXPECT_FALSE(window->cmdXml->isVisible());
    // With no identity mode to leave, Esc must not close the window in this edition either.
    press(Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(live(), (Live{false, true}));
}
