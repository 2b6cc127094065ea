/*
 * Keeps one employee's daily wage and regular benefits, one Bim_Wage row per year and month. The
 * employee's id is handed over by the window that opens this one; shownId() turns it into the
 * number that every query here is bound to. The grid reads ListBim_Wage, while changes go to
 * Bim_Wage. A save first pads the period and has the month accepted, then runs the base class's
 * checks, and insertRecord() or updateRecord() writes the row. A row is addressed by employee,
 * year and month, so changing the period changes its address.
 */
#include "masterdata/frmPay.h"

#include "core/AppContext.h"
#include "core/ErrorRows.h"
#include "core/Transaction.h"
#include "core/clsConnection.h"
#include "core/clsNumber.h"
#include "platform/MessageService.h"

#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"دستمزد و مزاياي مستمر"_s;
const QString Rial = u"ريال"_s;
const QString LblYear = u"سال"_s;
const QString LblMonth = u"ماه"_s;
const QString LblWage = u"دستمزد روزانه"_s;
const QString LblRMaz = u"جمع مزاياي مستمر"_s;
const QString HdrWage = u"دستمزدروزانه"_s;
const QString HdrRMaz = u"مزاياي مستمر"_s;
const QString TipActions = u"(CTRL+اقدامات    (ا"_s;
const QString TipClaim = u"(CTRL+مطالبه    (م"_s;
const QString TipCost = u"(CTRL+هزينه    (ه"_s;
const QString TipHistory = u"(F8)    سابقه"_s;
const QString TipUsers = u"(F9)    كاربران ثبت كننده"_s;
const QString CapExit = u" خروج"_s;
const QString TipExit = u"(F12)    خروج"_s;
const QString NewNotice = u".مشخصات دستمزد و مزاياي مستمر جديد ثبت شد "_s;
const QString DeleteQuestion = u"آيا دستمزد و مزاياي مستمر مذكور حذف شود؟"_s;
const QString DeleteNotice = u".دستمزد و مزاياي مستمر مذكور حذف شد"_s;
const QString TipSearch = u"(F11)    جستجو"_s;
const QString CapSearch = u"جستجو"_s;
const QString MissingYear = u".سال را وارد کنيد"_s;
const QString MissingMonth = u".ماه را وارد کنيد"_s;
const QString DuplicatePeriod = u".دستمزد و مزاياي مستمر اين سال و ماه قبلا ثبت شده است"_s;

// Reads the same columns from the same source as the grid's query, so that the result can be
// compared with the loaded row field by field. The lock below is taken on Bim_Wage, the table that
// is written.
const QString StoredRowSql = u"SELECT * FROM ListBim_Wage WHERE Per_ID = ? AND Per_YY = ? AND Per_MM = ?"_s;
const QString LockRowSql = u"SELECT Per_ID FROM Bim_Wage WHERE Per_ID = ? AND Per_YY = ? AND Per_MM = ?"_s;

using enum frmPay::Box;
// Columns 0 and 1 of the result have no width or heading in the declaration; the first one on show
// is the year.
enum Column { ColYear = 2, ColMonth = 3, ColWage = 4, ColRMaz = 5 };
constexpr int PeriodWidth = 2;
// The largest amount, 999,999,999,999, is too big for a 32-bit int, which is why amounts() reads
// into qlonglong.
constexpr int AmountLength = 12;

// From position 11 on the window has its own buttons; only Search and Exit are shown.
ToolbarButton ownButton(int index, const QString& tooltip, Role role = Role::None, const QString& caption = {},
                        QKeySequence key = {}, QStyle::StandardPixmap picture = QStyle::SP_CustomBase)
{
    ToolbarButton entry = ToolbarEntry(index, role, caption, tooltip, key, picture);
    // The caption decides: 11 to 13, 15 and 16 are given a tooltip alone and so stay hidden.
    entry.shown = !caption.isEmpty();
    return entry;
}

