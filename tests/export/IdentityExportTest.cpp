/*
 * Drives the diskette window's identity export with keys and button presses, then checks the
 * written file, the messages and which controls are live. SetUp stores a list, its identity rows
 * and the target folder first, because the window takes its list and its proposed path from them
 * when it opens. The window has two modes, the list files and the identity file, and live() reads
 * both groups of controls to tell which one is on. Answers for the file picker are queued in files
 * before the key or click that asks for them, and messages are taken after the press that causes
 * them.
 */
#include "export/frmDiskette.h"
#include "tests/export/SupportXmlFixture.h"
#include "tests/support/WindowTest.h"

#include "core/Edition.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

using namespace SupportXmlFixture;

namespace {
// A successful run shows this text as the first line and the count of blanked characters as the
// second. The failed query must not end in it.
const QString Done = u"انقال اطلاعات هويتي با موفقيت انجام شد"_s;
// Shown alone for a blank path. For a missing folder or a path that is itself a folder, a reason
// line and the path follow it.
const QString BadPath = u"مسير انتخابي صحيح نميباشد"_s;
} // namespace

class IdentityExport : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the runner below works on the global connection.
        WindowTest::SetUp();
        ClsRunSql runner;
        runner.setCnn(&GlobalConnection());
        ListFileGolden::insertGoldenList(runner, listId);
        insertIdentityRows(runner);
        stick = tempPath(u"stick"_s);
        QDir().mkpath(stick);
        // The window builds its first path from this setting, so it must be stored before open().
        settings->setText(u"Diskette"_s, u"Folder"_s, stick);
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. Deleting is harmless when a test
        // never opened one or has already deleted it, because the QPointer is then null.
        delete window.data();
        WindowTest::TearDown();
    }

    void open()
    {
        window = frmDiskette::ShowFor(nullptr, listId);
        activate(window);
    }
    // The clerk tabs to a button and presses it with the space bar.
    void pressButton(QPushButton* button)
    {
        // Space goes to the focused widget, so the button must have the focus before the key is
        // sent.
        button->setFocus();
        press(Qt::Key_Space);
    }
    // What is live in each mode: the identity controls against the list files' own.
    struct Live
    {
        bool identity, listFiles;
        // Lets a test compare both flags in one EXPECT_EQ, so a mode counts as right when its own
        // group is on and the other is off.
        bool operator==(const Live&) const = default;
    };
    // Each group is measured twice: once as wholly on and once as showing some sign of life. If
    // the two differ, the switch left the group half changed, and the expectations here report
    // that even when the caller's comparison would pass. For example, a visible OK button beside a
    // disabled path box gives identity false but anyIdentity true.
    Live live() const
    {
        const auto on = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
        const bool identity = on(window->lblXml) && on(window->txtXml) && on(window->cmdPath[2]) &&
                              on(window->cmdOKxml) && on(window->cmdCnclXml);
        const bool anyIdentity = window->txtXml->isVisible() || window->cmdOKxml->isVisible() ||
                                 window->cmdCnclXml->isVisible() || window->lblXml->isVisible();
        // The two path boxes and the frame are judged by being enabled alone, unlike the buttons,
        // which must be visible as well.
        const bool listFiles = on(window->cmdOK) && on(window->cmdCancel) && window->txtDiskette[0]->isEnabled() &&
                               window->txtDiskette[1]->isEnabled() && window->Frame3->isEnabled();
        const bool anyListFiles = window->cmdOK->isVisible() || window->cmdCancel->isVisible() ||
                                  window->txtDiskette[0]->isEnabled() || window->Frame3->isEnabled();
        EXPECT_EQ(identity, anyIdentity) << "identity controls half on";
        EXPECT_EQ(listFiles, anyListFiles) << "list file controls half on";
        return {identity, listFiles};
    }

    double listId = 0;
    QString stick;
    QPointer<frmDiskette> window;
};

TEST_F(IdentityExport, ModeSwitchesByKeysAndEscGoesBack)
{
    open();
    EXPECT_EQ(live(), (Live{false, true}));
    // The folder comes from the setting stored in SetUp, the file name from the window itself.
    EXPECT_EQ(window->txtXml->text(), stick + u"/Support.Xml"_s);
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
    // The proposal keeps the folder of the current path and replaces its file name: the box held
    // id/Support.xml, and the picker is offered id/Support.Xml.
    EXPECT_EQ(files.takeFolders(), QStringList{stick + u"/id/Support.Xml"_s});
    EXPECT_EQ(window->txtXml->text(), stick + u"/other.xml"_s);
    files.takeTitles();

    press(Qt::Key_Escape);
    EXPECT_EQ(live(), (Live{false, true}));
    EXPECT_TRUE(window->isVisible());
    // The second way back: Escape left the mode above, the cancel button leaves it here.
    pressButton(window->cmdXml);
    pressButton(window->cmdCnclXml);
    EXPECT_EQ(live(), (Live{false, true}));
}

