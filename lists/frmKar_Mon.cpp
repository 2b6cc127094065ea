/*
 * Drives the editor of one monthly list header. The constructor builds the inputs, labels and
 * status panels; start() then settles mode, template and row sums for the list handed over. A
 * changed amount or period text goes through m_boxes, whose recomputed values are written back to
 * their boxes, while leaving a box suggests a list number, pads the period or compares the totals.
 * Saving gathers the boxes into a ListHeader and passes it to ListStore, with a claim on the list
 * number where the mode asks for one. ownList() decides whether update and delete have a list, and
 * m_listDropped cuts it off.
 */
#include "lists/frmKar_Mon.h"

#include "controls/SearchCombo.h"
#include "core/FormHelpers.h"
#include "core/AppContext.h"
#include "core/ColumnSize.h"
#include "core/NumberText.h"
#include "core/PubMessageClass.h"
#include "core/clsNumber.h"
#include "lists/ListStore.h"
#include "lists/NewListNotice.h"
#include "platform/MessageService.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"ليست ماهانه"_s;
const QString LblCode = u"كد كارگاه "_s;
const QString LblPym = u"رديف پيمان"_s;
const QString LblName = u"نام كارگاه "_s;
const QString LblMang = u"نام كارفرما"_s;
const QString LblAdrs = u"آدرس"_s;
const QString TitleSum = u"    جمع کل دستمزد و مزاياي ماهانه :"_s;
const QString TitleBime = u"    حق بيمه :"_s;
const QString TotalMessage =
    u".جمع دستمزد و مزاياي مشمول نمي تواند از جمع دستمزد و مزاياي مشمول و غيرمشمول بزرگتر باشد"_s;
const QString DuplicateSeq = u"شماره ليست ( يا رديف پيمان) تکراري است"_s;
const QString MissingCode = u"        کد کارگاه را وارد کنيد           "_s;
const QString MissingYear = u"        سال وارد نشده      "_s;
const QString MissingMonth = u"       ماه را وارد کنيد          "_s;
const QString MissingSeq = u"       شماره ليست را وارد کنيد         "_s;
const QString MissingBimeh = u"       تعداد نفرات را وارد کنيد      "_s;
const QString MissingDays = u"      جمع روزهاي کارکرد را وارد کنيد     "_s;
const QString MissingWages = u"      جمع دستمزد ماهانه  را وارد کنيد       "_s;
const QString MissingSubject = u"       جمع کل دستمزد و مزاياي ماهانه مشول را وارد کنيد        "_s;
const QString MissingTotal = u"       جمع کل دستمزد و مزاياي ماهانه مشول و غير مشمول را وارد کنيد      "_s;
const QString FromRowsNote = u"جمع ها با ثبت ريز کارکرد از رديف ها گرفته مي شود"_s;
// Names, not visible texts: headerDeclaration() declares the panels under them and buildExtras()
// fetches them by the same names.
const QString StatusHint1 = u"stbPanel0"_s;
const QString StatusHint2 = u"stbPanel1"_s;
const QString StatusFromRows = u"lblFromRows"_s;
const QString WrongPym = u"       رديف پيمان نادرست است           "_s;
const QString NewNotice = u".ليست ماهانه جديد ثبت شد "_s;
const QString DeleteQuestion = u"آيا ليست ماهانه مذكور حذف شود؟"_s;
const QString DeleteNotice1 = u". ليست ماهانه كارگاه "_s;
const QString DeleteNotice2 = u" حذف شد"_s;
const QString ModeNew = u"N"_s;
const QString ModeEdit = u"E"_s;
const QString ModeView = u"V"_s;
const QString ModeCopy = u"I"_s;
const QString Zero = u"0"_s;

const QString& LoadSql = ListHeaderSql;

using enum frmKar_Mon::Box;
// Columns of QKar_Mon.
enum Column { ColYY = 1, ColMM = 2, ColCode = 3, ColSeq = 7, ColPym = 8, ColBimeh = 9, ColSpouse = 22, ColDskInc = 23 };
// The values are positions in d.groups, where the first two areas have no title and the last two
// carry TitleSum and TitleBime.
enum Group { WorkshopArea = 0, ListArea = 1, SumArea = 2, ShareArea = 3 };

struct Amount
{
    int box;
    QString label;
    int maxLength;
    int group;
    int row;
    int slot;
};

