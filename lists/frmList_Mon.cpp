/*
 * Browses the monthly lists of all workshops and starts the work on them. One declaration, built
 * for the edition in use, gives RecordForm the query, columns, toolbar and detail fields;
 * ownButton then leads each press to an action on the current row's key. Before a new header or an
 * empty set of rows is opened, earlierLists looks for lists to copy from, and the clerk may be
 * sent to the picker instead. It relies on the years that initObjects sets. Lists saved elsewhere
 * come back through NewListNotice and become the current row.
 */
#include "lists/frmList_Mon.h"

#include "controls/VGrid.h"
#include "core/FormHelpers.h"
#include "core/AppContext.h"
#include "core/ListPeriod.h"
#include "core/PubMessageClass.h"
#include "core/RecordsetModel.h"
#include "core/ShowHanded.h"
#include "core/mdlMain.h"
#include "lists/ListStore.h"
#include "lists/ListWindows.h"
#include "lists/NewListNotice.h"
#include "lists/frmKar_Mon.h"

#include <QAction>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"ليست هاي ماهانه کارگاه ها"_s;
const QString CopyQuestion = u"آيا مايل به كپي اطلاعات ،از ماه خاصي به اين ليست مي باشيد؟"_s;
const QString DeleteQuestion = u"آيا ليست ماهانه كارگاه مذكور حذف شود؟"_s;
const QString DeleteNotice1 = u". ليست ماهانه كارگاه با نام "_s;
const QString DeleteNotice2 = u" حذف شد"_s;
const QString LblYY = u"سال:"_s;
const QString LblMM = u"ماه:"_s;
const QString LblSeq = u"ليست:"_s;
const QString LblPym = u"رديف پيمان:"_s;
const QString LblMng = u"کارفرما:"_s;
const QString LblAdr = u"آدرس:"_s;
const QString HdrCode = u"ش. كارگاه"_s;
const QString HdrCodeEarlier = u"ش. کارگاه"_s;
const QString HdrName = u"نام كارگاه"_s;
const QString HdrNameEarlier = u"نام کارگاه"_s;
const QString HdrYY = u"سال"_s;
const QString HdrMM = u"ماه"_s;
const QString HdrSeq = u"ش.ليست"_s;
const QString HdrPym = u"رديف پيمان"_s;
const QString HdrBimeh = u"ت.نفرات"_s;
const QString HdrLType = u"ريزليست"_s;
const QString HdrDisk = u"ديسكت"_s;
const QString HdrDiskEarlier = u"ديسکت"_s;
const QString ModeNew = u"N"_s;
const QString ModeEdit = u"E"_s;
const QString ModeView = u"V"_s;
const QString FormMon = u"Mon"_s;
const QString FormWork = u"Work"_s;

// Positions of the fields in ListQuery. Up to ColSeq they hold for both editions; from ColPym on
// they hold only with the detail area, because the earlier edition's columns have no contract row
// and position 7 is the next field there.
enum Column {
    ColID = 0,
    ColKarID = 1,
    ColCode = 2,
    ColName = 3,
    ColYY = 4,
    ColMM = 5,
    ColSeq = 6,
    ColPym = 7,
    ColAdrs = 11,
    ColMang = 12,
    ColKarPym = 13
};
// These numbers must match the entries of browserToolbar, since ownButton chooses the action by
// them.
enum Button { BtnNew = 1, BtnEdit = 2, BtnDelete = 3, BtnView = 8, BtnPrint = 9, BtnRows = 11, BtnDiskette = 12 };

} // namespace

QString frmList_Mon::ListQuery()
{
    // The order of the fields is fixed by the Column enum and by the column widths in
    // browserDeclaration. Kar_Spec is joined on workshop code and contract row together, so a
    // workshop with several contracts gives each list the address and employer of its own
    // contract. As the joins are inner, a list without a matching Kar_Spec row does not appear.
    return u"SELECT List_Mon.ID, List_Mon.Mon_Kar_ID, List_Mon.Kar_Code, List_Mon.Kar_Name, List_Mon.Mon_YY, "
           u"List_Mon.Mon_MM, List_Mon.Mon_Seq, Kar_Mon.MonPym, List_Mon.Mon_Bimeh, List_Mon.Mon_LType, "
           u"List_Mon.Mon_Disk, Kar_Spec.Kar_Adrs, Kar_Spec.Kar_Mang, Kar_Spec.Kar_pym "
           u"FROM (List_Mon INNER JOIN Kar_Mon ON List_Mon.ID = Kar_Mon.ID) "
           u"INNER JOIN Kar_Spec ON List_Mon.Kar_Code = Kar_Spec.Kar_Code AND Kar_Mon.MonPym = Kar_Spec.Kar_pym "
           u"ORDER BY List_Mon.Kar_Name, "_s +
           ListPeriod::PeriodKeySql(u"List_Mon.Mon_YY"_s, u"List_Mon.Mon_MM"_s) +
           u", List_Mon.Mon_Seq, Kar_Mon.MonPym"_s;
}

