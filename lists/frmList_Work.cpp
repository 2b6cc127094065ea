/*
 * Shows the rows of one monthly list in a grid and opens the row editor on them. The subject's
 * list key is bound to the grid query's single parameter, and showExtras then fills the header
 * labels. Toolbar presses reach ownButton, which opens the editor through openEditor; a saved row
 * comes back by the editor's rowSaved signal. The columns1403 flag picks the query, the column
 * widths, the person's column and the header detail, so these have to change together.
 */
#include "lists/frmList_Work.h"

#include "controls/VGrid.h"
#include "core/AppContext.h"
#include "core/clsConnection.h"
#include "core/ShowHanded.h"
#include "core/mdlMain.h"
#include "lists/ListStore.h"
#include "lists/ListWindows.h"
#include "lists/frmKar_Work.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u" ريز کارکرد ماهانه بيمه شدگان"_s;
const QString HdrRadif = u"رديف"_s;
const QString HdrBim = u"ش.بيمه"_s;
const QString HdrLName = u"نام خانوادگي"_s;
const QString HdrFName = u"نام"_s;
const QString HdrDays = u"روزکارکرد"_s;
const QString HdrWage = u"دستمزد روزانه"_s;
const QString HdrTotW = u"دستمزد ماهانه"_s;
const QString HdrJobCode = u"کدشغل"_s;
const QString HdrJob = u"شغل"_s;
const QString LblYY = u"سال:"_s;
const QString LblMM = u"ماه:"_s;
const QString LblSeq = u"ليست:"_s;
const QString LblPym = u"رديف پيمان:"_s;
const QString LblMng = u"کارفرما:"_s;
const QString LblAdr = u"آدرس:"_s;
const QString CapView = u"نمايش"_s;
const QString TipMonthlyRows = u"ريزکارکرد ماهانه"_s;
const QString DeleteQuestion = u"آيا ريزكاكرد ماهانه بيمه شده مذكور حذف شود؟"_s;
const QString DeleteNotice1 = u". ريزكاكرد ماهانه بيمه شده با نام "_s;
const QString DeleteNotice2 = u" حذف شد"_s;
const QString ModeNew = u"N"_s;
const QString ModeEdit = u"E"_s;
const QString ModeView = u"V"_s;

// These are positions in the SELECT lists below, counted from 0: Kar_Work.ID is 0, Wor_Radif 1,
// Per_LName 3 and Per_FName 4. Both queries begin with the same eight columns, so the numbers hold
// in either edition.
enum Column { ColRadif = 1, ColLName = 3, ColFName = 4 };
// The row's person stands after the list's columns: a row is addressed by its list and its person.
constexpr int PersonColumn = 16;
// Per_ID comes last in each query: after eight columns here, after sixteen in GridSql. A column
// added to a query moves it, and this number must follow.
constexpr int EarlierPersonColumn = 8;

// The rows of the list with its header's columns; the earlier edition's rows have no job and no header columns.
const QString GridSql =
    u"SELECT Kar_Work.ID, Kar_Work.Wor_Radif, Bim_Spec.Per_Bim, Bim_Spec.Per_LName, Bim_Spec.Per_FName, "
    u"Kar_Work.Wor_Days, Kar_Work.Wor_Wage, Kar_Work.Wor_TotW, Kar_Work.Wor_JobCod, Kar_Work.Wor_JobName, "
    u"Kar_Spec.Kar_Adrs, Kar_Spec.Kar_Name, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Seq, Kar_Mon.MonPym, "
    u"Kar_Work.Per_ID FROM Kar_Work LEFT JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID "
    u"JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID JOIN Kar_Spec ON Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID "
    u"WHERE Kar_Work.ID = ? ORDER BY Kar_Work.Wor_Radif, Kar_Work.Per_ID"_s;
