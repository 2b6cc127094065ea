/*
 * Drives the employee form as a clerk would, with keys, typed text and clicks, then compares the
 * widgets, the messages shown and the rows of Bim_Spec and Support with what a save, edit or
 * deletion should leave. The fixture seeds two employees with their identity rows, and the tests
 * open the form on that state or on a variation of it. Answers to questions and file dialogs are
 * queued before the key or click that raises them, and the shown texts are taken afterwards, so
 * the next check starts from an empty list. Several tests add a second connection, a trigger or a
 * storage fault, to show that a refused save leaves both tables, the transaction count and the
 * typed input in order.
 */
#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "controls/frmComboSearch.h"
#include "core/ErrorRows.h"
#include "core/clsConnection.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "masterdata/EmployeeRecord.h"
#include "masterdata/frmBim_Spec.h"
#include "masterdata/frmPay.h"
#include "tests/support/StorageFaults.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QSqlQuery>
#include <functional>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolTip>
#include <QApplication>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
// The texts are compared whole, so the leading full stops, the blanks and the line break inside
// some of them belong to the expected value and cannot be tidied here alone.
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
const QString NewNotice = u".مشخصات پرسنل جديد ثبت شد "_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString DeleteQuestion = u"آيا مشخصات پرسنل مذكور حذف شود؟"_s;
const QString DeleteRefused = u".شما مجاز به انجام عمل حذف نميباشيد"_s;
const QString NothingToShow = u"اطلاعاتي براي نمايش وجود ندارد"_s;
const QString MissingNatCod = u"  کد ملي وارد نشده  "_s;
const QString WrongNatCod = u" کد ملي اشتباه است  "_s;
const QString LongBim = u" ! شماره بيمه نبايد بيشتر از 8 رقم وارد شود \r\n"_s;
// The form ends each refusal line with this, even when there is a single line, so the refusal
// tests append it to the text they expect.
const QString CRLF = u"\r\n"_s;

QString deletedNotice(const QString& lastName)
{
    return u". پرسنل با نام "_s + lastName + u" حذف شد"_s;
}

using enum EmployeeRecord::Box;

// What the clerk types for a new employee; each case changes what it is about.
struct Typed
{
    // Numbers are typed short and stored filled with zeros: 5566 becomes 0000005566, 301 becomes
    // 0000000301, job 2 becomes 000002 and city 3 becomes 0003. None of the numbers here collides
    // with a seeded employee, so the unchanged defaults can be saved.
    QString bim = u"5566"_s;
    QString pers = u"301"_s;
    QString lname = u"رضايي"_s;
    QString fname = u"مريم"_s;
    QString dname = u"محمد"_s;
    QString idNo = u"4455"_s;
    // Ten digits whose last one is the right check digit. The first nine, weighted 10 down to 2,
    // give 10+18+24+28+30+30+28+24+18 = 210; 210 mod 11 is 1, and a remainder below 2 is itself
    // the check digit.
    QString natCod = u"1234567891"_s;
    QString birth = u"13650215"_s;
    QString city = u"3"_s;
    QString job = u"2"_s;
};

// Each of the 24 pixels has its own colour, with red running 0 to 200 across and green 0 to 180
// down, so a mirrored, shifted or cropped picture would not compare equal. The comparison can be
// exact because neither PNG nor an uncompressed bitmap loses colour.
QImage testPicture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 60 * y, 200));
    return image;
}
} // namespace

// Holds the one form under test and the helpers that type into it. The helpers act on the member
// form, so open() has to come first, except in the tests that get the form from the main window
// and assign it themselves.
class EmployeeForm : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Two employees with identity rows, listed by personnel number; the first one's stored job name is not
        // the job table's.
        exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, "
             u"Per_NatCod, Per_BDate, Per_IdPl1, Per_Sex, Per_Nat, Per_Job, Per_JobName) VALUES "
             u"(1, '0012345678', '0000000101', 'احمدي', 'علي', 'حسن', '123', '0012345679', '1361/01/30', "
             u"'تهران', 1, 1, '000001', 'كارگر ساده قديم'), "
             u"(2, '0087654321', '0000000102', 'كريمي', 'زهرا', 'رضا', '456', '0499370899', '1370/05/12', "
             u"'مشهد', 0, 0, '000005', 'حسابدار')"_s);
        // An identity row belongs to the employee whose Per_Bim equals its risuID. Language1 has
        // eleven characters, one for each language box: 10000000010 ticks boxes 1 and 10, and
        // 01000000001 ticks 2 and 11. Both rows carry an otherLANG text, but just the second has
        // box 11 ticked, which is what makes that text visible.
        exec(u"INSERT INTO Support (risuID, Bim_pers, risuIDcode, BirthCityCode, bornCountry, AmountStudy, "
             u"FieldStudy, Language1, otherLANG, risuSerial1, risuSerial2, risuIDplc, risuADRS, CFFname1, CFtel2) "
             u"VALUES ('0012345678', '0000000101', '0001', '0006', '0001', '06', '0004', '10000000010', 'ترکي', "
             u"'الف', '123456', 'مركزي', 'تهران، خيابان آزادي', 'مينا', '0211234567'), "
             u"('0087654321', '0000000102', '0002', '0002', '0002', '04', '0005', '01000000001', 'اردو', "
             u"'ب', '654321', '', '', '', '')"_s);
    }
    void TearDown() override
    {
        // The form goes before the base class tears down what it was working on. Where a test has
        // already deleted it, the pointer is null and the delete does nothing.
        delete form.data();
        WindowTest::TearDown();
    }

    // Overwrites the member without deleting a form opened before, so a test that opens a second
    // time deletes the first one itself. Whatever the form announces while opening stays in the
    // message list until shown() is called.
    frmBim_Spec* open()
    {
        form = new frmBim_Spec;
        activate(form);
        return form;
    }
    // Takes the texts out as it returns them, so a second call gives just what was shown since. A
    // call whose result is ignored is there to empty the list.
    QStringList shown() { return messages.takeTexts(); }
    QString text(int index) const { return form->txt(index)->text(); }
    // The clerk puts the caret into a box, clears it and types.
    void into(QWidget* box, const QString& text)
    {
        // The focus is given as the Tab key would give it, and the events are processed before
        // typing, so the handlers for leaving the old box and entering the new one have run by
        // then.
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        // The old content disappears because typing replaces the selection. With an empty text
        // nothing is typed, so the content stays and is merely selected: callers use this to place
        // the caret, or to let a paste replace the content. It does not empty a filled box.
        if (!text.isEmpty())
            type(text);
    }
    void into(int index, const QString& text) { into(form->txt(index), text); }
    // Expects a form in entry state. The address is typed last, so the caret has left the number
    // and code boxes by the time a caller presses F5; saving from inside the personnel number box
    // has a test of its own.
    void typeEmployee(const Typed& t)
    {
        into(Bim, t.bim);
        into(Pers, t.pers);
        into(LName, t.lname);
        into(FName, t.fname);
        into(DName, t.dname);
        into(IdNo, t.idNo);
        into(NatCod, t.natCod);
        into(BDate, t.birth);
        // City and job are lookups, so the short code goes into the text box inside them and the
        // form finds the full code and the description.
        into(form->cmbCity->textBox(), t.city);
        into(form->scboPer->textBox(), t.job);
        into(Adrs, u"كرج"_s);
    }
    void newEmployee(const Typed& t)
    {
        press(Qt::Key_F2);
        // A fatal assertion leaves just this helper, not the test that called it; a test would go
        // on after a failure here.
        ASSERT_TRUE(form->isEntryState());
        typeEmployee(t);
    }
    // A new employee typed with one change, saved with F5: what was shown.
    QStringList savedWith(const std::function<void(Typed&)>& change)
    {
        Typed typed;
        change(typed);
        newEmployee(typed);
        press(Qt::Key_F5);
        return shown();
    }
    // The answer is queued first because the question is raised and answered while Escape is still
    // being handled. The texts are then dropped, so the next case compares just its own messages.
    void cancelEntry()
    {
        messages.answer(Answer::Yes);
        press(Qt::Key_Escape);
        shown();
    }
    QString pngFile()
    {
        // Writes the same path on each call, so the file can be chosen repeatedly in one test and
        // its name can be compared with the path box of the form.
        const QString path = tempPath(u"face.png"_s);
        EXPECT_TRUE(testPicture().save(path, "PNG"));
        return path;
    }

    // A new employee typed, with a photo of some hundred kilobytes as stored: it takes pages of its own.
    void newEmployeeWithLargePhoto(const Typed& t)
    {
        newEmployee(t);
        files.answer(largePictureFile());
        form->cmdPath->click();
        // The dialog's title is dropped here, so a later check of titles does not find it.
        files.takeTitles();
    }
    QString largePictureFile()
    {
        QImage image(400, 300, QImage::Format_RGB32);
        // A fixed seed gives the same picture on each run, and the multiplication wraps at 32
        // bits, which is well defined for an unsigned type. The noise hardly compresses, and 400 x
        // 300 pixels at three bytes make 360000 bytes as a bitmap, above the 300000 the storage
        // tests look for.
        quint32 noise = 12345;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, noise = noise * 1103515245u + 12345u);
        const QString path = tempPath(u"large.png"_s);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Turns null by itself when the form is destroyed, whether by a test or together with the main
    // window's child window that holds it. That is what keeps the delete in TearDown from touching
    // a dead form.
    QPointer<frmBim_Spec> form;
};