namespace {

ToolbarButton button(int index, Role role, const QString& caption, const QString& tooltip, QKeySequence key,
                     QStyle::StandardPixmap picture, bool needsRow = true)
{
    // The earlier edition's buttons carry tooltips only.
    ToolbarButton entry = ToolbarEntry(index, role, Features().listDetail ? caption : QString(), tooltip, key, picture);
    // The earlier edition never turns its buttons off; its actions do nothing without a list.
    entry.needsRow = needsRow && Features().listDetail;
    return entry;
}

ToolbarButton hidden(int index, const QString& tooltip)
{
    // A hidden entry keeps its number in the toolbar but gets no role and no key, so the F-key
    // named in its tooltip is not bound here.
    ToolbarButton entry = ToolbarEntry(index, Role::None, {}, tooltip);
    entry.shown = false;
    return entry;
}

QVector<ToolbarButton> browserToolbar()
{
    // The numbers run from 1 to 18 without a gap, separators and hidden entries included. New,
    // search and exit pass false for needsRow because they make sense in an empty table too.
    return {
        button(BtnNew, Role::Own, u"جديد"_s, u"(F2)    جديد"_s, Qt::Key_F2, QStyle::SP_FileIcon, false),
        button(BtnEdit, Role::Own, u"ويرايش"_s, u"(F3)    ويرايش"_s, Qt::Key_F3, QStyle::SP_FileDialogDetailedView),
        button(BtnDelete, Role::Own, u"حذف"_s, u"(F4)    حذف"_s, Qt::Key_F4, QStyle::SP_TrashIcon),
        ToolbarSeparator(4, false),
        hidden(5, u"(F5)    ثبت"_s),
        hidden(6, u"(Esc)    لغو"_s),
        ToolbarSeparator(7),
        button(BtnView, Role::Own, u"نمايش"_s, u"(F6)    نمايش"_s, Qt::Key_F6, QStyle::SP_FileDialogContentsView),
        button(BtnPrint, Role::Own, u" چاپ"_s, u"(F7)    چاپ"_s, Qt::Key_F7, QStyle::SP_DriveFDIcon),
        ToolbarSeparator(10),
        button(BtnRows, Role::Own, u"ريز کارکرد"_s, u"(F8)    ريزکارکرد ماهانه"_s, Qt::Key_F8,
               QStyle::SP_FileDialogListView),
        button(BtnDiskette, Role::Own, u"تهيه ديسکت"_s, u"تهيه ديسکت"_s, {}, QStyle::SP_DriveHDIcon),
        hidden(13, u"ارسال ديسکت"_s),
        ToolbarSeparator(14),
        hidden(15, u"(F9)    كاربران ثبت كننده"_s),
        button(16, Role::Search, u"جستجو"_s, u"(F11)    جستجو"_s, Qt::Key_F11, QStyle::SP_FileDialogContentsView,
               false),
        ToolbarSeparator(17),
        button(18, Role::Exit, u"خروج"_s, u"(F12)    خروج"_s, Qt::Key_F12, QStyle::SP_DialogCloseButton, false),
    };
}

FormDeclaration browserDeclaration()
{
    // This one switch decides height, query, columns and detail fields together. They depend on
    // each other: the detail fields need columns that only ListQuery delivers.
    const bool detail = Features().listDetail;
    FormDeclaration d;
    d.name = u"frmList_Mon"_s;
    d.caption = Caption;
    d.widthTwips = 13500;
    d.heightTwips = detail ? 8100 : 6600;
    d.toolbar = browserToolbar();
    // The code column is wide enough for a ten-digit workshop code in the program's font.
    if (detail) {
        d.gridQuery = frmList_Mon::ListQuery();
        // One entry for each of the query's 14 fields, in the same order. The two keys have width
        // 0, but the actions read them from their cells.
        d.columns = {{0, {}},        {0, {}},        {1500, HdrCode}, {4000, HdrName}, {600, HdrYY},
                     {400, HdrMM},   {1330, HdrSeq}, {1330, HdrPym},  {900, HdrBimeh}, {800, HdrLType},
                     {950, HdrDisk}, {0, {}},        {0, {}},         {-1, {}}};
        d.narrowColumn = 10;
    } else {
        d.gridQuery = u"SELECT * FROM List_Mon ORDER BY 1"_s;
        d.columns = {
            {0, {}},      {0, {}},        {1500, HdrCodeEarlier}, {4000, HdrNameEarlier}, {600, HdrYY},
            {400, HdrMM}, {1330, HdrSeq}, {900, HdrBimeh},        {800, HdrLType},        {950, HdrDiskEarlier}};
        // The same diskette column as number 10 above, one place further left because the contract
        // row is missing.
        d.narrowColumn = 9;
    }
    if (detail) {
        d.detail.values = {
            {u"lblKarName"_s, {}, 0, 0, 8}, {u"lblYY"_s, LblYY, 1, 0},   {u"lblMM"_s, LblMM, 1, 2},
            {u"lblSeq"_s, LblSeq, 1, 4},    {u"lblPym"_s, LblPym, 1, 6}, {u"txtMng"_s, LblMng, 2, 0, 7},
            {u"txtADR"_s, LblAdr, 3, 0, 7},
        };
    }
    d.keyColumn = ColID;
    // From 22 rows on, the diskette column shrinks from 950 to 700 twips.
    d.narrowWidthTwips = 700;
    d.narrowFromRows = 22;
    d.sortColumn = ColKarID;
    d.emptyTableDisables = detail;
    d.lastDisableIndex = BtnDiskette;
    d.reloadOnActivation = true;
    return d;
}

QString twoDigits(int year)
{
    return QString::number(year).rightJustified(2, u'0');
}
} // namespace

