/*
 * Lets the clerk pick one of a workshop row's recent lists and acts on the choice. When a request
 * is handed over, applyOpener first reads the target's workshop row through ListStore, because
 * LoadGrid filters by it, and then the grid is filled. Grid signals lead to followSelection, which
 * keeps the OK button in step with the selected row. Choosing either opens the header editor in
 * copy mode or copies rows into the target and opens the rows browser, and then the window closes.
 */
#include "lists/frmListKar_Mon.h"

#include "controls/VGrid.h"
#include "core/AppContext.h"
#include "core/FormHelpers.h"
#include "core/ListPeriod.h"
#include "core/PubMessageClass.h"
#include "core/RecordsetModel.h"
#include "core/ShowHanded.h"
#include "core/Twips.h"
#include "core/mdlMain.h"
#include "lists/ListStore.h"
#include "lists/ListWindows.h"
#include "lists/frmKar_Mon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"ليست هاي ماهانه کارگاه"_s;
const QString CapOK = u"انتخاب"_s;
const QString CapCancel = u"انصراف"_s;
const QString HdrYY = u"سال"_s;
const QString HdrMM = u"ماه"_s;
const QString HdrSeq = u"ش.ليست"_s;
const QString HdrPym = u"رديف پيمان"_s;
// Our own: the list got rows after the clerk was asked, and a second set would repeat its row numbers.
const QString TargetHasRows = u"اين ليست ريز کارکرد دارد؛ کپي انجام نشد."_s;
const QString FormMon = u"Mon"_s;
const QString ModeCopy = u"I"_s;

// Positions of the fields in the grid's result. The grouped SELECT in LoadGrid names its fields in
// this order, so a field added there must not shift them: chosenList takes the list's key from
// ColID.
enum Column { ColDat = 0, ColID = 1, ColYY = 2, ColMM = 3, ColKarID = 4, ColSeq = 5, ColPym = 6 };

// Periods stand in calendar order across the century, then by workshop row and list number.
QString pickerOrder()
{
    return u" ORDER BY "_s + ListPeriod::PeriodKeySql(u"Mon_YY"_s, u"Mon_MM"_s) + u", Mon_Kar_ID, Mon_Seq"_s;
}

QString lastYear(const QString& thisYear)
{
    // The year is padded because it is compared as two-digit text: "05" gives 4 and then "04",
    // while "00" wraps to "99" instead of becoming -1.
    return thisYear == u"00"_s ? u"99"_s : QString::number(thisYear.toInt() - 1).rightJustified(2, u'0');
}
} // namespace

frmListKar_Mon::frmListKar_Mon(QWidget* parent)
    : QWidget(parent)
    , grdPer(new VGrid(this))
    , cmdOK(new QPushButton(CapOK, this))
    , cmdCancel(new QPushButton(CapCancel, this))
{
    setObjectName(WindowName);
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose);
    // The runner needs its connection before applyOpener runs the first query.
    m_runner.setCnn(&GlobalConnection());
    grdPer->setObjectName(u"grdPer"_s);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdPer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Enter chooses and Esc cancels wherever the focus is, as the window's default and cancel buttons.
    const auto key = [this](QList<QKeySequence> keys, void (frmListKar_Mon::*slot)()) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        // Enter and Esc act only while the focus is in this widget or its children. With a
        // window-wide shortcut, a picker embedded in a larger window would also take these keys
        // from its neighbours.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    key({Qt::Key_Return, Qt::Key_Enter}, &frmListKar_Mon::cmdOK_Click);
    key({Qt::Key_Escape}, &frmListKar_Mon::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmListKar_Mon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmListKar_Mon::cmdCancel_Click);
    // A selection model does not emit currentChanged when its model is reset, so resets and layout
    // changes are listened to separately. Otherwise OK could keep the state of a row that is gone.
    connect(grdPer->model(), &QAbstractItemModel::modelReset, this, &frmListKar_Mon::followSelection);
    connect(grdPer->model(), &QAbstractItemModel::layoutChanged, this, &frmListKar_Mon::followSelection);
    connect(grdPer->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmListKar_Mon::followSelection);
    SetFormFont(*this);
    FitFixedSize(*this, QSize(Px(5700), Px(4500)));
}

void ShowListPicker(QWidget* opener, const ListHandOver& handOver)
{
    ShowHanded<frmListKar_Mon>(opener, handOver);
}

void frmListKar_Mon::applyOpener()
{
    const ListHeader target = ListStore(m_runner).header(subject().ID).header;
    m_targetKarId = target.Kar_ID;
    LoadGrid();
}