// Runs while the base class is being constructed, so it touches no member of the window. The
// edition's features settle the year's length, the key filter, the kind of contract row input and
// the two extra amounts.
FormDeclaration headerDeclaration()
{
    const EditionFeatures& f = Features();
    FormDeclaration d;
    d.name = frmKar_Mon::WindowName;
    d.caption = Caption;
    d.widthTwips = 10500;
    d.heightTwips = f.columns1403 ? 7800 : 7300;
    d.toolbar = StandardToolbar({1, 2, 3, 4, 5, 6, 12, 14, 15, 16});
    d.rowQuery = LoadSql;
    d.groups = {QString(), QString(), TitleSum, TitleBime};
    const KeyFilter keys = f.listChecks ? KeyFilter::DigitsOnly : KeyFilter::Any;
    // Persons (4) thus gets column 9 and Hard (14) column 19. Year, Month and Seq get -1 here and
    // their real columns just after the first inputs are listed.
    const auto box = [keys](int index, const QString& label, int maxLength, int twips) {
        // Box i shows column i + 5 of the list from box 4 on.
        return TextBox(index, label, index >= Persons ? index + 5 : -1, maxLength)
            .wide(twips)
            .keys(keys)
            .holdsNumbers();
    };
    // The inputs are written in this order when a list is shown, so each computed box comes after its sources.
    d.inputs = {
        box(Year, u"سال"_s, f.twoDigitListYears ? 2 : 4, 600).at(ListArea, 0, 0),
        box(Month, u"ماه"_s, 2, 600).at(ListArea, 0, 1),
        LookupBox(Workshop, LblCode, ColCode,
                  {u"Kar_Spec"_s, u"Kar_Code"_s, u"Kar_Name"_s, u"Kar_ID"_s, 2, 10, 1500, 3000, 0, false})
            .wide(2000)
            .at(WorkshopArea, 0, 0),
        box(Seq, u"شماره ليست"_s, f.twoDigitListYears ? 2 : 3, 600).at(ListArea, 0, 2),
    };
    // These are positions in d.inputs, not Box values: 0 is Year, 1 Month, 2 the workshop lookup
    // and 3 Seq. An input inserted before them would send the columns to the wrong boxes.
    d.inputs[0].column = ColYY;
    d.inputs[1].column = ColMM;
    d.inputs[3].column = ColSeq;
    // Just one of Pym and TypedPym exists in a form, so code that reads the contract row has to
    // ask this feature first.
    if (f.contractRow) {
        d.inputs += LookupBox(Pym, LblPym, ColPym,
                              {u"Kar_Spec"_s, u"Kar_Code"_s, u"Kar_pym"_s, u"Kar_ID"_s, 1, 10, 1500, 1000, 0, false,
                               DefinedSize(u"Kar_Spec"_s, u"Kar_pym"_s)})
                        .wide(2000)
                        .at(WorkshopArea, 0, 1);
    } else {
        d.inputs += TextBox(TypedPym, LblPym, ColPym, 50).wide(2000).at(WorkshopArea, 0, 1);
    }
    const Amount amounts[] = {
        {Persons, u"تعداد نفرات"_s, 5, ListArea, 1, 0},
        {Days, u"جمع روزهاي كاركرد"_s, 6, ListArea, 1, 1},
        {DailyWages, u"جمع دستمزد روزانه"_s, 12, ListArea, 2, 0},
        {MonthlyWages, u"جمع دستمزد ماهانه"_s, 12, ListArea, 2, 1},
        {Benefits, u"جمع مزاياي ماهانه مشمول"_s, 12, ListArea, 3, 0},
        {Subject, u"مشمول"_s, 12, SumArea, 0, 0},
        {Total, u" مشمول وغيرمشمول"_s, 12, SumArea, 0, 1},
        {InsuredShare, u"سهم بيمه شده"_s, 12, ShareArea, 0, 0},
        {EmployerShare, u" سهم كارفرما"_s, 12, ShareArea, 0, 1},
        {Unemployment, u"بيمه بيکاري"_s, 12, ShareArea, 1, 0},
        {Hard, u" 4% حق بيمه مشاغل سخت و زيان آور"_s, 12, ShareArea, 1, 1},
    };
    for (const Amount& a : amounts)
        d.inputs += box(a.box, a.label, a.maxLength, 1700).at(a.group, a.row, a.slot);
    // These two do not follow the i + 5 rule: Seniority (15) shows column 23, not 20, and Spouse
    // (18) shows column 22, not 23. They therefore name their columns themselves.
    if (f.columns1403) {
        d.inputs += TextBox(Seniority, u"پايه سنواتي"_s, ColDskInc, 12).wide(1700).at(ListArea, 4, 0);
        d.inputs += TextBox(Spouse, u" حق تاهل"_s, ColSpouse, 12).wide(1700).at(ListArea, 4, 1);
    }
    d.firstMode.clear();
    // One letter for each mode in which the number is checked: new, copied and edited. seqClaim()
    // looks for SaveType in this text.
    d.duplicateCheckIn = f.listChecks ? u"NIE"_s : QString();
    d.reloadOnActivation = true;
    d.newNotice = NewNotice;
    d.deleteQuestion = DeleteQuestion;
    // The totals' hints, then at the far end whether the totals come from the rows.
    d.status = {{StatusHint1, {}}, {StatusHint2, {}}, {StatusFromRows, FromRowsNote, true}};
    return d;
}

