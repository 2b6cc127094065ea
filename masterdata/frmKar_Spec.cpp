#include "masterdata/frmKar_Spec.h"

#include "core/InputBehaviour.h"
#include "core/clsNumber.h"

#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>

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

enum Box { Code = 0, Name = 1, Mang = 2, Adrs = 3, Rate = 4, Pym = 5 };
constexpr int CodeWidth = 10;
constexpr int PymWidth = 3;

FormDeclaration workshopDeclaration(frmKar_Spec::Profile profile)
{
    const bool earlier = profile == frmKar_Spec::Profile::Earlier;
    FormDeclaration d;
    d.caption = Caption;
    d.widthTwips = 7695;
    d.heightTwips = 6600;
    d.toolbar = StandardToolbar({1, 2, 3, 4, 5, 6, 12, 14, 15, 16});
    d.gridQuery = u"SELECT * FROM Kar_Spec ORDER BY 1"_s;
    if (earlier) {
        // The earlier table carries a contract row column that this edition never shows or writes.
        d.columns = {{0, {}}, {1200, HdrCode}, {0, {}}, {3000, HdrName}, {3300, HdrMang}, {0, {}}, {0, {}}};
        d.pairs = {{Code, 1}, {Name, 3}, {Mang, 4}, {Adrs, 5}, {Rate, 6}};
        d.inputs = {{Code, LblCode, 10, 1755}, {Name, LblName, 30, 3555}, {Mang, LblMang, 30, 3555},
                    {Adrs, LblAdrs, 40, 4575}, {Rate, LblRate, 2, 465}};
        d.keyInputs = {Code};
    } else {
        d.columns = {{0, {}}, {1200, HdrCode}, {1200, HdrPym}, {3000, HdrName}, {3300, HdrMang}, {0, {}}, {0, {}}};
        d.pairs = {{Code, 1}, {Pym, 2}, {Name, 3}, {Mang, 4}, {Adrs, 5}, {Rate, 6}};
        d.inputs = {{Code, LblCode, 10, 1755}, {Pym, LblPym, 3, 1755},  {Name, LblName, 30, 3555},
                    {Mang, LblMang, 30, 3555}, {Adrs, LblAdrs, 40, 4575}, {Rate, LblRate, 2, 465}};
        d.keyInputs = {Code, Pym};
    }
    d.narrowColumn = 4;
    d.narrowWidthTwips = 3050;
    d.narrowFromRows = 10;
    d.newNotice = NewNotice;
    d.deleteQuestion = DeleteQuestion;
    return d;
}
} // namespace

frmKar_Spec::frmKar_Spec(Profile profile, QWidget* parent)
    : RecordForm(workshopDeclaration(profile), parent)
    , m_profile(profile)
{
    InputBehaviour::install(*this);
    InputBehaviour::setRule(*txt(Code), {KeyFilter::DigitsOnly, CodeWidth});
    InputBehaviour::setRule(*txt(Rate), {KeyFilter::DigitsStrict, 0});
    inputLayout()->addWidget(new QLabel(Percent, this), inputLayout()->rowCount() - 1, 2, Qt::AlignLeading);
    DoInitObj();
    finishLoad();
}

void frmKar_Spec::DoInitObj()
{
    bindGridSearch();
}

void frmKar_Spec::leftInput(int index)
{
    if (index == Code && !text(Code).isEmpty())
        txt(Code)->setText(GlobalNumber.GetCod(text(Code), CodeWidth));
}

void frmKar_Spec::runChecks(QStringList& reasons)
{
    if (m_profile == Profile::Earlier)
        return;
    requireFilled(reasons, {{Code, MissingCode}, {Name, MissingName}, {Mang, MissingMang}, {Adrs, MissingAdrs}});
    if (text(Rate).isEmpty())
        txt(Rate)->setText(u"0"_s);
    txt(Pym)->setText(text(Pym).isEmpty() ? u"000"_s : text(Pym).rightJustified(PymWidth, u'0'));
}

bool frmKar_Spec::checkDuplicate()
{
    if (m_profile == Profile::Earlier)
        return true;
    Recordset rs;
    if (!runner().RunMySql(rs, u"SELECT Kar_pym FROM Kar_Spec WHERE Kar_Code = ? AND Kar_pym = ?"_s,
                           {GlobalNumber.GetCod(text(Code), CodeWidth), text(Pym)}))
        return false;
    if (rs.RecordCount() == 0)
        return true;
    rs.MoveFirst();
    refuse(rs.Fields(0).toString() == u"000"_s ? DuplicateCode : DuplicatePym);
    return false;
}

bool frmKar_Spec::insertRecord()
{
    const QString code = GlobalNumber.GetCod(text(Code), CodeWidth);
    if (m_profile == Profile::Earlier) {
        return runner().IDU(u"INSERT INTO Kar_Spec (Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) "
                            u"VALUES (?, ?, ?, ?, ?)"_s,
                            {code, text(Name).trimmed(), text(Mang).trimmed(), text(Adrs).trimmed(),
                             text(Rate).trimmed()});
    }
    return runner().IDU(u"INSERT INTO Kar_Spec (Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, Kar_pym) "
                        u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                        {code, text(Name).trimmed(), text(Mang).trimmed(), text(Adrs).trimmed(), text(Rate).trimmed(),
                         text(Pym).trimmed()});
}

// Rows are addressed by their key: the texts shown may be stored with other blanks.
bool frmKar_Spec::updateRecord()
{
    if (m_profile == Profile::Earlier) {
        return runOneRow(u"UPDATE Kar_Spec SET Kar_Name = ?, Kar_Mang = ?, Kar_Adrs = ?, Kar_Rate = ? "
                         u"WHERE Kar_ID = ?"_s,
                         {text(Name).trimmed(), text(Mang).trimmed(), text(Adrs).trimmed(), text(Rate).trimmed(),
                          cell(0)});
    }
    return runOneRow(u"UPDATE Kar_Spec SET Kar_Name = ?, Kar_Mang = ?, Kar_Adrs = ?, Kar_Rate = ?, Kar_pym = ? "
                     u"WHERE Kar_ID = ?"_s,
                     {text(Name).trimmed(), text(Mang).trimmed(), text(Adrs).trimmed(), text(Rate).trimmed(),
                      text(Pym).trimmed(), cell(0)});
}

bool frmKar_Spec::deleteCurrent()
{
    return runOneRow(u"DELETE FROM Kar_Spec WHERE Kar_ID = ?"_s, {cell(0)});
}

QString frmKar_Spec::deleteNotice() const
{
    return DeleteNotice1 + cell(3) + DeleteNotice2;
}