TEST_F(EmployeeForm, ShowsTheStoredEmployeeWithIdentityRowLookupsAndChecks)
{
    open();
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 2"_s);
    EXPECT_FALSE(form->isEntryState());
    EXPECT_FALSE(form->txt(Bim)->isEnabled());
    // Integer division drops the remainder: 2300 / 15 is 153 and 153 * 15 is 2295, so the column
    // is expected at a whole multiple of 15 and not at 2300.
    EXPECT_EQ(form->grid()->ColWidth(12), 2300 / 15 * 15);
    EXPECT_EQ(form->searchSelectionEnd(54), 12) << "a match selects up to the job's name";
    EXPECT_EQ(form->grid()->TextMatrix(0, 13), u"کد ملي"_s);

    // No row has been selected yet: the first employee is loaded by opening the form. Bim_Spec
    // supplies the name and number boxes, and the identity row supplies the serial, the address
    // and the CF boxes.
    EXPECT_EQ(text(Bim), u"0012345678"_s);
    EXPECT_EQ(text(Pers), u"0000000101"_s);
    EXPECT_EQ(text(LName), u"احمدي"_s);
    EXPECT_EQ(text(NatCod), u"0012345679"_s);
    EXPECT_EQ(text(BDate), u"1361/01/30"_s);
    EXPECT_EQ(text(Serial1), u"الف"_s);
    EXPECT_EQ(text(Serial2), u"123456"_s);
    EXPECT_EQ(text(Adrs), u"تهران، خيابان آزادي"_s);
    EXPECT_EQ(text(CFFName1), u"مينا"_s);
    EXPECT_EQ(text(CFTel2), u"0211234567"_s);
    struct Shown
    {
        SearchCombo* box;
        QLabel* description;
        QString code, name;
    };
    // The codes of the first five lookups come from the identity row and their names from the
    // lookup tables. The job is the exception: its description must be the name stored with the
    // employee, even though the code 000001 has another name in the job table.
    for (const Shown& s : {Shown{form->cmbCity, form->lblCityID, u"0001"_s, u"تهران"_s},
                           Shown{form->cmbBirth, form->lblBirth, u"0006"_s, u"كرج"_s},
                           Shown{form->cmbCountry, form->lblCountry, u"0001"_s, u"ايران"_s},
                           Shown{form->cmbEducation, form->lblEDu, u"06"_s, u"ليسانس"_s},
                           Shown{form->cmbField, form->lblField, u"0004"_s, u"مهندسي كامپيوتر"_s},
                           Shown{form->scboPer, form->lblDsc, u"000001"_s, u"كارگر ساده قديم"_s}}) {
        SCOPED_TRACE(s.name.toStdString());
        EXPECT_EQ(s.box->Text(), s.code);
        EXPECT_EQ(s.description->text(), s.name);
    }
    // A stored 1 ticks the first box of a pair and a stored 0 the second. The first employee has 1
    // for both values and the second has 0 for both, so the two rows together cover both
    // directions.
    EXPECT_TRUE(form->chkSex[0]->isChecked());
    EXPECT_FALSE(form->chkSex[1]->isChecked());
    EXPECT_TRUE(form->chkNat[0]->isChecked());
    // Rebuilds the stored string from the boxes: box 1 gives the first character and box 11 the
    // last, so the loop starts at 1 and a box wired to the wrong position changes the result.
    QString ticked;
    for (int i = 1; i <= 11; ++i)
        ticked += form->chkLang[i]->isChecked() ? u'1' : u'0';
    EXPECT_EQ(ticked, u"10000000010"_s);
    // The first employee does have another language stored, yet its box stays hidden because box
    // 11 is not ticked. Asking for visibility relative to the form keeps the answer independent of
    // whether the window itself is on the screen.
    EXPECT_FALSE(form->txt(OtherLang)->isVisibleTo(form));

    // Selecting a row is enough to load that employee. The second one differs from the first in
    // each value checked below, so anything left over from the first would show.
    form->grid()->setRow(2);
    EXPECT_EQ(text(LName), u"كريمي"_s);
    EXPECT_TRUE(form->chkSex[1]->isChecked());
    EXPECT_FALSE(form->chkSex[0]->isChecked());
    EXPECT_TRUE(form->chkNat[1]->isChecked());
    EXPECT_TRUE(form->chkLang[11]->isChecked());
    EXPECT_TRUE(form->txt(OtherLang)->isVisibleTo(form));
    EXPECT_EQ(text(OtherLang), u"اردو"_s);
    EXPECT_EQ(form->lblDsc->text(), u"حسابدار"_s);
}

TEST_F(EmployeeForm, EmptyListSaysSoAndLeavesOnlyNewSearchAndExit)
{
    // The table is emptied before the form opens, because opening is what reads the list and
    // raises the notice.
    exec(u"DELETE FROM Bim_Spec"_s);
    open();
    EXPECT_EQ(shown(), QStringList{NothingToShow});
    for (int index : {2, 3, 5, 6, 9, 11}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(form->button(index)->isEnabled());
    }
    EXPECT_TRUE(form->button(1)->isEnabled());
    // The headings must be there even though there are no rows to lay out under them.
    EXPECT_EQ(form->grid()->TextMatrix(0, 2), u"ش. پرسنلي"_s);
}

TEST_F(EmployeeForm, NewEmployeeIsStoredWithItsIdentityRow)
{
    open();
    newEmployee({});
    form->chkSex[1]->click();
    // One language box is clicked, yet 10000000100 is expected: position 9 is the click, and
    // position 1 shows that a new entry starts with the first language ticked.
    form->chkLang[9]->click();
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    // The two tables keep the same input in different forms. Bim_Spec gets the birth date with
    // slashes and the name of the city, while Support gets the bare digits 13650215 and the city
    // code 0003; the sex must come out as 0 in both.
    EXPECT_EQ(rows(u"SELECT Per_Bim, Per_Pers, Per_LName, Per_NatCod, Per_BDate, Per_IdPl1, Per_Sex, Per_Nat, "
                   u"Per_Job, Per_JobName FROM Bim_Spec WHERE Per_LName = ?"_s,
                   {u"رضايي"_s}),
              QStringList{u"0000005566|0000000301|رضايي|1234567891|1365/02/15|اصفهان|0|1|000002|كارگر فني"_s});
    EXPECT_EQ(rows(u"SELECT risuID, Bim_pers, risuBdate, risuIDcode, SexCode, NationCode, Language1, risuADRS, "
                   u"Photo IS NULL FROM Support WHERE risuLname = ?"_s,
                   {u"رضايي"_s}),
              QStringList{u"0000005566|0000000301|13650215|0003|0|1|10000000100|كرج|1"_s});
    // A saved new employee leads straight into the next one: the form stays in entry state with
    // SaveType N and empty boxes. Tests that save twice rely on this and type the second employee
    // without pressing F2 again.
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(form->SaveType, u"N"_s);
    EXPECT_EQ(text(Bim), QString());
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 3"_s);
}

