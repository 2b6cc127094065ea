/*
 * Lists the workshops of Kar_Spec in a grid and edits them through text boxes, on top of
 * RecordForm. workshopDeclaration() describes the window once, at construction; the overrides then
 * supply the checks and the SQL for saving and deleting. value() and txt() work on the boxes by
 * Box number, cell() on the grid row by Column number. Two features shape it: contractRow decides
 * whether the contract row has a box and is written, checksBeforeSaving whether a save is checked
 * and its blanks filled.
 */
#include "masterdata/frmKar_Spec.h"

#include "core/AppContext.h"
#include "core/ColumnSize.h"
#include "core/clsNumber.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString LblCode = u"كد كارگاه "_s;
const QString LblPym = u"رديف پيمان"_s;
const QString LblName = u" نام كارگاه "_s;
const QString LblMang = u"نام كارفرما"_s;
const QString LblAdrs = u"آدرس كارگاه "_s;
const QString LblRate = u"نرخ حق بيمه"_s;
const QString Caption = u"مشخصات كارگاه ها"_s;
const QString MissingCode = u"                  کد کارگاه را وارد کنيد               "_s;
const QString MissingName = u"       نام کارگاه را وارد کنيد                 "_s;
const QString MissingMang = u"       نام کارفرما را وارد کنيد!               "_s;
const QString MissingAdrs = u"       آدرس کارگاه را وارد کنيد!            "_s;
const QString DuplicateCode = u"شماره کارگاه تکراري است"_s;
const QString DuplicatePym = u"رديف پيمان تکراري است"_s;
const QString NewNotice = u".مشخصات كارگاه جديد ثبت شد "_s;
const QString DeleteQuestion = u"آيا مشخصات كارگاه مذكور حذف شود؟"_s;
const QString DeleteNotice1 = u". كارگاه با نام "_s;
const QString DeleteNotice2 = u" حذف شد"_s;
const QString HdrCode = u"كد كارگاه"_s;
const QString HdrPym = u"رديف پيمان"_s;
const QString HdrName = u"نام كارگاه"_s;
const QString HdrMang = u"نام كارفرما"_s;

const QString Percent = u"%"_s;

using enum frmKar_Spec::Box;
// Positions in the result of SELECT * on Kar_Spec, so they follow the table's own column order.
// They are not the Box numbers: the name is box 1 but column 3.
enum Column { ColID = 0, ColCode = 1, ColPym = 2, ColName = 3, ColMang = 4, ColAdrs = 5, ColRate = 6 };

// One width for the code wherever it is typed, left, searched for or inserted; a different width
// in one of these places would let the same workshop take two forms.
int codeWidth()
{
    return DefinedSize(u"Kar_Spec"_s, u"Kar_Code"_s);
}

FormDeclaration workshopDeclaration()
{
    // The earlier edition's table carries a contract row column that it never shows or writes.
    const bool pym = Features().contractRow;
    FormDeclaration d;
    d.name = u"frmKar_Spec"_s;
    d.caption = Caption;
    d.widthTwips = 7695;
    d.heightTwips = 6600;
    d.toolbar = StandardToolbar({1, 2, 3, 4, 5, 6, 12, 14, 15, 16});
    d.gridQuery = u"SELECT * FROM Kar_Spec ORDER BY 1"_s;
    // One entry per Column value, in that order. Key, address and rate have width 0 but keep their
    // places, and so does the contract row without its feature, so that the name stays at 3.
    d.columns = {{0, {}}, {1200, HdrCode}, {pym ? 1200 : 0, pym ? HdrPym : QString()}, {3000, HdrName}, {3300, HdrMang},
                 {0, {}}, {0, {}}};
    d.inputs = {TextBox(Code, LblCode, ColCode, 10).wide(1755).keys(KeyFilter::DigitsOnly, codeWidth()).locked()};
    if (pym)
        d.inputs += TextBox(Pym, LblPym, ColPym, 3).wide(1755).locked();
    d.inputs += {TextBox(Name, LblName, ColName, 30).wide(3555), TextBox(Mang, LblMang, ColMang, 30).wide(3555),
                 TextBox(Adrs, LblAdrs, ColAdrs, 40).wide(4575),
                 TextBox(Rate, LblRate, ColRate, 2).wide(465).keys(KeyFilter::DigitsStrict).beside(Percent)};
    d.keyColumn = ColID;
    d.lockQuery = u"SELECT Kar_ID FROM Kar_Spec WHERE Kar_ID = ?"_s;
    d.narrowColumn = ColMang;
    d.narrowWidthTwips = 3050;
    d.narrowFromRows = 10;
    // N is the state of a new row. The search in noDuplicateStored() does not leave out the row
    // being edited, so an unchanged code and contract row would find itself.
    d.duplicateCheckIn = u"N"_s;
    d.newNotice = NewNotice;
    d.deleteQuestion = DeleteQuestion;
    return d;
}
} // namespace