frmList_Mon::frmList_Mon(QWidget* parent)
    : RecordForm(browserDeclaration(), parent)
{
    takeDetail(*this);
    auto* model = grid()->recordsetModel();
    // Year, month, rows flag and diskette are centred in both editions; the last two move from 9
    // and 10 to 8 and 9 without the contract row.
    const QList<int> centred = Features().listDetail ? QList<int>{4, 5, 9, 10} : QList<int>{4, 5, 8, 9};
    for (int column : centred)
        model->setColumnAlignment(column, Qt::AlignCenter);
    // The last centred column is also the last one with a heading, so this covers each visible
    // heading from the code column on, and the list above has to stay in ascending order.
    for (int column = ColCode; column <= centred.constLast(); ++column)
        model->setHeaderAlignment(column, Qt::AlignHCenter | Qt::AlignTop);
    connect(&NewListNotice::instance(), &NewListNotice::saved, this, &frmList_Mon::takeNewList);
}

void frmList_Mon::initObjects()
{
    // In 1403 the years are "03" and "02"; in 1400 they are "00" and "99", as two digits cannot be
    // compared across the century. The earlier edition gets only "1402" in 1403 as its lower
    // bound, and ThisYearYY stays unset because its query does not use it.
    if (Features().twoDigitListYears) {
        ThisYearYY = TodayShamsi.mid(2, 2);
        LastYearYY = ThisYearYY == u"00"_s ? u"99"_s : twoDigits(ThisYearYY.toInt() - 1);
    } else {
        // The earlier edition keeps four-digit years and looks back from last year on.
        LastYearYY = QString::number(TodayShamsi.left(4).toInt() - 1);
    }
}

ListKey frmList_Mon::currentList() const
{
    // Read anew from the grid at each call, so the result changes with the selection and after a
    // reload. Callers test it for null before they use it.
    return ListKey::fromText(cell(ColID));
}

// A list saved in the header editor is read again with the others and made current, so the next F8 opens its rows.
void frmList_Mon::takeNewList(ListKey list)
{
    if (!list.isNull())
        reloadAt(list.text());
}

void frmList_Mon::showExtras()
{
    // The labels exist only with the detail area; without them there is nothing to fill, and the
    // columns read below would not exist either.
    if (!lblKarName)
        return;
    // The contract label reads Kar_Spec's field and not Kar_Mon's; the join in ListQuery makes the
    // two equal.
    const std::pair<QLabel*, int> shown[] = {{lblKarName, ColName}, {lblYY, ColYY},      {lblMM, ColMM},
                                             {lblSeq, ColSeq},      {lblPym, ColKarPym}, {txtADR, ColAdrs},
                                             {txtMng, ColMang}};
    for (const auto& [label, column] : shown)
        label->setText(cell(column));
}

void frmList_Mon::ownButton(int index)
{
    // Only entries declared with Role::Own have a case here; search and exit carry roles of their
    // own.
    switch (index) {
    case BtnNew: NewList(); break;
    case BtnEdit: EditList(); break;
    case BtnDelete: DeleteList(); break;
    case BtnView: ViewList(); break;
    case BtnPrint: PrintList(); break;
    case BtnRows: OpenWorkList(); break;
    case BtnDiskette: OpenDiskette(); break;
    default: break;
    }
}

void frmList_Mon::openHeader(ListKey id, const QString& mode)
{
    ShowHanded<frmKar_Mon>(this, {id, mode});
}