TEST_F(EmployeeForm, EachMissingFieldIsRefusedWithItsLine)
{
    struct Case
    {
        const char* name;
        std::function<void(Typed&)> change;
        QString lines;
    };
    // Each case spoils one value of an otherwise complete employee, so exactly its own line is
    // expected. An unknown job code is refused like an empty one, and blanks count as no name. An
    // empty birth date brings two lines, the missing date and the wrong form, while seven digits
    // bring just the second.
    const Case cases[] = {
        {"job", [](Typed& t) { t.job.clear(); }, u"       عنوان شغل را انتخاب کنيد       "_s},
        {"job not in the table", [](Typed& t) { t.job = u"999"_s; }, u"       عنوان شغل را انتخاب کنيد       "_s},
        {"insurance number", [](Typed& t) { t.bim.clear(); }, u"      شماره  بيمه را وارد کنيد       "_s},
        {"personnel number", [](Typed& t) { t.pers.clear(); }, u"       شماره پرسنلي را وارد کنيد       "_s},
        {"last name", [](Typed& t) { t.lname.clear(); }, u"       نام خانوادگي را وارد کنيد       "_s},
        {"last name of blanks", [](Typed& t) { t.lname = u"  "_s; }, u"       نام خانوادگي را وارد کنيد       "_s},
        {"first name", [](Typed& t) { t.fname.clear(); }, u"       نام را وارد کنيد       "_s},
        {"father's name", [](Typed& t) { t.dname.clear(); }, u"       نام پدر را وارد کنيد      "_s},
        {"identity number", [](Typed& t) { t.idNo.clear(); }, u"       شماره شناسنامه را وارد کنيد       "_s},
        {"birth date", [](Typed& t) { t.birth.clear(); },
         u"       تاريخ تولد را وارد کنيد      \r\n       تاريخ را بصورت صحيح وارد کنيد: yyyy/mm/dd     "_s},
        {"short birth date", [](Typed& t) { t.birth = u"1365021"_s; },
         u"       تاريخ را بصورت صحيح وارد کنيد: yyyy/mm/dd     "_s},
        {"city of issue", [](Typed& t) { t.city.clear(); }, u"       محل صدور شناسنامه را وارد کنيد         "_s},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savedWith(c.change), QStringList{c.lines + CRLF});
        EXPECT_TRUE(form->isEntryState());
        cancelEntry();
    }
    // Counted once after the loop: a single case that stored something, in either table, would
    // raise the count above the two seeded rows.
    EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec"_s), QStringList{u"2"_s});
    EXPECT_EQ(rows(u"SELECT count(*) FROM Support"_s), QStringList{u"2"_s});
}

TEST_F(EmployeeForm, CodesAreCheckedAndTheClerkMaySaveAnyway)
{
    struct Case
    {
        const char* name;
        QString bim, natCod;
        QString lines;
        Answer answer;
        QString natCodAfter;
        bool stored;
    };
    // For 0012345678 the weighted sum is 8+14+18+20+20+18+14 = 112; 112 mod 11 is 2, so the check
    // digit would have to be 11 - 2 = 9 and the 8 is wrong. In 0000000061 the 6 counts twice, 12
    // mod 11 is 1, and the code is right, so that case brings just the line about the insurance
    // number.
    const Case cases[] = {
        {"wrong check digit, kept", u"5566"_s, u"0012345678"_s, WrongNatCod, Answer::No, u"0012345678"_s, false},
        {"nine digits, emptied", u"5566"_s, u"123456789"_s, WrongNatCod, Answer::Cancel, QString(), false},
        {"no national code", u"5566"_s, QString(), MissingNatCod, Answer::Yes, QString(), true},
        {"insurance number of nine digits", u"123456789"_s, u"0000000061"_s, LongBim, Answer::Yes, u"0000000061"_s,
         true},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Typed typed;
        typed.bim = c.bim;
        typed.natCod = c.natCod;
        newEmployee(typed);
        // Two messages follow one F5, so two answers are queued in the order they are used: Ok
        // goes to the notice about the code and the case's own answer to the question whether to
        // save.
        messages.answer(Answer::Ok);
        messages.answer(c.answer);
        press(Qt::Key_F5);
        QStringList expected{c.lines, SaveQuestion};
        if (c.stored)
            expected << NewNotice;
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec WHERE Per_LName = ?"_s, {typed.lname}),
                  QStringList{c.stored ? u"1"_s : u"0"_s});
        // The two ways of declining differ. No keeps the national code and turns the save button
        // off; Cancel empties the code and leaves the button on, so that a corrected code can be
        // saved.
        if (!c.stored) {
            EXPECT_EQ(text(NatCod), c.natCodAfter);
            EXPECT_EQ(form->button(5)->isEnabled(), c.answer == Answer::Cancel);
        }
        // The personnel number is the same in each case, so an employee left in the table would
        // have the next case refused as a repetition. The seeded employees have the numbers 1 and
        // 2 and stay.
        exec(u"DELETE FROM Bim_Spec WHERE Per_ID > 2"_s);
        cancelEntry();
    }
    // Two cases stored an employee, and the clean-up in the loop deletes from Bim_Spec alone, yet
    // the identity table must still hold just the two seeded rows.
    EXPECT_EQ(rows(u"SELECT count(*) FROM Support"_s), QStringList{u"2"_s});
}

TEST_F(EmployeeForm, RepeatedNumbersAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(Typed&)> change;
        QString line;
        // Index of the box that must have the focus after the refusal, or -1 where the focus is
        // not checked.
        int focus;
    };
    // The first two numbers match a seeded employee only once filled with zeros: 12345678 becomes
    // 0012345678, the first employee's insurance number, and 102 becomes 0000000102, the second
    // one's personnel number. A comparison of the typed text would miss both.
    const Case cases[] = {
        {"insurance number", [](Typed& t) { t.bim = u"12345678"_s; }, u"شماره بيمه تکراري است"_s, -1},
        {"personnel number", [](Typed& t) { t.pers = u"102"_s; }, u"شماره پرسنلي تکراري است"_s, Pers},
        {"national code", [](Typed& t) { t.natCod = u"0499370899"_s; }, u"کد ملي تکراري است"_s, NatCod},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savedWith(c.change), QStringList{c.line + CRLF});
        if (c.focus >= 0) {
            EXPECT_EQ(QApplication::focusWidget(), form->txt(c.focus));
        }
        cancelEntry();
    }
    EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec"_s), QStringList{u"2"_s});
}

TEST_F(EmployeeForm, PersonnelNumberIsZeroFilledWhenSavedFromItsBox)
{
    open();
    newEmployee({});
    into(Pers, u"102"_s); // F5 with the caret still in the box: another employee's number once zero-filled
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{u"شماره پرسنلي تکراري است"_s + CRLF});

    // The refused entry is still in the boxes, so one number is enough to make it valid. The caret
    // has not left the box here either, and 7 must reach both tables as 0000000007.
    into(Pers, u"7"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Per_Pers, Bim_pers FROM Bim_Spec JOIN Support ON risuID = Per_Bim WHERE Per_Bim = ?"_s,
                   {u"0000005566"_s}),
              QStringList{u"0000000007|0000000007"_s});
}