QVector<ToolbarButton> payToolbar()
{
    // Cut to the first ten entries, so that no standard button shares a position with the window's
    // own, which start at 11.
    QVector<ToolbarButton> buttons = StandardToolbar({1, 2, 3, 4, 5, 6, 7}).mid(0, 10);
    buttons += {
        ownButton(11, TipActions),
        ownButton(12, TipClaim),
        ownButton(13, TipCost),
        ToolbarSeparator(14, false),
        ownButton(15, TipHistory),
        ownButton(16, TipUsers),
        ownButton(17, TipSearch, Role::Search, CapSearch, Qt::Key_F11, QStyle::SP_FileDialogContentsView),
        ToolbarSeparator(18, true),
        ownButton(19, TipExit, Role::Exit, CapExit, Qt::Key_F12, QStyle::SP_DialogCloseButton),
    };
    return buttons;
}

FormDeclaration payDeclaration()
{
    FormDeclaration d;
    d.name = frmPay::WindowName;
    d.caption = Caption;
    d.widthTwips = 5010;
    d.heightTwips = 6060;
    d.toolbar = payToolbar();
    d.compactToolbar = true;
    // The placeholder is filled by queryParams().
    d.gridQuery = u"SELECT * FROM ListBim_Wage WHERE Per_ID = ?"_s;
    d.columns = {{0, {}}, {0, {}}, {800, LblYear}, {600, LblMonth}, {1700, HdrWage}, {1750, HdrRMaz}};
    d.narrowColumn = ColRMaz;
    d.narrowWidthTwips = 1500;
    d.narrowFromRows = 13;
    d.sortColumn = 1;
    d.gridInSight = true;
    // Year and month share the first line; each amount has its unit beside it.
    d.inputs = {
        TextBox(Year, LblYear, ColYear, PeriodWidth).wide(480).keys(KeyFilter::DigitsStrict, PeriodWidth).at(0, 0, 0),
        TextBox(Month, LblMonth, ColMonth, PeriodWidth)
            .wide(480)
            .keys(KeyFilter::DigitsStrict, PeriodWidth)
            .at(0, 0, 1),
        TextBox(Wage, LblWage, ColWage, AmountLength).wide(1800).keys(KeyFilter::DigitsStrict).beside(Rial),
        TextBox(RMaz, LblRMaz, ColRMaz, AmountLength).wide(1800).keys(KeyFilter::DigitsStrict).beside(Rial),
    };
    d.firstMode.clear();
    // Only a new row goes through noDuplicateStored(); for an edit, updateRecord() looks for a
    // repeated period itself, and only if the period was changed.
    d.duplicateCheckIn = u"N"_s;
    d.noLeavesSaveOn = true;
    d.newNotice = NewNotice;
    d.deleteQuestion = DeleteQuestion;
    return d;
}
} // namespace

frmPay::frmPay(QWidget* parent)
    : HandedForm(payDeclaration(), parent)
{}

QVariant frmPay::shownId() const
{
    bool ok = false;
    const qlonglong id = subject().Per_ID.trimmed().toLongLong(&ok);
    // A failed conversion yields 0, so without ok an empty or unreadable id would pass for
    // employee 0. An invalid QVariant is returned instead.
    return ok ? QVariant(id) : QVariant();
}

QVariantList frmPay::queryParams() const
{
    return {shownId()};
}

void frmPay::inputLeft(int index)
{
    // Whichever box is left, it is the month that gets checked.
    Q_UNUSED(index);
    // Boxes the window disables or fills itself are not left by the clerk; the earlier edition checks on saving.
    if (!isEntryState() || checkingMonth() || !Features().monthCheckedOnLeaving)
        return;
    monthAccepted(Month);
}

bool frmPay::saveChecks()
{
    // Padding comes first, so that the month check, the duplicate search and the stored row all
    // see the same text.
    for (int box : {Year, Month}) {
        const QString padded = GlobalNumber.GetCod(value(box), PeriodWidth);
        // Setting the text moves the cursor and drops the selection, so a box already in its
        // padded form is left alone.
        if (padded != value(box))
            txt(box)->setText(padded);
    }
    // A month that is not accepted ends the save before the base class's checks run.
    return monthAccepted(Month) && RecordForm::saveChecks();
}

void frmPay::runChecks(QStringList& reasons)
{
    // Missing amounts are not listed here; amounts() refuses them when the row is about to be
    // written.
    if (value(Year).trimmed().isEmpty())
        reasons << MissingYear;
    if (value(Month).trimmed().isEmpty())
        reasons << MissingMonth;
}