void frmListKar_Mon::LoadGrid()
{
    const bool current = Features().twoDigitListYears;
    const bool copyRows = subject().strFormType != FormMon;
    // A target without a workshop row is looked up as 0, so the query still has a value for each
    // placeholder.
    const QVariant karId = QVariant::fromValue(m_targetKarId.value_or(0));
    Recordset rs;
    bool loaded = false;
    if (current) {
        // Characters 3 and 4 of the date are the short year: in 1403 this is "03", and the query
        // asks for "03" and "02".
        const QString thisYear = TodayShamsi.mid(2, 2);
        // Grouping by all the selected fields folds a list's many work rows into one line, so each
        // list can be chosen once. The ordering is added after the grouping and may use only
        // grouped fields.
        const QString sql = copyRows
                                ? u"SELECT Dat, ID, Mon_YY, Mon_MM, Mon_Kar_ID, Mon_Seq, MonPym FROM QFindKar_Work "
                                  u"WHERE Mon_YY IN (?, ?) AND Mon_Kar_ID = ? "
                                  u"GROUP BY Dat, ID, Mon_YY, Mon_MM, Mon_Kar_ID, Mon_Seq, MonPym"_s
                                : u"SELECT * FROM QFindKar_Mon WHERE Mon_YY IN (?, ?) AND Mon_Kar_ID = ?"_s;
        loaded = m_runner.RunMySql(rs, sql + pickerOrder(), {thisYear, lastYear(thisYear), karId});
    } else {
        // The earlier edition keeps four-digit years and looks back from last year on.
        const QString from = QString::number(TodayShamsi.left(4).toInt() - 1);
        // Columns 3 and 4 of the result are the year and month. Four-digit years sort correctly as
        // they are, so no period key is needed. In 1403 the lower bound is "1402", with no upper
        // bound.
        const QString sql = copyRows
                                ? u"SELECT * FROM QFindKar_Work WHERE Mon_YY >= ? AND Mon_Kar_ID = ? ORDER BY 3,4"_s
                                : u"SELECT * FROM QFindKar_Mon WHERE Mon_YY >= ? AND Mon_Kar_ID = ? ORDER BY 3,4"_s;
        loaded = m_runner.RunMySql(rs, sql, {from, karId});
    }
    if (loaded)
        grdPer->reload(std::move(rs));
    else
        grdPer->setFailed();

    // Columns without a case of their own get width 0 and an empty heading, yet their values stay
    // readable, the key among them. Each column adds one heading, which keeps the headings aligned
    // with the columns.
    QStringList headers;
    for (int column = 0; column < grdPer->Cols(); ++column) {
        int width = 0;
        QString header;
        switch (column) {
        case ColYY:
            width = 1200;
            header = HdrYY;
            break;
        case ColMM:
            width = 1200;
            header = HdrMM;
            break;
        case ColSeq:
            width = grdPer->Rows() < 22 ? 1200 : 950;
            header = HdrSeq;
            break;
        // The earlier edition has no contract rows.
        case ColPym:
            width = current ? 1200 : 0;
            header = HdrPym;
            break;
        default: break;
        }
        grdPer->setColWidth(column, width);
        headers << header;
    }
    grdPer->setHeaders(headers);
    auto* model = grdPer->recordsetModel();
    for (int column : {ColYY, ColMM})
        model->setColumnAlignment(column, Qt::AlignCenter);
    for (int column : {ColYY, ColMM, ColSeq, ColPym})
        model->setHeaderAlignment(column, Qt::AlignHCenter | Qt::AlignTop);
    // Row 0 is the heading, so the first list is in row 1. Selecting it lets Enter work at once.
    if (grdPer->Rows() > 1)
        grdPer->setRow(1);
    // Called directly as well, so that the button is right when the grid is empty or failed and no
    // row was selected.
    followSelection();
}

ListKey frmListKar_Mon::chosenList() const
{
    // The heading row, or no row, gives a null key, which the callers take as no choice.
    return grdPer->Row() > 0 ? ListKey::fromText(grdPer->TextMatrix(grdPer->Row(), ColID)) : ListKey();
}

// Nothing is chosen while no list is selected.
void frmListKar_Mon::followSelection()
{
    cmdOK->setEnabled(!chosenList().isNull());
}

void frmListKar_Mon::cmdOK_Click()
{
    const ListKey chosen = chosenList();
    // The Enter shortcut calls this slot without going through the button, so a disabled OK does
    // not stop it and the key is tested again here.
    if (chosen.isNull())
        return;
    // The next window opens where the picker was opened: in the main window, else beside the picker's opener.
    QWidget* opener = parentWidget();
    if (subject().strFormType == FormMon) {
        ShowHanded<frmKar_Mon>(opener, {chosen, ModeCopy});
    } else {
        // The target comes first and the source second; swapped, the copy would run the wrong way.
        // The rows browser opens on the target even when it already had rows, so the clerk sees
        // what is there.
        const ListKey target = subject().ID;
        if (ListStore(m_runner).copyRows(target, chosen) == CopyOutcome::TargetHasRows)
            GlobalMessage().FarMsgBox(TargetHasRows, PubMessageClass::BtnOk);
        ShowListRows(opener, target);
    }
    close();
}

void frmListKar_Mon::cmdCancel_Click()
{
    close();
}