TEST_F(EmployeeForm, EditIsSavedToBothRowsAndSaveFollowsRealChanges)
{
    open();
    press(Qt::Key_F3);
    ASSERT_TRUE(form->isEntryState());
    EXPECT_FALSE(form->txt(Pers)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->txt(Bim));
    // Moving the caret changes nothing.
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Left, Qt::Key_Home})
        press(key);
    // The save button follows the difference from the stored values and not the fact that keys
    // were pressed: the last name below turns it on when it differs and off again when the stored
    // name is typed back.
    EXPECT_FALSE(form->button(5)->isEnabled());
    into(LName, u"احمدي نژاد"_s);
    EXPECT_TRUE(form->button(5)->isEnabled());
    into(LName, u"احمدي"_s);
    EXPECT_FALSE(form->button(5)->isEnabled());
    form->chkSex[0]->click(); // the checked box stays checked
    EXPECT_FALSE(form->button(5)->isEnabled());
    form->chkSex[1]->click();
    EXPECT_TRUE(form->button(5)->isEnabled());
    // Just places the caret in the lookup, because an empty text types nothing. F4 means Delete
    // elsewhere in the form, so the focus decides which of the two it does.
    into(form->cmbEducation->textBox(), QString());
    press(Qt::Key_F4); // the lookup's list, not Delete
    EXPECT_TRUE(form->cmbEducation->popup()->isVisible());
    form->cmbEducation->popup()->hide();
    // The list was a window of its own, so the form has to be made active again before keys are
    // typed into it.
    activate(form);
    // The short code 8 is completed when Return leaves the box: the description appears at once,
    // and 08 is what the save writes.
    into(form->cmbEducation->textBox(), u"8"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(form->lblEDu->text(), u"دكتري"_s);

    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{EditNotice});
    EXPECT_FALSE(form->isEntryState());
    // The seeded identity row has no risuLname, so the name found here was written by the save.
    // CFFname1 was not touched in the form and must survive it.
    EXPECT_EQ(rows(u"SELECT Per_Sex, SexCode, AmountStudy, risuLname, CFFname1 FROM Bim_Spec JOIN Support "
                   u"ON risuID = Per_Bim WHERE Per_ID = 1"_s),
              QStringList{u"0|0|08|احمدي|مينا"_s});
}

TEST_F(EmployeeForm, EmployeeWithoutIdentityRowGetsOneWhenEdited)
{
    // Removed before opening, so the employee loads without city code or address. The city of
    // issue is required for a save, which is why a code is typed along with the address.
    exec(u"DELETE FROM Support WHERE risuID = '0087654321'"_s);
    open();
    form->grid()->setRow(2);
    press(Qt::Key_F3);
    into(form->cmbCity->textBox(), u"2"_s);
    into(Adrs, u"قم"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{EditNotice});
    EXPECT_EQ(rows(u"SELECT risuID, Bim_pers, risuADRS FROM Support WHERE risuLname = ?"_s, {u"كريمي"_s}),
              QStringList{u"0087654321|0000000102|قم"_s});
}

// Imports and older data bring personnel numbers shorter than ten digits, and older saves left the two rows with
// different forms: each save keeps the stored form, joins the identity row again and overwrites none of its values.
TEST_F(EmployeeForm, IdentityRowIsKeptWhateverFormThePersonnelNumberIsStoredIn)
{
    struct Stored
    {
        const char* name;
        QString perPers;
        QString bimPers;
    };
    const Stored cases[] = {
        {"short in both", u"101"_s, u"101"_s},
        {"padded in both", u"0000000101"_s, u"0000000101"_s},
        {"short employee, padded identity", u"101"_s, u"0000000101"_s},
        {"padded employee, short identity", u"0000000101"_s, u"101"_s},
    };
    for (const Stored& stored : cases) {
        SCOPED_TRACE(stored.name);
        // Both rows are set back before each case, because the previous one left its own father's
        // name, photo and number forms behind. The father's name has to differ from the first one
        // typed, or the save would have nothing to change.
        exec(u"UPDATE Bim_Spec SET Per_Pers = ?, Per_DName = 'حسن' WHERE Per_ID = 1"_s, {stored.perPers});
        exec(u"UPDATE Support SET Bim_pers = ?, risuDname = NULL, Photo = NULL, risuIDplc = 'مركزي', "
             u"risuIDcode = '0001', Language1 = '10000000010', otherLANG = 'ترکي', CFFname1 = 'مينا', "
             u"CFtel2 = '0211234567' WHERE risuID = '0012345678'"_s,
             {stored.bimPers});
        open();
        // The employee is looked up by the Per_ID in column 0, since his place in the list depends
        // on the form of his number: as text, 101 sorts after 0000000102. Row 0 holds the
        // headings, so the search starts at 1.
        for (int row = 1; row < form->grid()->Rows(); ++row) {
            if (form->grid()->TextMatrix(row, 0) == u"1"_s)
                form->grid()->setRow(row);
        }
        // Two saves in a row: the first also stores a photo, and the second chooses none and must
        // leave that photo in place. The second also starts from what the first one wrote, so a
        // number form changed by a save would be noticed here.
        for (const QString& father : {u"حسين"_s, u"محسن"_s}) {
            SCOPED_TRACE(father.toStdString());
            press(Qt::Key_F3);
            EXPECT_EQ(text(Pers), stored.perPers);
            into(DName, father);
            // Shown or not, the city of issue is required; typed, it is the one stored.
            into(form->cmbCity->textBox(), u"1"_s);
            if (father == u"حسين"_s) {
                files.answer(pngFile());
                form->cmdPath->click();
                files.takeTitles();
            }
            press(Qt::Key_F5);
            ASSERT_EQ(shown(), QStringList{EditNotice});
            // The employee row's form of the number wins: Bim_pers must equal Per_Pers afterwards,
            // also where the two differed before. The 1 at the end says that a photo is stored.
            EXPECT_EQ(rows(u"SELECT Per_Pers, Bim_pers, Per_DName, risuDname, risuIDplc, risuIDcode, Language1, "
                           u"otherLANG, CFFname1, CFtel2, Photo IS NOT NULL FROM Bim_Spec JOIN Support "
                           u"ON risuID = Per_Bim WHERE Per_ID = 1"_s),
                      QStringList{stored.perPers + u'|' + stored.perPers + u'|' + father + u'|' + father +
                                  u"|مركزي|0001|10000000010|ترکي|مينا|0211234567|1"_s});
            // After the save the form leaves entry state and shows the employee again, so these
            // boxes tell whether the identity row was found with the number as stored.
            EXPECT_EQ(text(Pers), stored.perPers);
            EXPECT_EQ(text(IdPlc), u"مركزي"_s);
            EXPECT_EQ(text(CFFName1), u"مينا"_s);
            EXPECT_TRUE(form->chkLang[10]->isChecked());
            EXPECT_FALSE(form->picture().isNull());
        }
        delete form.data();
    }
}

TEST_F(EmployeeForm, FailedIdentityRowLeavesNoEmployee)
{
    // The trigger refuses the identity row, while the employee row by itself would be accepted.
    // That Bim_Spec still counts two rows shows that both inserts stand or fall together.
    refuse(u"refuse_identity"_s, u"BEFORE INSERT ON Support"_s, u"identity"_s);
    open();
    newEmployee({});
    press(Qt::Key_F5);
    const QStringList texts = shown();
    // The message comes from the failing statement, so its text is not fixed here; what matters is
    // that exactly one was shown and that it is not the notice of success.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_NE(texts.constFirst(), NewNotice);
    EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec"_s), QStringList{u"2"_s});
    EXPECT_EQ(GlobalConnection().OpenTransactionCount(), 0);
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(text(LName), u"رضايي"_s);
}