TEST_F(IdentityExport, OkWritesTheFileWholeAndSaysSoWithTheBlankedCount)
{
    const QString scratch = tempPath(u"scratch"_s);
    ASSERT_TRUE(QDir().mkpath(scratch));
    // Temporary files are redirected to an empty folder before the export runs, so that a leftover
    // there can be seen. The guard puts the old value back even when an ASSERT returns early.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", scratch.toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });

    open();
    pressButton(window->cmdXml);
    pressButton(window->cmdOKxml);
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    // One character is blanked in the fixture's identity rows, so the count line says 1.
    EXPECT_EQ(shown[0].text, Done + u"\r\nتعداد نويسه هاي غير مجاز كه با فاصله جايگزين شد: 1"_s);
    const QByteArray written = ListFileGolden::readAll(stick + u"/Support.Xml"_s);
    expectWellFormed(written);
    EXPECT_EQ(readBack(written).rows.size(), 3);
    // Nothing else is left: no work file, no photo file, no temporary.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{u"Support.Xml"_s});
    EXPECT_EQ(QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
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
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier file");
    }
    // The target holds an earlier file before these cases run. Each case is refused with exactly
    // one message, and the path box is simply overwritten for the next case, with no need to
    // reopen the window.
    const struct
    {
        const char* name;
        QString path;
        QString told;
    } cases[] = {
        {"a missing folder", stick + u"/gone/Support.Xml"_s,
         BadPath + u"\r\n.اين پوشه وجود ندارد\r\n"_s + stick + u"/gone"_s},
        {"a folder", stick, BadPath + u"\r\n.اين فايل نوشته نشد\r\n"_s + stick},
        {"an empty path", u"  "_s, BadPath},
        {"the data folder", dataFolder() + u"/Support.Xml"_s,
         u".فايل هاي پوشه اطلاعات برنامه را نمي توان به جاي فايل ليست انتخاب کرد\r\n"_s + dataFolder() +
             u"/Support.Xml"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->txtXml->setText(c.path);
        pressButton(window->cmdOKxml);
        EXPECT_EQ(messages.takeTexts(), QStringList{c.told});
    }
    // The message alone would not show that the refusal came before the write, so the data folder
    // is looked at too.
    EXPECT_FALSE(QFile::exists(dataFolder() + u"/Support.Xml"_s));

    // A query that fails: the data layer's message alone, and the earlier file stays.
    window->txtXml->setText(target);
    // Dropping the view makes the export fail while reading the database, with a target that is
    // otherwise writable. The path has to be set back to it first, since the last case left the
    // box on the data folder.
    exec(u"DROP VIEW QKar_Work"_s);
    pressButton(window->cmdOKxml);
    const QStringList texts = messages.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_NE(texts[0], Done);
    EXPECT_EQ(ListFileGolden::readAll(target), "earlier file");
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{u"Support.Xml"_s});
}

TEST_F(IdentityExport, EarlierEditionHasNoIdentityExport)
{
    // The features are replaced before open(), so the window is created under the earlier edition.
    // Its identity button is then hidden, and Escape has no mode to leave.
    m_context.features = EditionFeatures::Earlier();
    open();
    EXPECT_FALSE(window->cmdXml->isVisible());
    press(Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(live(), (Live{false, true}));
}

// Not only a check: the window in both modes as the clerk sees it on two small screens, written beside the build.
TEST_F(IdentityExport, BothModesShowEveryInputWholeOnSmallScreens)
{
    const QString shots = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(shots);
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 800)}) {
        frmMain main(Edition::Velmora());
        main.setLayoutDirection(Qt::RightToLeft);
        main.resize(screen);
        main.show();
        ASSERT_TRUE(WaitUntilActive(&main));
        window = frmDiskette::ShowFor(main.centralWidget(), listId);
        QCoreApplication::processEvents();
        // One window serves both modes. The list file mode comes first because that is how the
        // window opens, and a single click then turns it to the identity mode.
        for (const bool identity : {false, true}) {
            const QString name = u"frmDiskette-%1-%2x%3"_s.arg(identity ? u"identity"_s : u"listfiles"_s)
                                     .arg(screen.width())
                                     .arg(screen.height());
            SCOPED_TRACE(name.toStdString());
            if (identity)
                window->cmdXml->click();
            // Pending layout and paint events are handled before the picture is taken and the
            // controls are measured; otherwise both could show the state before the click.
            QCoreApplication::processEvents();
            main.grab().save(shots + u'/' + name + u".png"_s);
            ExpectEveryControlWhole(window, main.centralWidget());
        }
        // The window is deleted while the main window it was shown in still exists, and the
        // pointer is null again for the next screen size.
        delete window.data();
    }
}