// In both queries the LEFT JOIN keeps a row whose person has no Bim_Spec record, with empty names,
// and Per_ID settles the order of rows that carry the same row number.
const QString EarlierGridSql =
    u"SELECT Kar_Work.ID, Kar_Work.Wor_Radif, Bim_Spec.Per_Bim, Bim_Spec.Per_LName, Bim_Spec.Per_FName, "
    u"Kar_Work.Wor_Days, Kar_Work.Wor_Wage, Kar_Work.Wor_TotW, Kar_Work.Per_ID "
    u"FROM Kar_Work LEFT JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID "
    u"WHERE Kar_Work.ID = ? ORDER BY Kar_Work.Wor_Radif, Kar_Work.Per_ID"_s;

// Adapts the standard buttons to this window. The indexes given Role::Own here (1, 2, 8 and 9) are
// the ones ownButton switches on, so a button added in one place needs its case in the other.
QVector<ToolbarButton> rowsToolbar()
{
    QVector<ToolbarButton> buttons = StandardToolbar({1, 2, 3, 7, 8, 9, 10, 14, 15, 16});
    for (ToolbarButton& entry : buttons) {
        switch (entry.index) {
        case 1:
            // New, Edit and View open the row editor; this window has no inputs of its own.
            entry.role = Role::Own;
            break;
        case 2:
            entry.role = Role::Own;
            entry.needsRow = true;
            break;
        case 8:
            entry.role = Role::Own;
            entry.caption = CapView;
            entry.key = Qt::Key_F6;
            entry.needsRow = true;
            break;
        case 9:
            entry.role = Role::Own;
            entry.caption = u"چاپ"_s;
            entry.needsRow = true;
            break;
        case 11:
            entry.role = Role::None;
            entry.tooltip = TipMonthlyRows;
            break;
        default: break;
        }
    }
    return buttons;
}

FormDeclaration rowsDeclaration()
{
    const bool jobs = Features().columns1403;
    FormDeclaration d;
    d.name = frmList_Work::WindowName;
    d.caption = Caption;
    d.widthTwips = 14400;
    d.heightTwips = jobs ? 8400 : 7200;
    d.toolbar = rowsToolbar();
    d.gridQuery = frmList_Work::GridQuery();
    // The row number and the insurance number are wider than the old grid had them: this font shows them whole.
    d.columns = {{0, {}},          {750, HdrRadif}, {1500, HdrBim},  {2430, HdrLName},
                 {2000, HdrFName}, {950, HdrDays},  {1500, HdrWage}, {1500, HdrTotW}};
    // One entry per query column, in query order: eight above, eight more here (job code, job and
    // six header columns of width 0), then the person's, which lands at index 16. Without the jobs
    // it lands at 8.
    if (jobs)
        d.columns += {{1000, HdrJobCode}, {2000, HdrJob}, {0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, {}}};
    d.columns += GridColumn{0, {}};
    d.sortColumn = ColRadif;
    d.emptyTableDisables = true;
    d.lastDisableIndex = 13;
    d.reloadOnActivation = true;
    // A person is on a list once: the current row is kept by its person, wherever renumbering moves it.
    d.keyColumn = jobs ? PersonColumn : EarlierPersonColumn;
    d.renumberedColumn = ColRadif;
    // The object names match the labels ShowListHeader fills. The earlier edition declares no
    // detail, as its query brings no header columns either.
    if (jobs) {
        d.detail = {{
                        {u"lblKarName"_s, {}, 0, 0, 2},
                        {u"lblYY"_s, LblYY, 0, 2},
                        {u"lblMM"_s, LblMM, 0, 4},
                        {u"lblSeq"_s, LblSeq, 0, 6},
                        {u"lblPym"_s, LblPym, 0, 8},
                        {u"txtMng"_s, LblMng, 1, 0, 2},
                        {u"txtADR"_s, LblAdr, 1, 3, 6},
                    },
                    true,
                    {{1, 2}, {4, 1}}};
    }
    d.deleteQuestion = DeleteQuestion;
    return d;
}

} // namespace