// True only when the count was read and is 0; a failed query also counts as not free. The count
// includes the row being edited, so an edit may ask only about a period it moves to.
bool frmPay::periodFree(const QString& year, const QString& month)
{
    Recordset rs;
    if (!runner().RunMySql(rs, u"SELECT count(*) FROM Bim_Wage WHERE Per_ID = ? AND Per_YY = ? AND Per_MM = ?"_s,
                           {shownId(), year, month}))
        return false;
    rs.MoveFirst();
    if (rs.Fields(0).toInt() == 0)
        return true;
    refuse(DuplicatePeriod);
    return false;
}

bool frmPay::noDuplicateStored()
{
    // Trimmed just as insertRecord() stores them, so that the search compares like with like.
    return periodFree(value(Year).trimmed(), value(Month).trimmed());
}

std::optional<frmPay::Amounts> frmPay::amounts()
{
    bool wageOk = false;
    bool rmazOk = false;
    const qlonglong wage = value(Wage).trimmed().toLongLong(&wageOk);
    const qlonglong rmaz = value(RMaz).trimmed().toLongLong(&rmazOk);
    if (wageOk && rmazOk)
        return Amounts{wage, rmaz};
    // A bound empty text would be stored in a number column; the clerk gets the refusal the database would give.
    Messages().plain(clsConnection::ErrorRowMessage(ErrorRow::NotStored), MessageService::Buttons::Ok,
                     MessageService::Icon::Question);
    // The clerk has already seen the message, so callers simply return false.
    return std::nullopt;
}

bool frmPay::insertRecord()
{
    const std::optional<Amounts> values = amounts();
    if (!values)
        return false;
    return runner().IDU(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (?, ?, ?, ?, ?)"_s,
                        {shownId(), value(Year).trimmed(), value(Month).trimmed(), values->wage, values->rmaz});
}

// The row is addressed by the period it was stored with; an edit may move it to another period. Another clerk's
// change of the row since it was shown is not saved over.
bool frmPay::updateRecord()
{
    const QString year = value(Year).trimmed();
    const QString month = value(Month).trimmed();
    // If only the wage of a stored month is edited, periodFree() would count that very row, get 1
    // and refuse the save; hence it is asked only after a move.
    const bool moved = year != cell(ColYear) || month != cell(ColMonth);
    if (moved && !periodFree(year, month))
        return false;
    // Read before the transaction begins: the message box in amounts() waits for the clerk, and no
    // row should stay locked meanwhile.
    const std::optional<Amounts> values = amounts();
    if (!values)
        return false;
    // The old period, from the grid. It serves the lock, the comparison and the WHERE clause, even
    // when the boxes hold a new one.
    const QVariantList stored{shownId(), cell(ColYear), cell(ColMonth)};
    Transaction group(runner().cnn());
    // The lock has to come before the comparison; otherwise another clerk could change the row
    // between the comparison and the update.
    if (!group.began() || !runner().LockRows(LockRowSql, stored) ||
        !runner().RowStandsAsLoaded(loadedRow(), StoredRowSql, stored))
        return false;
    // Four new values followed by the three stored ones match the seven placeholders in order. The
    // commit is reached only if the update succeeded.
    return runner().IDUOneRow(u"UPDATE Bim_Wage SET Per_YY = ?, Per_MM = ?, Per_Wage = ?, Per_RMaz = ? "
                              u"WHERE Per_ID = ? AND Per_YY = ? AND Per_MM = ?"_s,
                              QVariantList{year, month, values->wage, values->rmaz} + stored) &&
           group.commit();
}

bool frmPay::deleteCurrent()
{
    // The period is taken from the grid row, so text typed into the boxes cannot redirect the
    // deletion to another month.
    return runner().IDUOneRow(u"DELETE FROM Bim_Wage WHERE Per_ID = ? AND Per_YY = ? AND Per_MM = ?"_s,
                              {shownId(), cell(ColYear), cell(ColMonth)});
}

QString frmPay::deleteNotice() const
{
    return DeleteNotice;
}