// The chosen photo is part of the save: when it cannot be stored nothing is, the clerk is told, and the photo stays
// chosen for the next try.
TEST_F(EmployeeForm, PhotoThatIsNotStoredUndoesTheWholeSave)
{
    // The picture goes to the database as bytes, without a scratch file: the database is what can refuse it.
    const struct
    {
        const char* name;
        std::function<void()> make;
        std::function<void()> lift;
    } cases[] = {
        {"the database refuses the photo",
         [&] { refuse(u"refuse_photo"_s, u"BEFORE UPDATE OF Photo ON Support"_s, u"photo"_s); },
         [&] { exec(DroppingTrigger(GlobalConnection().cnn(), u"refuse_photo"_s, u"Support"_s)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        open();
        newEmployee({});
        files.answer(pngFile());
        form->cmdPath->click();
        files.takeTitles();
        press(Qt::Key_F5);
        const QStringList texts = shown();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_NE(texts.constFirst(), NewNotice);
        EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec"_s), QStringList{u"2"_s});
        EXPECT_EQ(rows(u"SELECT count(*) FROM Support"_s), QStringList{u"2"_s});
        EXPECT_EQ(GlobalConnection().OpenTransactionCount(), 0);
        EXPECT_TRUE(form->isEntryState());
        c.lift();
        // Nothing is typed or chosen again between the two tries. The photo found in the row below
        // can therefore only come from the choice made before the failure.
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), QStringList{NewNotice});
        EXPECT_EQ(rows(u"SELECT Photo IS NOT NULL FROM Support WHERE risuID = '0000005566'"_s), QStringList{u"1"_s});
        // The stored employee is removed from both tables, so another case could use the same
        // numbers.
        delete form.data();
        exec(u"DELETE FROM Support WHERE risuID = '0000005566'"_s);
        exec(u"DELETE FROM Bim_Spec WHERE Per_Bim = '0000005566'"_s);
    }
}

// Another clerk's program on the same database saves while this window holds the employee: this clerk's save over
// it is told why and changes nothing, the employee shows as he now stands, and the other is never kept waiting by
// the message.
TEST_F(EmployeeForm, SaveOverAnotherClerksChangeOrDeletionIsRefusedAndChangesNothing)
{
    auto otherClerk = connectWorking();
    bool otherSavedMeanwhile = false;
    // Runs while a message is on the screen and writes to the very row being saved. The write can
    // succeed only if the form's save has let go of its locks before telling the clerk anything.
    messages.whileShown = [&](const MessageService::Message&) {
        otherSavedMeanwhile = otherClerk->Execute(u"UPDATE Bim_Spec SET Per_IdNo = '9' WHERE Per_ID = 1"_s, true);
    };
    const QString notStored = clsConnection::ErrorRowMessage(ErrorRow::NotStored);
    const QString rowGone = u".اين ركورد در بانك اطلاعاتي يافت نشد، فهرست را دوباره ببينيد"_s;
    struct Case
    {
        const char* name;
        QStringList otherSaves;
        QString told;
        QStringList after;
    };
    // Each case starts from what the ones before left: the window is opened afresh.
    const Case cases[] = {
        {"the employee row changed",
         {u"UPDATE Bim_Spec SET Per_FName = 'حسين' WHERE Per_ID = 1"_s},
         notStored,
         {u"احمدي|حسين|تهران، خيابان آزادي"_s}},
        {"the identity row changed",
         {u"UPDATE Support SET risuADRS = 'قم' WHERE risuID = '0012345678'"_s},
         notStored,
         {u"احمدي|حسين|قم"_s}},
        {"the employee deleted",
         {u"DELETE FROM Support WHERE risuID = '0012345678'"_s, u"DELETE FROM Bim_Spec WHERE Per_ID = 1"_s},
         rowGone,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        press(Qt::Key_F3);
        ASSERT_TRUE(form->isEntryState());
        ASSERT_EQ(form->cell(0), u"1"_s);
        // The other clerk saves after F3 has loaded the employee and before F5, so the form holds
        // values that are no longer those in the database.
        for (const QString& sql : c.otherSaves)
            ASSERT_TRUE(otherClerk->Execute(sql));
        into(LName, u"نوري"_s);
        // The question raised by cancelEntry in the case before has also run the hook, so the flag
        // is cleared right before the save it is meant to judge.
        otherSavedMeanwhile = false;
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), QStringList{c.told});
        EXPECT_TRUE(otherSavedMeanwhile) << "a message waited with the employee's row locked";
        // A changed employee is shown as it now stands, for the change to be typed again; a deleted one is left.
        const bool changed = c.told == notStored;
        EXPECT_EQ(form->isEntryState(), changed);
        if (changed) {
            EXPECT_EQ(text(LName), u"احمدي"_s);
        }
        // The joined row must show the other clerk's values and none of the typed last name. After
        // the deletion the join finds nothing, which matches the empty list of that case.
        EXPECT_EQ(rows(u"SELECT Per_LName, Per_FName, risuADRS FROM Bim_Spec JOIN Support ON risuID = Per_Bim "
                       u"WHERE Per_ID = 1"_s),
                  c.after);
        if (changed)
            cancelEntry();
        delete form.data();
    }
    // The hook refers to variables of this test, so it is taken off before they go out of scope
    // and before TearDown can bring up a message.
    messages.whileShown = nullptr;
    EXPECT_EQ(rows(u"SELECT count(*) FROM Support"_s), QStringList{u"1"_s}) << "no identity row written anew";
}

TEST_F(EmployeeForm, NewEmployeeWithTheNumberAnotherClerkSavedMeanwhileIsRefused)
{
    auto otherClerk = connectWorking();
    open();
    newEmployee({});
    // The list was read before this insert, so the repetition can be found only by asking the
    // database at the save. Just the insurance number collides; the personnel number 0000000999 is
    // different, so a single line is expected.
    ASSERT_TRUE(otherClerk->Execute(u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName) VALUES (?, ?, ?)"_s,
                                    {u"0000005566"_s, u"0000000999"_s, u"صادقي"_s}));
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{u"شماره بيمه تکراري است"_s + CRLF});
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(rows(u"SELECT Per_LName FROM Bim_Spec WHERE Per_Bim = '0000005566'"_s), QStringList{u"صادقي"_s});
    EXPECT_EQ(rows(u"SELECT count(*) FROM Support WHERE risuID = '0000005566'"_s), QStringList{u"0"_s});
}

