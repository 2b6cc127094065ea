/*
 * Takes the earlier edition's database over into the working one, emptying the current tables
 * first when the box is ticked. The OK handler asks, locks both buttons and calls the member
 * TransferOldDb, which runs the free function of the same name inside a LongOperation and commits
 * only a Done outcome. The result travels back through m_outcome, so each way out of the transfer
 * has to set it before the handler builds its notice.
 */
#include "import/frmConv2.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/FormHelpers.h"
#include "core/LongOperation.h"
#include "core/PubMessageClass.h"
#include "core/Twips.h"
#include "core/mdlMain.h"
#include "import/EmptyingControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"تبديل اطلاعات"_s;
const QString Heading = u"تبديل اطلاعات بعلت تغيير ساختار"_s;
const QString FrameCaption = u" خالي کردن  محتواي جدول ها فعلي"_s;
const QString CheckCaption = u"بلي"_s;
const QString OkCaption = u"قبول"_s;
const QString OkTip = u"هشدار: قبل از استفاده از اين کليد حتما راهنما مطالعه شود و پشتيبان تهيه گردد"_s;
const QString CancelCaption = u"انصراف"_s;
const QString MsgEmptySure = u"در صورت وجود اطلاعات در سيستم جديد اطلاعات قبلي پاک ميشود. آيا اطمينان داريد؟"_s;
const QString MsgDone = u".عمليات انتقال اطلاعات با موفقيت انجام شد"_s;
const QString MsgFailed = u".عمليات انتقال اطلاعات با مشکل مواجه شد"_s;

} // namespace

frmConv2::frmConv2(QWidget* parent)
    : QWidget(parent)
    , m_run(new ClsRunSql(this))
{
    setObjectName(u"frmConv2"_s);
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    // Closing destroys the window, so it has to be created with new, and a pointer to it must not
    // be used after close().
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = new QLabel(Heading, this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setMinimumHeight(Px(600));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    const EmptyingControls lower =
        AddEmptyingControls(this, layout, FrameCaption, CheckCaption, OkCaption, CancelCaption);
    Frame2 = lower.frame;
    Check2 = lower.check;
    FWProgressBar1 = lower.table;
    FWProgressBar2 = lower.whole;
    cmdOK = lower.ok;
    cmdCancel = lower.cancel;
    cmdOK->setToolTip(OkTip);
    connect(cmdOK, &QPushButton::clicked, this, &frmConv2::cmdOK_Click);

    // The runner has no connection until this line; the transfer works through it, so it has to be
    // set before OK can be pressed.
    m_run->setCnn(&GlobalConnection());
    SetFormFont(*this);
    FitFixedSize(*this, QSize(Px(7200), Px(4320)));
    setTabOrder(Check2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    Check2->setFocus();
}

frmConv2::~frmConv2() = default;

void frmConv2::keyPressEvent(QKeyEvent* event)
{
    // The clerk expects Esc to act as Cancel, and nothing while the migration runs.
    if (event->key() == Qt::Key_Escape && cmdCancel->isEnabled()) {
        // Esc goes through the button, so it does whatever a click on Cancel does. The enabled
        // state of the button doubles as the sign that no transfer is running.
        cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmConv2::cmdOK_Click()
{
    // Only an explicit Yes goes on; a box closed without an answer is a No.
    if (Check2->isChecked() &&
        GlobalMessage().FarMsgBox(MsgEmptySure, PubMessageClass::BtnYesNo) != PubMessageClass::AnsYes)
        return;
    // Both buttons stay off until the transfer returns, which keeps a second OK from starting
    // another one inside the first and turns Esc off too.
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    if (TransferOldDb()) {
        GlobalMessage().FarMsgBox(m_outcome.notice(MsgDone, MsgFailed), PubMessageClass::BtnNotice);
        close();
        return;
    }
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    GlobalMessage().FarMsgBox(m_outcome.notice(MsgDone, MsgFailed), PubMessageClass::IconExclamation);
}

bool frmConv2::TransferOldDb()
{
    // The source is derived from the data folder; the clerk is not asked for a path.
    const QString source = DataFolder::oldDatabase(AppContext::current().dataFolder);
    // The operation ends, and its transaction with it, before any message waits for the clerk.
    LongOperation operation(this, GlobalConnection());
    if (!operation.began()) {
        // Clears what an earlier attempt left, so the failure notice does not report old results.
        m_outcome = {};
        return false;
    }
    // The leading :: is needed: inside the class the bare name means this member, which takes no
    // arguments.
    m_outcome = ::TransferOldDb(*m_run, source, Check2->isChecked(), {operation, FWProgressBar1, FWProgressBar2});
    // Commit is tried only for a Done outcome; otherwise the operation ends uncommitted. A commit
    // that fails turns Done into Failed, so the notice and the return value agree with what the
    // database holds.
    if (m_outcome.kind == ImportOutcome::Kind::Done && !operation.commit())
        m_outcome.kind = ImportOutcome::Kind::Failed;
    return m_outcome.kind == ImportOutcome::Kind::Done;
}