// Shared by the boxes and the stored header, so the period shown and the period saved take the
// same form.
QString twoDigits(const QString& text)
{
    return GlobalNumber.GetCod(text, 2);
}
} // namespace

frmKar_Mon::frmKar_Mon(QWidget* parent)
    : HandedForm(headerDeclaration(), parent)
{
    buildExtras();
    for (const InputDeclaration& decl : inputs().declarations()) {
        if (QLineEdit* box = txt(decl.index))
            box->installEventFilter(this);
    }
}

// Labels 0 to 2 are name, employer and address, the order in which showWorkshop() writes them.
void frmKar_Mon::buildExtras()
{
    InputGroups& groups = inputs().layout();
    const QString captions[] = {LblName, LblMang, LblAdrs};
    const int places[][2] = {{1, 0}, {1, 1}, {2, 0}};
    for (int i = 0; i < 3; ++i) {
        lblDsc[i] = StoredValueLabel(groups.group(WorkshopArea), i == 2 ? 300 : 150);
        lblDsc[i]->setObjectName(u"lblDsc%1"_s.arg(i));
        groups.place(WorkshopArea, places[i][0], places[i][1], captions[i], lblDsc[i]);
    }
    // Spreads the address label over four columns of its row, as an address is longer than the
    // other values.
    groups.grid(WorkshopArea)->addWidget(lblDsc[2], 2, 1, 1, 4);
    stbPanel[0] = statusPanel(StatusHint1);
    stbPanel[1] = statusPanel(StatusHint2);
    lblFromRows = statusPanel(StatusFromRows);
}

SearchCombo* frmKar_Mon::scboMon() const
{
    return lookup(Workshop);
}

// The lookup is declared only under contractRow; workshopRow() and seqKey() test that feature
// before they call this.
SearchCombo* frmKar_Mon::SCpym() const
{
    return lookup(Pym);
}

// The list this editor works on: the one it was handed to edit or view, until a new list or a delete drops it.
ListKey frmKar_Mon::ownList() const
{
    const ListHeaderSubject& handed = subject();
    return !m_listDropped && (handed.OpenMode == ModeEdit || handed.OpenMode == ModeView) ? handed.ID : ListKey();
}

// Entry begins at the workshop, although the year stands first in the declaration. While the
// lookup is disabled, the base class chooses.
QWidget* frmKar_Mon::firstEditable() const
{
    return scboMon()->isEnabled() ? scboMon()->textBox() : RecordForm::firstEditable();
}

// The key is bound as null when the editor has no list of its own. That covers "N", "I" and a
// dropped list; the earlier list of "I" is read separately into m_template.
QVariantList frmKar_Mon::queryParams() const
{
    const ListKey key = ownList();
    return {key.isNull() ? QVariant() : key.bound()};
}

void frmKar_Mon::startHanded()
{
    start();
}

void frmKar_Mon::start()
{
    const ListHeaderSubject& handed = subject();
    // Reset before anything asks ownList(), or a flag left by the list before would hide the one
    // just handed over.
    m_listDropped = false;
    m_template = Recordset();
    // If the earlier list cannot be read, the template stays empty and acceptRow() finds nothing
    // to copy.
    if (handed.OpenMode == ModeCopy && !runner().RunMySql(m_template, LoadSql, {handed.ID.bound()}))
        m_template = Recordset();
    // Mode "N" has no list and so no hints; "I" hints from the list it starts from.
    m_sums = handed.OpenMode == ModeNew || handed.ID.isNull() ? ListRowSums{} : LoadListRowSums(runner(), handed.ID);
    // In "I" m_sums describes the earlier list, but ownList() is null, so the new list is not tied
    // to the insured share of rows it does not have.
    m_boxes.setRowsInsuredShare(!ownList().isNull() && m_sums.hasRows ? std::optional(m_sums.bimK) : std::nullopt);
    lblFromRows->setVisible(!ownList().isNull() && m_sums.hasRows);
    LoadGrid();
    SaveType = handed.OpenMode;
    startIn(handed.OpenMode);
    // In view mode the window itself takes the focus, not an input.
    if (handed.OpenMode == ModeView)
        setFocus();
}