QString frmList_Work::GridQuery()
{
    return Features().columns1403 ? GridSql : EarlierGridSql;
}

frmList_Work::frmList_Work(QWidget* parent)
    : HandedForm(rowsDeclaration(), parent)
{
    // Has to follow the base constructor, which is given the declaration naming the detail's
    // labels.
    takeDetail(*this);
}

void ShowListRows(QWidget* opener, ListKey list)
{
    ShowHanded<frmList_Work>(opener, {list});
}

int frmList_Work::personColumn() const
{
    return Features().columns1403 ? PersonColumn : EarlierPersonColumn;
}

// The header comes from the list this window shows, whatever other windows show.
void frmList_Work::ShowListHeader()
{
    // The labels are declared together or not at all, so testing one answers for the seven.
    if (!lblKarName)
        return;
    // Read through the store and not from a grid row, so a list that has no rows yet can still
    // show its header.
    const ListHeader header = ListStore(runner()).header(subject().ID).header;
    const std::pair<QLabel*, ListText> shown[] = {
        {lblKarName, header.Kar_Name}, {lblYY, header.Mon_YY},    {lblMM, header.Mon_MM},   {lblSeq, header.Mon_Seq},
        {lblPym, header.MonPym},       {txtADR, header.Kar_Adrs}, {txtMng, header.Kar_Mang}};
    // A header text without a value empties its label, so nothing stays from the list shown
    // before.
    for (const auto& [label, text] : shown)
        label->setText(text.value_or(QString()));
}

void frmList_Work::showExtras()
{
    ShowListHeader();
}

void frmList_Work::ownButton(int index)
{
    switch (index) {
    case 1: NewRow(); break;
    case 2: EditRow(); break;
    case 8: ViewRow(); break;
    case 9:
        // The earlier edition's rows browser prints nothing.
        if (Features().listDetail)
            ShowListPrint(this, subject().ID);
        break;
    default: break;
    }
}

// Null before the first editor is opened and again once that window is destroyed, because m_editor
// is a QPointer.
frmKar_Work* frmList_Work::editor() const
{
    return m_editor;
}

void frmList_Work::NewRow()
{
    openEditor(ModeNew);
}

void frmList_Work::EditRow()
{
    openEditor(ModeEdit);
}

void frmList_Work::ViewRow()
{
    openEditor(ModeView);
}

// New hands over an empty row key; Edit and View hand over the person and the row number, for
// example {57, 3} for person 57 on row 3, and do nothing when there is no current row.
void frmList_Work::openEditor(const QString& mode)
{
    frmKar_Work::RowKey row;
    if (mode != ModeNew) {
        if (currentRow() <= 0)
            return;
        row = {cell(personColumn()).toDouble(), cell(ColRadif).toDouble()};
    }
    frmKar_Work* shown = ShowHanded<frmKar_Work>(this, {subject().ID, row, mode});
    // ShowHanded can return the editor that is already open. Connecting it a second time would run
    // takeSavedRow twice for one save.
    if (shown && shown != m_editor) {
        connect(shown, &frmKar_Work::rowSaved, this, [this](const QString& key, quint64 writesBefore) {
            // The editor may have been handed another list since.
            if (m_editor && m_editor->subject().ID == subject().ID)
                takeSavedRow(key, writesBefore);
        });
    }
    m_editor = shown;
}

// Both the person and the row number shown in the grid go to the store, with the list taken from
// the subject and not from the row.
bool frmList_Work::deleteCurrent()
{
    return ListStore(runner()).removeRow(subject().ID, cell(personColumn()).toDouble(), cell(ColRadif).toDouble());
}

// Built from the current row's cells, so it names the right person only while the deleted row is
// still the current one.
QString frmList_Work::deleteNotice() const
{
    return DeleteNotice1 + cell(ColFName) + u' ' + cell(ColLName) + DeleteNotice2;
}