TEST_F(EmployeeForm, DeleteRefusedForAListedEmployeeAndTakesTheWagesOtherwise)
{
    // The first employee is put on a wage list, which is what forbids deleting him. Both employees
    // have rows in Bim_Wage, so those rows alone are no obstacle; they go with the employee who
    // may be deleted.
    lists().workshop({.id = 1, .code = u"0000000123"_s, .pym = u"000"_s, .name = u"نساجي"_s});
    lists().list({.id = 1, .karId = 1, .yy = u"03"_s, .mm = u"07"_s, .seq = u"01"_s, .disk = 0});
    lists().row({.listId = 1, .perId = 1, .radif = 1});
    exec(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (1, '03', '01', 100, 0), "
         u"(2, '03', '01', 200, 0), (2, '03', '06', 250, 0)"_s);
    open();
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    // The question comes before the refusal, so the Yes is used up and the employee, his identity
    // row and his wages must all still be there.
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, DeleteRefused}));
    EXPECT_EQ(rows(u"SELECT count(*) FROM Support WHERE risuID = '0012345678'"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Wage WHERE Per_ID = 1"_s), QStringList{u"1"_s});

    form->grid()->setRow(2);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, deletedNotice(u"كريمي"_s)}));
    EXPECT_EQ(rows(u"SELECT Per_ID FROM Bim_Spec"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT risuID FROM Support"_s), QStringList{u"0012345678"_s});
    // The second employee's two wage rows are gone and the first one's is not, so the deletion was
    // limited to the selected employee.
    EXPECT_EQ(rows(u"SELECT Per_ID FROM Bim_Wage"_s), QStringList{u"1"_s});
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 1"_s);
    EXPECT_EQ(text(LName), u"احمدي"_s);
}

TEST_F(EmployeeForm, ChosenPhotoIsStoredOnceAndShownAfterReopening)
{
    // Temporary files are directed to a folder of this test, so the check at the end can demand
    // that it is empty.
    const QString scratch = scratchTemp();

    open();
    // The name is reserved by creating an empty file, which is why two calls in a row cannot
    // return the same one. The files are removed in the loop below, or they would count as left
    // behind at the end.
    const QString first = form->FileGetTempName(u"TMP"_s);
    const QString second = form->FileGetTempName(u"TMP"_s);
    EXPECT_NE(first, second);
    for (const QString& name : {first, second}) {
        const QFileInfo info(name);
        EXPECT_EQ(info.absolutePath(), QDir(scratch).absolutePath());
        EXPECT_TRUE(info.fileName().startsWith(u"TMP"_s));
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
        QFile::remove(name);
    }
    // A photo chosen for a new employee goes in with the first save.
    newEmployee({});
    files.answer(pngFile());
    form->cmdPath->click();
    EXPECT_EQ(files.takeTitles(), QStringList{u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s});
    EXPECT_EQ(form->txtPic->text(), tempPath(u"face.png"_s));
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    // The chosen file is a PNG, but the stored bytes begin with BM, the mark of a bitmap file: the
    // picture is converted on its way into the row. PhotoSize1 must be the length of those
    // converted bytes.
    const QStringList stored = rows(u"SELECT length(Photo), PhotoSize1, substr(Photo, 1, 2) "
                                    u"FROM Support WHERE risuID = '0000005566'"_s);
    ASSERT_EQ(stored.size(), 1);
    const QStringList fields = stored.constFirst().split(u'|');
    EXPECT_EQ(fields.at(0), fields.at(1));
    EXPECT_EQ(fields.at(2), u"BM"_s);
    // The next new employee does not inherit it.
    typeEmployee({u"7788"_s, u"302"_s, u"نوري"_s, u"سارا"_s, u"حسين"_s, u"77"_s, u"9876543210"_s});
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Photo IS NULL FROM Support WHERE risuID = '0000007788'"_s), QStringList{u"1"_s});

    // A file that is no picture changes nothing; a picture chosen for a stored employee replaces nothing else.
    delete form.data();
    open();
    press(Qt::Key_F3);
    const QString notPicture = tempPath(u"notes.png"_s);
    QFile bad(notPicture);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    files.answer(notPicture);
    form->cmdPath->click();
    // The unreadable file must not count as a change, so the save button stays off until a real
    // picture is chosen.
    EXPECT_FALSE(form->button(5)->isEnabled());
    files.answer(pngFile());
    form->cmdPath->click();
    EXPECT_TRUE(form->button(5)->isEnabled());
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{EditNotice});
    files.takeTitles();

    delete form.data();
    open();
    // Both pictures are brought to one pixel format first, because images of different formats
    // would not compare equal by their pixels alone.
    EXPECT_EQ(form->picture().convertToFormat(QImage::Format_RGB32), testPicture());
    const Recordset rs = [&] {
        Recordset r;
        ClsRunSql runner;
        runner.setCnn(&GlobalConnection());
        EXPECT_TRUE(runner.RunMySql(r, u"SELECT Photo, PhotoSize1 FROM Support WHERE risuID = '0012345678'"_s));
        return r;
    }();
    const QByteArray bytes = rs.value(0, 0).toByteArray();
    EXPECT_EQ(rs.value(0, 1).toLongLong(), bytes.size());
    EXPECT_EQ(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32), testPicture());
    // The stored bytes are the photo, whatever its size column says.
    for (const char* size : {"10", "NULL", "99999999"}) {
        SCOPED_TRACE(size);
        exec(u"UPDATE Support SET PhotoSize1 = "_s + QString::fromLatin1(size) + u" WHERE risuID = '0012345678'"_s);
        delete form.data();
        open();
        EXPECT_EQ(form->picture().convertToFormat(QImage::Format_RGB32), testPicture());
    }
    // No scratch file is left behind, neither by storing nor by showing.
    EXPECT_EQ(QDir(scratch).entryList(QDir::Files), QStringList());
}

TEST_F(EmployeeForm, NewEmptiesThePhotoAndStoresNoneUnlessOneIsChosen)
{
    open();
    // Gives the selected employee a photo first, so that there is one on display for F2 to empty.
    press(Qt::Key_F3);
    files.answer(pngFile());
    form->cmdPath->click();
    files.takeTitles();
    press(Qt::Key_F5);
    ASSERT_EQ(shown(), QStringList{EditNotice});
    ASSERT_FALSE(form->picture().isNull());
    ASSERT_FALSE(form->Picture1->pixmap().isNull());

    press(Qt::Key_F2);
    EXPECT_TRUE(form->picture().isNull());
    EXPECT_TRUE(form->Picture1->pixmap().isNull());
    EXPECT_EQ(form->txtPic->text(), QString());
    typeEmployee({});
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_TRUE(form->picture().isNull());
    // Sorted by insurance number: the new employee has no photo, the first seeded one keeps the
    // photo stored above, and the second never had one.
    EXPECT_EQ(rows(u"SELECT risuID, Photo IS NULL FROM Support ORDER BY risuID"_s),
              (QStringList{u"0000005566|1"_s, u"0012345678|0"_s, u"0087654321|1"_s}));
}

TEST_F(EmployeeForm, BirthDateIsCheckedAsItIsTyped)
{
    struct Case
    {
        const char* name;
        QString typed;
        QStringList messages;
        QString shown;
    };
    // The check runs at fixed lengths: a wrong year is caught at four digits and a wrong month at
    // six, and both empty the box. With eight digits the date is laid out with slashes first, so a
    // wrong day brings the message but leaves 1361/01/32 standing.
    const Case cases[] = {
        {"year 15..", u"1561"_s, {u"تاريخ وارد شده اشتباه است"_s}, QString()},
        {"month 13",
         u"136113"_s,
         {u"لطفا رقم ماه را صحيح وارد کنيد\r\n01\r\n02\r\n...\r\n11\r\n12\r\nبعنوان مثال : 1361/01/30"_s},
         QString()},
        {"whole date", u"13610130"_s, {}, u"1361/01/30"_s},
        {"day 32", u"13610132"_s, {u"لطفا رقم روز را صحيح وارد کنيد"_s}, u"1361/01/32"_s},
    };
    open();
    press(Qt::Key_F2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        into(BDate, c.typed);
        EXPECT_EQ(shown(), c.messages);
        EXPECT_EQ(text(BDate), c.shown);
    }
    // A laid-out date corrected with Backspace is digits again, and laid out again once it has eight.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(text(BDate), u"136101"_s);
    type(u"25"_s);
    EXPECT_EQ(text(BDate), u"1361/01/25"_s);
}

// Typed or pasted, a birth date is stored only when the calendar has that day.
TEST_F(EmployeeForm, BirthDateIsStoredOnlyWhenItIsADayOfTheCalendar)
{
    const QString BadDate = u"       تاريخ را بصورت صحيح وارد کنيد: yyyy/mm/dd     \r\n"_s;
    open();
    newEmployee(Typed());
    // The empty text leaves the old date selected, so the paste replaces it instead of being added
    // to it.
    const auto pasteDate = [this](const QString& date) {
        into(BDate, {});
        QGuiApplication::clipboard()->setText(date);
        press(Qt::Key_V, Qt::ControlModifier);
    };
    // Months 7 to 11 have 30 days, so 1361/07/31 does not exist, and month 12 has 30 days just in
    // a leap year, which 1402 is not. The others have a month or day outside the calendar, the
    // last one without slashes.
    for (const char* date : {"1403/13/40", "9999/99/99", "1402/12/30", "1361/07/31", "1361/00/10", "14031340"}) {
        SCOPED_TRACE(date);
        pasteDate(QString::fromLatin1(date));
        // Pasting may already bring up a message of its own. It is dropped here, so the next check
        // sees what the save says.
        shown();
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), QStringList{BadDate});
        EXPECT_TRUE(form->isEntryState());
    }
    EXPECT_EQ(rows(u"SELECT Per_ID FROM Bim_Spec WHERE Per_Pers = '0000000301'"_s), QStringList());
    // The same day that was refused for 1402 is accepted for 1403, a leap year. The employee row
    // gets it with slashes and the identity row as bare digits.
    pasteDate(u"1403/12/30"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Per_BDate, risuBdate FROM Bim_Spec JOIN Support ON Bim_pers = Per_Pers "
                   u"WHERE Per_Pers = '0000000301'"_s),
              QStringList{u"1403/12/30|14031230"_s});
}