// Returns true just when a stored row was loaded. Without one, a new list is emptied and a copy
// takes each input's column from row 0 of the template.
bool frmKar_Mon::acceptRow()
{
    if (hasRow())
        return true;
    if (SaveType == ModeNew) {
        ClearInputs();
    } else if (SaveType == ModeCopy && m_template.RecordCount() > 0) {
        inputs().show([this](int column) { return ColumnText(m_template.value(0, column)); });
    }
    // Otherwise the inputs keep what they show: a deleted list stays in sight.
    return false;
}

void frmKar_Mon::clearExtras()
{
    // Clearing starts a new list: the editor lets go of the list it had.
    if (!ownList().isNull()) {
        // Must come before LoadGrid(): queryParams() asks ownList(), and the reload would
        // otherwise bind the old list's key again.
        m_listDropped = true;
        m_boxes.setRowsInsuredShare(std::nullopt);
        lblFromRows->hide();
        LoadGrid();
    }
    for (QLabel* label : lblDsc)
        label->clear();
}

// Asks the database afresh at each call. With contractRow the code and contract row together name
// the workshop; otherwise the lookup's hidden Kar_ID does. No choice, no match and a failed query
// all leave karId null, so callers cannot tell them apart.
frmKar_Mon::WorkshopRow frmKar_Mon::workshopRow() const
{
    WorkshopRow row;
    // No workshop chosen: nothing to ask (the server refuses an empty text as a key).
    if (scboMon()->CodeValue.isEmpty() || (!Features().contractRow && scboMon()->VirtualDescValue.isEmpty()))
        return row;
    Recordset rs;
    // The cast lets const methods such as seqKey() reach the runner; the statement only reads.
    auto& run = const_cast<frmKar_Mon*>(this)->runner();
    const bool found =
        Features().contractRow
            ? run.RunMySql(rs,
                           u"SELECT Kar_ID, Kar_pym, Kar_Mang, Kar_Adrs, Kar_Name FROM Kar_Spec "
                           u"WHERE Kar_Code = ? AND Kar_pym = ?"_s,
                           {scboMon()->CodeValue, SCpym()->Text().trimmed()})
            : run.RunMySql(rs, u"SELECT Kar_ID, Kar_pym, Kar_Mang, Kar_Adrs, Kar_Name FROM Kar_Spec WHERE Kar_ID = ?"_s,
                           {scboMon()->VirtualDescValue});
    if (!found || rs.RecordCount() == 0)
        return row;
    // Both statements select the same columns in the same order, so one reading by position serves
    // both.
    row.karId = rs.value(0, 0);
    row.pym = rs.value(0, 1).toString();
    row.mang = rs.value(0, 2).toString().trimmed();
    row.adrs = rs.value(0, 3).toString().trimmed();
    return row;
}

// The name comes from the lookup and the rest from the row. A code whose contract row matches
// nothing keeps its name while employer and address go empty.
void frmKar_Mon::showWorkshop()
{
    const WorkshopRow row = workshopRow();
    lblDsc[0]->setText(scboMon()->DescValue);
    lblDsc[1]->setText(row.mang);
    lblDsc[2]->setText(row.adrs);
}

void frmKar_Mon::inputChanged(int index)
{
    if (index == Workshop || index == Pym) {
        showWorkshop();
        return;
    }
    // Computed boxes follow every write of their sources, the program's own included.
    const QList<int> changed = m_boxes.setText(index, value(index));
    // The box being typed in is skipped, since setText() would move the clerk's cursor to the end.
    // Boxes without an input in this edition are skipped too.
    for (int box : changed) {
        if (box != index && txt(box))
            txt(box)->setText(m_boxes.text(box));
    }
}

// The range within which a list number may be used once: year, month, workshop and, under
// contractRow, the contract row. A workshop that was not found gives 0 as its id.
ListSeqKey frmKar_Mon::seqKey() const
{
    const WorkshopRow row = workshopRow();
    return {value(Year), value(Month), Features().contractRow ? SCpym()->Text().trimmed() : QString(),
            row.karId.toDouble(), Features().contractRow};
}

