/*
 * Replaces the job table with the contents of one file named by the clerk. The path is typed or
 * picked through the chooser, the OK handler confirms it and locks the buttons, and ImportJobTable
 * runs the import in a LongOperation that is committed only when the outcome is Done. The handler
 * then reads m_outcome for its messages, and closes the window on success or unlocks it for
 * another try.
 */
#include "import/frmImport.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/FormHelpers.h"
#include "core/LongOperation.h"
#include "core/PubMessageClass.h"
#include "core/mdlMain.h"
#include "import/JobTableImport.h"
#include "import/PathBoxes.h"
#include "platform/FileChooser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"دريافت جدول مشاغل"_s;
const QString PathCaption = u"مسير و نام فايل جدول مشاغل"_s;
const QString OkCaption = u"قبول"_s;
const QString CancelCaption = u"انصراف"_s;
const QString ChooserTitle = u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s;
const QString ChooserFilter = u"Text (*.txt);;DataBase (*.dbf)"_s;
// Has to repeat one entry of ChooserFilter letter for letter, since the chosen filter is matched
// by its text.
const QString ChooserSelected = u"DataBase (*.dbf)"_s;
const QString ChooserSuffix = u"dbf"_s;

const QString MsgNoPath = u".مسير و نام فايل جدول مشاغل را انتخاب نماييد"_s;
const QString MsgSure = u"آيا از انتقال اطلاعات جدول مشاغل اطمينان داريد؟"_s;
const QString MsgDone = u".عمليات انتقال اطلاعات با موفقيت انجام شد"_s;
const QString MsgFailed = u".عمليات انتقال اطلاعات با موفقيت انجام نشد"_s;
const QString MsgNotValid = u".فايل جدول مشاغل معتبر نمي باشد"_s;

} // namespace

frmImport::frmImport(QWidget* parent)
    : QWidget(parent)
    , m_run(new ClsRunSql(this))
{
    setObjectName(u"frmImport"_s);
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    // The window deletes itself when closed, so it must be created with new and not be touched by
    // its opener afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    // The control arrays have a single element; the index 0 is also what the callback of PathBoxes
    // hands to cmdPath_Click.
    lblPer[0] = new QLabel(PathCaption, this);
    // Unlike the boxes of frmConvert this one can be typed in, so its text may name a file that
    // does not exist.
    txtDiskette[0] = new QLineEdit(this);
    txtDiskette[0]->setObjectName(u"txtDiskette0"_s);
    txtDiskette[0]->setMinimumWidth(420);
    cmdPath[0] = new QPushButton(u"..."_s, this);
    cmdPath[0]->setObjectName(u"cmdPath0"_s);
    cmdPath[0]->setFixedWidth(36);
    cmdPath[0]->setAutoDefault(false);
    FWProgressBar1 = new QProgressBar(this);
    FWProgressBar1->setTextVisible(true);
    cmdOK = new QPushButton(OkCaption, this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(CancelCaption, this);
    cmdCancel->setAutoDefault(false);

    auto* path = new QGridLayout;
    path->addWidget(lblPer[0], 0, 0, 1, 2);
    path->addWidget(txtDiskette[0], 1, 0);
    path->addWidget(cmdPath[0], 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(path);
    layout->addWidget(FWProgressBar1);
    layout->addLayout(buttons);

    // Only the callback that opens the chooser is given; leaving the box has no action in this
    // window.
    auto* boxes = m_pathBoxes = new PathBoxes(this, [this](int index) { cmdPath_Click(index); });
    boxes->add(txtDiskette[0], 0);
    connect(cmdPath[0], &QPushButton::clicked, this, [this] { cmdPath_Click(0); });
    connect(cmdOK, &QPushButton::clicked, this, &frmImport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    // The runner is bound to the shared connection before the clerk can press OK, the same
    // connection on which ImportJobTable opens its operation.
    m_run->setCnn(&GlobalConnection());
    SetFormFont(*this);
    FitFixedSize(*this, QSize());
}

frmImport::~frmImport()
{
    // The boxes lose the focus as they are destroyed, after this window has ceased to be one.
    delete m_pathBoxes;
}

void frmImport::cmdPath_Click(int Index)
{
    FileChooser* files = AppContext::current().files;
    // Without a file chooser the button does nothing, and the path can still be typed.
    if (!files)
        return;
    FileChooser::Request request{ChooserTitle, ChooserFilter, PathBoxes::lastFolder()};
    request.selectedFilter = ChooserSelected;
    request.defaultSuffix = ChooserSuffix;
    const QString chosen = files->openFile(this, request);
    // A cancelled chooser gives an empty text; the path in the box and the remembered folder then
    // stay as they were.
    if (chosen.trimmed().isEmpty())
        return;
    txtDiskette[Index]->setText(chosen);
    // The folder is remembered only for a file picked here; a typed path does not change it.
    PathBoxes::keepFolderOf(chosen);
}

void frmImport::cmdOK_Click()
{
    // Tested before the question, so the clerk is not asked to confirm an import that has no file.
    // Spaces alone count as empty.
    if (txtDiskette[0]->text().trimmed().isEmpty()) {
        GlobalMessage().FarMsgBox(MsgNoPath, PubMessageClass::IconExclamation);
        return;
    }
    // Only an explicit Yes goes on; a box closed without an answer is a No.
    if (GlobalMessage().FarMsgBox(MsgSure, PubMessageClass::BtnYesNo) != PubMessageClass::AnsYes)
        return;
    // Locked for the length of the import, so that a second click cannot start another one on the
    // same connection.
    cmdCancel->setEnabled(false);
    cmdOK->setEnabled(false);
    if (ImportJobTable()) {
        GlobalMessage().FarMsgBox(m_outcome.notice(MsgDone, MsgFailed), PubMessageClass::BtnNotice);
        close();
        return;
    }
    cmdCancel->setEnabled(true);
    cmdOK->setEnabled(true);
    // A negative invalidFile means that the file was not refused. With a single file the number
    // itself is not needed, so one fixed text serves, and the general notice comes after it.
    if (m_outcome.invalidFile >= 0)
        GlobalMessage().FarMsgBox(MsgNotValid, PubMessageClass::IconStop);
    GlobalMessage().FarMsgBox(m_outcome.notice(MsgDone, MsgFailed), PubMessageClass::IconExclamation);
}

bool frmImport::ImportJobTable()
{
    // The operation ends, and its transaction with it, before any message waits for the clerk.
    LongOperation operation(this, GlobalConnection());
    if (!operation.began()) {
        // An operation that did not begin leaves an empty outcome, not the result of the attempt
        // before.
        m_outcome = {};
        return false;
    }
    // The path is trimmed as in the check of the OK handler, so spaces pasted around it do not
    // become part of the file name.
    m_outcome = ImportJobTableFrom(*m_run, operation, FWProgressBar1, txtDiskette[0]->text().trimmed());
    // When the outcome is not Done the left side stops the test and nothing is committed. When the
    // commit itself fails, Done becomes Failed and the caller sees false.
    if (m_outcome.kind == ImportOutcome::Kind::Done && !operation.commit())
        m_outcome.kind = ImportOutcome::Kind::Failed;
    return m_outcome.kind == ImportOutcome::Kind::Done;
}