// A fault of the storage at the save: the clerk is told, the input stays (the photo with it), nothing is stored, no
// transaction is left open, and the same save goes through once the fault is gone.
TEST_F(EmployeeForm, StorageFaultsAtSaveAreReportedAndTheInputStays)
{
    // The faults are made with SQLite's own settings and with locks on the database file, so they
    // need a database that is a local file.
    SKIP_ON_SERVER();
    // Declared outside the cases because one function of a pair takes the lock and the other
    // releases it; resetting the pointer is what ends the lock.
    std::unique_ptr<LockHolder> holder;
    const auto pragma = [](const QString& sql) { QSqlQuery(GlobalConnection().cnn()).exec(sql); };
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::function<void()> lift;
        int row;
    };
    const Case cases[] = {
        // The photo needs pages the file may not grow by.
        {"disk full at a statement",
         [&] {
             // VACUUM removes the free pages inside the file, and SQLite does not lower the page
             // limit below the current size. With both, the file cannot take a single further
             // page, and the photo needs many.
             pragma(u"VACUUM"_s);
             pragma(u"PRAGMA max_page_count = 1"_s);
         },
         [&] { pragma(u"PRAGMA max_page_count = 1073741823"_s); }, clsConnection::DiskFullRow},
        {"read-only", [&] { pragma(u"PRAGMA query_only = 1"_s); }, [&] { pragma(u"PRAGMA query_only = 0"_s); },
         clsConnection::NotWritableRow},
        {"locked by another program at the start",
         [&] {
             // The answer belongs to the message about the lock, which the other faults show
             // without one being queued. No gives up the save, so the message appears once and the
             // entry stays.
             holder = std::make_unique<LockHolder>(workingDb(), LockHolder::Writing);
             messages.answer(Answer::No);
         },
         [&] { holder.reset(); }, clsConnection::LockedRow},
        {"read by another program at the commit",
         [&] {
             // A reader does not hinder the statements of the save, but the commit needs the file
             // to itself. This reaches the failure at the very end, when the rows have already
             // been written inside the transaction.
             holder = std::make_unique<LockHolder>(workingDb(), LockHolder::Reading);
             messages.answer(Answer::No);
         },
         [&] { holder.reset(); }, clsConnection::LockedRow},
    };
    open();
    // Typed once, before the first fault. The cases go through the same entry one after another,
    // so input lost in one of them would show up in the next or in the final save.
    const Typed typed;
    newEmployeeWithLargePhoto(typed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), QStringList{clsConnection::ErrorRowMessage(c.row)});
        EXPECT_TRUE(form->isEntryState());
        EXPECT_EQ(text(LName), typed.lname);
        EXPECT_EQ(rows(u"SELECT Per_ID FROM Bim_Spec WHERE Per_Pers = '0000000301'"_s), QStringList());
        EXPECT_EQ(GlobalConnection().OpenTransactionCount(), 0);
        c.lift();
    }
    // All faults are lifted and nothing is typed again: the final save must store the name and the
    // full photo from the original input.
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Per_LName FROM Bim_Spec WHERE Per_Pers = '0000000301'"_s), QStringList{typed.lname});
    EXPECT_EQ(rows(u"SELECT length(Photo) > 300000 FROM Support WHERE risuID = '0000005566'"_s), QStringList{u"1"_s});
}

// The disk fills when the changes reach the file, at the commit, which SQLite may end by itself.
TEST_F(EmployeeForm, DiskFullAtCommitIsReportedAndTheInputStays)
{
    SKIP_ON_SERVER();
    // Free pages inside the file could take the photo without the file growing; after VACUUM there
    // are none, so the photo has to ask the disk for room.
    exec(u"VACUUM"_s);
    const QString disk = tempPath(u"small"_s);
    // The disk is the size of the database plus 1 MiB, enough for the copy and for the save that
    // succeeds at the end.
    if (!MountSmallDisk(disk, QFileInfo(workingDb()).size() + 1024 * 1024))
        GTEST_SKIP() << "no small disk on this machine";
    // Runs on each way out from here on, a failed assertion included. The order matters: the form
    // and the connections go first, because a disk with a file still open on it may refuse to be
    // unmounted.
    const auto unmount = qScopeGuard([&] {
        delete form.data();
        ReleaseGlobalConnections();
        UnmountSmallDisk(disk);
    });
    const QString file = disk + u'/' + QFileInfo(workingDb()).fileName();
    ASSERT_TRUE(QFile::copy(workingDb(), file));
    // From here on the shared connection works on the copy, so the form opened next reads and
    // writes on the small disk.
    GlobalConnection().setServername(file);
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    open();
    const Typed typed;
    newEmployeeWithLargePhoto(typed);
    // Room for the journal of the pages changed, none for the photo's pages.
    const QString filler = FillDisk(disk, 96 * 1024);
    ASSERT_FALSE(filler.isEmpty());

    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{clsConnection::ErrorRowMessage(clsConnection::DiskFullRow)});
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(text(LName), typed.lname);
    EXPECT_EQ(GlobalConnection().OpenTransactionCount(), 0);
    EXPECT_EQ(rows(u"SELECT Per_ID FROM Bim_Spec WHERE Per_Pers = '0000000301'"_s), QStringList());
    // Removing the filler is the only change before the second F5, so its success shows that the
    // failed commit left both the connection and the entry usable.
    QFile::remove(filler);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT length(Photo) > 300000 FROM Support WHERE risuID = '0000005566'"_s), QStringList{u"1"_s});
}

TEST_F(EmployeeForm, WageButtonOpensTheOneWageWindowForTheSelectedEmployee)
{
    frmMain main(Edition::Velmora());
    main.show();
    form = qobject_cast<frmBim_Spec*>(main.showChild(u"mnuBim_Spec"_s, [] { return new frmBim_Spec; }));
    ASSERT_NE(form, nullptr);
    // Looks through the child windows anew on each call, so the test notices a second wage window
    // as well as a replaced one.
    const auto wageWindows = [&main] {
        QList<frmPay*> found;
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
            if (auto* pay = qobject_cast<frmPay*>(sub->widget()))
                found << pay;
        }
        return found;
    };
    form->grid()->setRow(2);
    form->button(11)->trigger();
    ASSERT_EQ(wageWindows().size(), 1);
    frmPay* pay = wageWindows().constFirst();
    EXPECT_EQ(pay->subject().Per_ID, u"2"_s);

    // Unsaved wage input is asked about before the window turns to another employee.
    pay->ButtonClick(1);
    // The text is set by the program and not typed, so CheckChanged is called by hand to let the
    // window notice the unsaved input.
    pay->txt(frmPay::Year)->setText(u"03"_s);
    pay->CheckChanged();
    form->grid()->setRow(1);
    // Cancel must leave the wage window with employee 2 and keep the input, which is why the same
    // button raises the same question again below. With No the input is dropped and the window
    // turns to employee 1.
    messages.answer(Answer::Cancel);
    form->button(11)->trigger();
    EXPECT_EQ(shown(), QStringList{SaveQuestion});
    EXPECT_EQ(pay->subject().Per_ID, u"2"_s);
    messages.answer(Answer::No);
    form->button(11)->trigger();
    EXPECT_EQ(shown(), QStringList{SaveQuestion});
    // Compares the pointer and not just the number of windows: the existing window has to be
    // reused, not closed and replaced.
    EXPECT_EQ(wageWindows(), QList<frmPay*>{pay});
    EXPECT_EQ(pay->subject().Per_ID, u"1"_s);
    // The list is a copy, so deleting the windows while going through it is allowed.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        delete sub;
}