QString frmKar_Mon::NextListSeq()
{
    // The leading colons reach the free function; the plain name would find this method, which
    // takes no arguments.
    return ::NextListSeq(runner(), seqKey());
}

void frmKar_Mon::inputLeft(int index)
{
    // A message box takes the focus and so makes a box count as left. The two flags keep that from
    // starting the checks again.
    if (!isEntryState() || checkingMonth() || m_checkingTotal)
        return;
    if (index == Workshop) {
        // A number is suggested only in "N". In "E" and "I" a change of workshop or period leaves
        // the number as it stands.
        if (SaveType == ModeNew)
            txt(Seq)->setText(NextListSeq());
        return;
    }
    if (index == Pym || !txt(index))
        return;
    const bool checks = Features().listChecks;
    if (checks && !monthAccepted(Month))
        return;
    if (index == Year || index == Month) {
        if (SaveType == ModeNew)
            txt(Seq)->setText(NextListSeq());
        txt(index)->setText(twoDigits(value(index)));
    }
    // Equal amounts pass. A Total of 900 beside a Subject of 1000 brings the message and returns
    // the focus, but neither text is changed.
    if (checks && index == Total && LeadingNumber(value(Total)) < LeadingNumber(value(Subject))) {
        // Lasts to the end of the block, so it covers the setFocus() after the message as well.
        const QScopedValueRollback checking(m_checkingTotal, true);
        GlobalMessage().FarMsgBox(TotalMessage, PubMessageClass::BtnOk);
        txt(Total)->setFocus();
    }
}

void frmKar_Mon::ShowRowSumHint(int index)
{
    const QLabel* caption = inputs().label(index);
    // No hint for a box means the panels stay as they are; hiding them takes a hint whose visible
    // is false.
    const std::optional<RowSumHint> hint = RowSumHintFor(index, caption ? caption->text() : QString(), m_sums);
    if (!hint)
        return;
    stbPanel[0]->setText(hint->panel1);
    stbPanel[1]->setText(hint->panel2);
    for (QLabel* panel : stbPanel)
        panel->setVisible(hint->visible);
}

// Only watches for the focus and hands each event on to the base class, so none is held back here.
bool frmKar_Mon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (const InputDeclaration& decl : inputs().declarations()) {
            if (txt(decl.index) == watched)
                ShowRowSumHint(decl.index);
        }
    }
    return RecordForm::eventFilter(watched, event);
}

// The period is padded in both editions, the rest runs only with listChecks. The checks stop at
// the first that fails, so a refused month is settled before the number is looked up.
bool frmKar_Mon::saveChecks()
{
    for (int box : {Year, Month}) {
        const QString padded = twoDigits(value(box));
        if (padded != value(box))
            txt(box)->setText(padded);
    }
    if (!Features().listChecks)
        return true;
    // A month typed and saved without leaving its box is checked too.
    return monthAccepted(Month) && CheckDuplicate() && ValidateInputs();
}

bool frmKar_Mon::noDuplicateStored()
{
    // An edited list is left out of the search, or saving it under its own number would find that
    // number taken.
    const ListKey except = SaveType == ModeEdit ? ownList() : ListKey();
    const std::optional<bool> taken = ListSeqTaken(runner(), seqKey(), value(Seq), except);
    // An empty optional is an unanswered question, not a free number: the save stops, yet the
    // clerk's number is kept.
    if (!taken)
        return false;
    if (!*taken)
        return true;
    refuseTakenSeq();
    return false;
}

// Used both by the check before the save and by the store's answer to it. The emptied box then
// counts as missing in runChecks() until another number is typed.
void frmKar_Mon::refuseTakenSeq()
{
    refuse(DuplicateSeq);
    txt(Seq)->clear();
    txt(Seq)->setFocus();
}

// Gives the store the number along with its range, because another clerk may take it between
// noDuplicateStored() and the write. Modes outside duplicateCheckIn make no claim.
std::optional<ListSeqClaim> frmKar_Mon::seqClaim() const
{
    if (!declaration().duplicateCheckIn.contains(SaveType))
        return std::nullopt;
    return ListSeqClaim{seqKey(), value(Seq)};
}

// The store answers for the save; a number taken meanwhile is told after its transaction ended.
bool frmKar_Mon::stored(ListStore& store, bool done)
{
    if (!done && store.seqTaken())
        refuseTakenSeq();
    return done;
}