frmKar_Spec::frmKar_Spec(QWidget* parent)
    : RecordForm(workshopDeclaration(), parent)
{}

void frmKar_Spec::inputLeft(int index)
{
    // An empty box stays empty, so that runChecks() can still report the code as missing.
    if (index == Code && !value(Code).isEmpty())
        txt(Code)->setText(GlobalNumber.GetCod(value(Code), codeWidth()));
}

void frmKar_Spec::runChecks(QStringList& reasons)
{
    if (!Features().checksBeforeSaving)
        return;
    requireFilled(reasons, {{Code, MissingCode}, {Name, MissingName}, {Mang, MissingMang}, {Adrs, MissingAdrs}});
    // The default goes into the box itself, because insertRecord() and updateRecord() read the
    // rate from there.
    if (value(Rate).isEmpty())
        txt(Rate)->setText(u"0"_s);
    // Without the contractRow feature the box was never declared, hence the test of the pointer.
    if (QLineEdit* pym = txt(Pym)) {
        const int width = DefinedSize(u"Kar_Spec"_s, u"Kar_pym"_s);
        // With a width of 3, an empty box becomes 000 and 5 becomes 005; longer text is not cut.
        // The duplicate search reads the box, so this has to happen before it.
        pym->setText(pym->text().isEmpty() ? QString(width, u'0') : pym->text().rightJustified(width, u'0'));
    }
}

bool frmKar_Spec::noDuplicateStored()
{
    if (!Features().checksBeforeSaving)
        return true;
    Recordset rs;
    // The code is searched for in the form insertRecord() stores. A failed query returns false and
    // so stops the save rather than passing for no duplicate.
    if (!runner().RunMySql(rs, u"SELECT Kar_pym FROM Kar_Spec WHERE Kar_Code = ? AND Kar_pym = ?"_s,
                           {GlobalNumber.GetCod(value(Code), codeWidth()), value(Pym)}))
        return false;
    if (rs.RecordCount() == 0)
        return true;
    rs.MoveFirst();
    // 000 is what runChecks() puts in an empty contract row. A match on it means the workshop code
    // itself is repeated; a match on 005, say, means that contract row is already taken under the
    // code.
    refuse(rs.Fields(0).toString() == u"000"_s ? DuplicateCode : DuplicatePym);
    return false;
}

bool frmKar_Spec::insertRecord()
{
    // Formed again here, since a save can start before the code's box has been left and
    // inputLeft() has run.
    const QString code = GlobalNumber.GetCod(value(Code), codeWidth());
    if (!Features().contractRow) {
        return runner().IDU(
            u"INSERT INTO Kar_Spec (Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) "
            u"VALUES (?, ?, ?, ?, ?)"_s,
            {code, value(Name).trimmed(), value(Mang).trimmed(), value(Adrs).trimmed(), value(Rate).trimmed()});
    }
    return runner().IDU(u"INSERT INTO Kar_Spec (Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, Kar_pym) "
                        u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                        {code, value(Name).trimmed(), value(Mang).trimmed(), value(Adrs).trimmed(),
                         value(Rate).trimmed(), value(Pym).trimmed()});
}

// Rows are addressed by their key: the texts shown may be stored with other blanks.
bool frmKar_Spec::updateRecord()
{
    // Neither statement sets Kar_Code: an edit keeps the code the workshop was entered with.
    if (!Features().contractRow) {
        return runner().IDUOneRow(
            u"UPDATE Kar_Spec SET Kar_Name = ?, Kar_Mang = ?, Kar_Adrs = ?, Kar_Rate = ? "
            u"WHERE Kar_ID = ?"_s,
            {value(Name).trimmed(), value(Mang).trimmed(), value(Adrs).trimmed(), value(Rate).trimmed(), cell(ColID)});
    }
    return runner().IDUOneRow(
        u"UPDATE Kar_Spec SET Kar_Name = ?, Kar_Mang = ?, Kar_Adrs = ?, Kar_Rate = ?, Kar_pym = ? WHERE Kar_ID = ?"_s,
        {value(Name).trimmed(), value(Mang).trimmed(), value(Adrs).trimmed(), value(Rate).trimmed(),
         value(Pym).trimmed(), cell(ColID)});
}

bool frmKar_Spec::deleteCurrent()
{
    return runner().IDUOneRow(u"DELETE FROM Kar_Spec WHERE Kar_ID = ?"_s, {cell(ColID)});
}

QString frmKar_Spec::deleteNotice() const
{
    // The name comes from the grid row, not from the box, whose text may have been changed since.
    return DeleteNotice1 + cell(ColName) + DeleteNotice2;
}