// How many earlier lists of the current workshop row the query finds; a failed query finds none.
int frmList_Mon::earlierLists(const QString& query)
{
    // The workshop row is that of the current grid row. With no row the cell is empty and 0 is
    // bound in its place.
    const QString karId = cell(ColKarID);
    Recordset rs;
    // The parentheses around the two years are needed: AND binds tighter than OR, so without them
    // each list of this year would count, whatever its workshop. The name of the query is pasted
    // into the text because a name cannot be bound as a parameter; callers must pass fixed names,
    // never typed text.
    const bool found =
        Features().twoDigitListYears
            ? runner().RunMySql(
                  rs, u"SELECT ID FROM "_s + query + u" WHERE (Mon_YY = ? OR Mon_YY = ?) AND Mon_Kar_ID = ?"_s,
                  {ThisYearYY, LastYearYY, karId.isEmpty() ? QVariant(0) : QVariant(karId)})
            : runner().RunMySql(rs, u"SELECT ID FROM "_s + query + u" WHERE Mon_YY >= ? AND Mon_Kar_ID = ?"_s,
                                {LastYearYY, karId.isEmpty() ? QVariant(0) : QVariant(karId)});
    return found ? rs.RecordCount() : 0;
}

// Where earlier lists exist, the clerk may copy from one of them first; No goes on as if there were none.
void frmList_Mon::askCopyOr(const QString& formType, const std::function<void()>& otherwise)
{
    // The box waits for the answer, so the callback runs before this method returns. Otherwise the
    // picker gets the current list as its target.
    if (GlobalMessage().FarMsgBox(CopyQuestion, PubMessageClass::BtnYesNo) == PubMessageClass::AnsNo) {
        otherwise();
        return;
    }
    ShowListPicker(this, {currentList(), formType});
}

void frmList_Mon::NewList()
{
    // A new list belongs to no list yet: the editor is handed none, whatever the answer.
    if (earlierLists(u"QFindKar_Mon"_s) == 0) {
        openHeader({}, ModeNew);
        return;
    }
    // For a new header the picker uses the current list only to find the workshop row; the
    // template is the list chosen there.
    askCopyOr(FormMon, [this] { openHeader({}, ModeNew); });
}

void frmList_Mon::EditList()
{
    ShowCurrentRow();
    if (!currentList().isNull())
        openHeader(currentList(), ModeEdit);
}

void frmList_Mon::ViewList()
{
    ShowCurrentRow();
    if (!currentList().isNull())
        openHeader(currentList(), ModeView);
}

void frmList_Mon::DeleteList()
{
    // The key is taken once, before the question, so the list that is removed is the one that was
    // current when the clerk was asked.
    const ListKey key = currentList();
    if (key.isNull() || GlobalMessage().FarMsgBox(DeleteQuestion, PubMessageClass::BtnYesNo) != PubMessageClass::AnsYes)
        return;
    // The name is read while the row is still in the grid, for the notice after the removal.
    const QString name = cell(ColName);
    // If the removal fails, no notice appears and the grid stays as it was.
    if (!ListStore(runner()).removeList(key))
        return;
    GlobalMessage().FarMsgBox(DeleteNotice1 + name + DeleteNotice2, PubMessageClass::BtnNotice);
    // The grid is read again first, so that the row shown and the state of the buttons follow from
    // what is left.
    LoadGrid();
    ShowCurrentRow();
    SetBrowseButtons();
}

void frmList_Mon::PrintList()
{
    // The key is tested here too, since the earlier edition leaves the button enabled without a
    // list.
    if (!currentList().isNull())
        ShowListPrint(this, currentList());
}

void frmList_Mon::OpenWorkList()
{
    const ListKey key = currentList();
    if (key.isNull())
        return;
    Recordset rows;
    // A list that already has rows opens at once, without the copy question, because copyRows
    // refuses such a target. An empty result or a failed query goes on to look for earlier lists.
    if (runner().RunMySql(rows, u"SELECT * FROM List_Work WHERE ID = ? ORDER BY 1"_s, {key.bound()}) &&
        rows.RecordCount() > 0) {
        ShowListRows(this, key);
        return;
    }
    // Only zero matters here: with nothing to copy from, the rows browser opens on the empty list.
    if (earlierLists(u"QFindKar_Work"_s) == 0) {
        ShowListRows(this, key);
        return;
    }
    // The key is captured by value, so answering No opens the list the question was asked for,
    // even if the grid has been reloaded in the meantime.
    askCopyOr(FormWork, [this, key] { ShowListRows(this, key); });
}

void frmList_Mon::OpenDiskette()
{
    if (!currentList().isNull())
        ShowDiskette(this, currentList());
}