// The wage window shown again for another employee while a box of it held the focus: the box is turned off
// with the typing dropped, and the window still takes the clerk's keys at once.
TEST_F(EmployeeForm, WageWindowShownAgainTakesTheKeysAtOnce)
{
    frmMain main(Edition::Velmora());
    main.show();
    main.activateWindow();
    // Keys go to the active window, so the test cannot start before the main window has become
    // active.
    ASSERT_TRUE(WaitUntilActive(&main));
    form = qobject_cast<frmBim_Spec*>(main.showChild(u"mnuBim_Spec"_s, [] { return new frmBim_Spec; }));
    ASSERT_NE(form, nullptr);
    form->grid()->setRow(2);
    form->button(11)->trigger();
    auto* pay = qobject_cast<frmPay*>(main.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(pay, nullptr);
    press(Qt::Key_F2);
    type(u"03"_s);
    ASSERT_TRUE(pay->isEntryState());

    // Goes back to the employee window while the year box of the wage window still has unsaved
    // input, which is the state that raises the question.
    main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    form->grid()->setRow(1);
    messages.answer(Answer::No);
    form->button(11)->trigger();
    EXPECT_EQ(shown(), QStringList{SaveQuestion});
    EXPECT_EQ(pay->subject().Per_ID, u"1"_s);
    // Turning off a box that has the focus can leave no box with it. The focus has to be somewhere
    // inside the wage window, or the F2 that follows would not reach it.
    EXPECT_TRUE(pay->isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_F2);
    EXPECT_TRUE(pay->isEntryState());
    messages.answer(Answer::No);
    pay->CancelEdit();
    shown();
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        delete sub;
}

TEST_F(EmployeeForm, EarlierEditionKeepsNoIdentityRowAndSavesWithoutChecks)
{
    // The connection made by the fixture is dropped first, then the provider and file are changed
    // and a new one is opened. The features have to be set before open(), since the form builds
    // its boxes by them.
    ReleaseGlobalConnections();
    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(oldDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    m_context.features = EditionFeatures::Earlier();
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName, Per_FName, Per_IdPl1, Per_Sex, Per_Nat, "
         u"Per_Job, Per_JobName) VALUES (5, '0011112222', '0000000009', 'قديمي', 'رضا', 'ساري', 0, 1, '000003', "
         u"'راننده')"_s);
    open();
    EXPECT_EQ(form->searchSelectionEnd(15), 14) << "a match selects the whole row";
    // These boxes are not created in this edition, so their pointers are null. That also rules out
    // typeEmployee here, which types into the city lookup; the test fills its boxes one by one.
    EXPECT_EQ(form->cmbCity, nullptr);
    EXPECT_EQ(form->txtPic, nullptr);
    EXPECT_EQ(form->txt(NatCod), nullptr);
    EXPECT_EQ(text(IdPl1), u"ساري"_s);
    EXPECT_EQ(form->cmbPer->currentText(), u"راننده"_s);
    EXPECT_TRUE(form->chkSex[1]->isChecked());

    // Just two boxes are filled, and the save goes through without a refusal line. The insurance
    // number is still filled with zeros, while the personnel number is stored empty.
    press(Qt::Key_F2);
    into(Bim, u"31"_s);
    into(LName, u"تازه"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(
        rows(u"SELECT Per_Bim, Per_Pers, Per_LName, Per_Sex, Per_Nat FROM Bim_Spec WHERE Per_LName = ?"_s, {u"تازه"_s}),
        QStringList{u"0000000031||تازه|1|1"_s});

    cancelEntry();
    form->grid()->setRow(1);
    press(Qt::Key_F3);
    // The box that is locked while editing is the insurance number here, whereas the test of the
    // full edition finds the personnel number locked and the insurance number open.
    EXPECT_FALSE(form->txt(Bim)->isEnabled());
    into(FName, u"محمد"_s);
    // Choosing a name in the plain combo box must store both the name and the code that belongs to
    // it, 000004 for this one.
    form->cmbPer->setCurrentIndex(form->cmbPer->findText(u"نگهبان"_s));
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{EditNotice});
    EXPECT_EQ(rows(u"SELECT Per_FName, Per_Job, Per_JobName FROM Bim_Spec WHERE Per_ID = 5"_s),
              QStringList{u"محمد|000004|نگهبان"_s});

    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, deletedNotice(u"قديمي"_s)}));
    EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec WHERE Per_ID = 5"_s), QStringList{u"0"_s});
}

TEST_F(EmployeeForm, TabAndEnterWalkEveryInputInReadingOrder)
{
    open();
    press(Qt::Key_F2);
    // The expected path, which both keys must follow. The lookups take part with their inner text
    // boxes, as that is where the focus lands, and the first name comes before the last name.
    const QList<QWidget*> order = {form->txt(Bim),
                                   form->txt(Pers),
                                   form->txt(FName),
                                   form->txt(LName),
                                   form->txt(DName),
                                   form->txt(IdNo),
                                   form->txt(Serial1),
                                   form->txt(Serial2),
                                   form->cmbCity->textBox(),
                                   form->txt(IdPlc),
                                   form->cmbBirth->textBox(),
                                   form->txt(NatCod),
                                   form->txt(BDate),
                                   form->scboPer->textBox(),
                                   form->chkSex[0],
                                   form->chkSex[1],
                                   form->chkNat[0],
                                   form->chkNat[1],
                                   form->cmbEducation->textBox(),
                                   form->cmbField->textBox(),
                                   form->txt(Post),
                                   form->txt(Email),
                                   form->cmbCountry->textBox(),
                                   form->txt(HomeTel),
                                   form->txt(TelCode),
                                   form->txt(Cell),
                                   form->txt(Adrs)};
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        order.first()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        for (qsizetype i = 1; i < order.size(); ++i) {
            press(key);
            QCoreApplication::processEvents();
            // Stops at the first wrong step, since each later one would be off as well. The number
            // in the message is the position of the input that was left, counted from 0.
            ASSERT_EQ(QApplication::focusWidget(), order[i]) << "after input " << i - 1;
        }
    }
    cancelEntry();
}

// The serial's letters go in the first part and its six digits in the second; neither cuts a serial silently.
TEST_F(EmployeeForm, IdentitySerialBoxesFitWhatTheyTakeAndSayWhenFull)
{
    open();
    press(Qt::Key_F2);
    // Measured with the font the box really uses, so the limits hold on machines with other fonts.
    // The 8 pixels leave some room beside the text.
    const QFontMetrics metrics = form->txt(Serial1)->fontMetrics();
    EXPECT_GE(form->txt(Serial1)->width(), metrics.horizontalAdvance(u"ششش"_s) + 8);
    EXPECT_GE(form->txt(Serial2)->width(), metrics.horizontalAdvance(u"888888"_s) + 8);
    EXPECT_LT(form->txt(Serial1)->width(), form->txt(Serial2)->width() * 2);
    // The box takes four characters, so 123456 is cut to 1234, and the tooltip must say so with
    // that limit. The second box takes six and cuts 1234567 to 123456.
    into(Serial1, u"123456"_s);
    EXPECT_EQ(text(Serial1), u"1234"_s);
    EXPECT_EQ(QToolTip::text(), u"«مسلسل شناسنامه» بيش از 4 نويسه نمي گيرد"_s);
    into(Serial2, u"1234567"_s);
    EXPECT_EQ(text(Serial2), u"123456"_s);
    EXPECT_EQ(QToolTip::text(), u"«مسلسل شناسنامه» بيش از 6 نويسه نمي گيرد"_s);
    cancelEntry();
}

// The arrow empties the box for the list's search; left without a choice, the list changes nothing.
TEST_F(EmployeeForm, JobListLeftWithoutAChoiceKeepsTheJobAndSaveOff)
{
    open();
    press(Qt::Key_F3);
    SearchCombo* job = form->scboPer;
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "clicked elsewhere");
        QTest::mouseClick(job->picture(0), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(job->popup()->isVisible());
        // The box has just been emptied for the search, which must not count as a change to the
        // job.
        EXPECT_FALSE(form->button(Role::Save)->isEnabled());
        // Two ways of leaving the list: Escape goes to the search box inside it, and otherwise the
        // form is made active, as a click elsewhere would do. Both have to put 000001 back.
        if (escape)
            QTest::keyClick(job->popup()->txtSearch, Qt::Key_Escape);
        else
            activate(form);
        QCoreApplication::processEvents();
        EXPECT_FALSE(job->popup()->isVisible());
        EXPECT_EQ(job->Text(), u"000001"_s);
        EXPECT_FALSE(form->button(Role::Save)->isEnabled());
    }
    // Nothing differs from the stored employee, so F12 must bring up no question; a job left empty
    // by the list would show here.
    press(Qt::Key_F12);
    EXPECT_EQ(shown(), QStringList{});
}