// Gathers the missing inputs in one pass, so the clerk sees them together. Empty daily wages,
// benefits and shares are no reason to refuse and become 0.
void frmKar_Mon::runChecks(QStringList& reasons)
{
    const auto required = [&](int box, const QString& line) {
        if (box == Workshop ? scboMon()->Text().isEmpty() : value(box).isEmpty())
            reasons << line;
    };
    // The written 0 passes through inputChanged() and can change computed boxes, so DailyWages is
    // filled before MonthlyWages is tested, and Benefits before Subject and Total.
    const auto zeroWhenEmpty = [this](int box) {
        if (value(box).isEmpty())
            txt(box)->setText(Zero);
    };
    required(Workshop, MissingCode);
    required(Year, MissingYear);
    required(Month, MissingMonth);
    required(Seq, MissingSeq);
    required(Persons, MissingBimeh);
    required(Days, MissingDays);
    zeroWhenEmpty(DailyWages);
    required(MonthlyWages, MissingWages);
    zeroWhenEmpty(Benefits);
    required(Subject, MissingSubject);
    required(Total, MissingTotal);
    for (int box : {InsuredShare, EmployerShare, Unemployment, Hard})
        zeroWhenEmpty(box);
    // A workshop row that was found is valid, whether or not its employer is named.
    if (workshopRow().karId.isNull())
        reasons << WrongPym;
}

ListHeader frmKar_Mon::storedHeader()
{
    const WorkshopRow row = workshopRow();
    ListHeader header;
    // Without a workshop row Kar_ID is not assigned, instead of storing the 0 that a null would
    // convert to.
    if (!row.karId.isNull())
        header.Kar_ID = row.karId.toLongLong();
    header.MonPym = Features().contractRow ? row.pym : value(TypedPym);
    header.Mon_YY = twoDigits(value(Year));
    header.Mon_MM = twoDigits(value(Month));
    header.Mon_Seq = Features().listNumberPadded ? StoredListSeq(value(Seq)) : value(Seq);
    // Boxes 4 to 14 in the order of their columns.
    ListAmount ListHeader::*const amounts[] = {&ListHeader::Mon_Bimeh, &ListHeader::Mon_Tdd,  &ListHeader::Mon_TRooz,
                                               &ListHeader::Mon_TMah,  &ListHeader::Mon_TMaz, &ListHeader::Mon_TMash,
                                               &ListHeader::Mon_TTotl, &ListHeader::Mon_BimK, &ListHeader::Mon_BimF,
                                               &ListHeader::Mon_BimB,  &ListHeader::Mon_BimH};
    // The place in the array is the box less Persons: box 4 fills amounts[0], Mon_Bimeh, and box
    // 14 fills amounts[10], Mon_BimH. Box values and array have to change together.
    for (int box = Persons; box <= Hard; ++box)
        header.*amounts[box - Persons] = LeadingNumber(value(box));
    // The one Seniority box fills both Mon_INC and Mon_DSK_INC; the form shows it again from the
    // latter's column.
    header.Mon_INC = LeadingNumber(value(Seniority));
    header.Mon_SPOUSE = LeadingNumber(value(Spouse));
    header.Mon_DSK_INC = LeadingNumber(value(Seniority));
    return header;
}

// The signal waits for the store's success, as only then is there an inserted key to send.
bool frmKar_Mon::insertRecord()
{
    ListStore store(runner());
    if (!stored(store, store.addHeader(storedHeader(), seqClaim())))
        return false;
    // Whichever window opened this editor, the browser makes the saved list its current one.
    Q_EMIT NewListNotice::instance().saved(ListKey::fromText(insertedKey().toString()));
    return true;
}

bool frmKar_Mon::updateRecord()
{
    const ListKey key = ownList();
    ListStore store(runner());
    // A null key ends the expression before the store is asked, and the update reports failure.
    return !key.isNull() && stored(store, store.changeHeader(key, loadedRow(), storedHeader(), seqClaim()));
}

bool frmKar_Mon::deleteCurrent()
{
    const ListKey key = ownList();
    if (key.isNull() || !ListStore(runner()).removeList(key))
        return false;
    // Set only once the removal succeeded, so a failed delete leaves the list open in the editor.
    m_listDropped = true;
    m_boxes.setRowsInsuredShare(std::nullopt);
    return true;
}

QString frmKar_Mon::deleteNotice() const
{
    // The name comes from the lookup on screen, so the notice needs no query for a list that is
    // gone.
    return DeleteNotice1 + scboMon()->DescValue + DeleteNotice2;
}
