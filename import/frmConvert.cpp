/*
 * Imports the previous list program's dBASE files into the working database. Naming one file fills
 * the other boxes with the standard names from the same folder, through SetDbfPaths, whether the
 * path comes from the chooser or from the folder remembered at opening. The OK handler checks that
 * the boxes are filled, asks for confirmation and calls TransferTables, which gathers the paths,
 * runs the transfer in one LongOperation and commits it when it is Done. Boxes, captions, file
 * names and messages share one index, the same as TransferFiles::Box, with 3 left as a gap.
 */
#include "import/frmConvert.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/FormHelpers.h"
#include "core/LongOperation.h"
#include "core/PubMessageClass.h"
#include "core/mdlMain.h"
#include "import/EmptyingControls.h"
#include "import/PathBoxes.h"
#include "import/TableTransfer.h"
#include "platform/FileChooser.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"تبديل اطلاعات"_s;
const QString Captions[6] = {u"مسير و نام فايل هويتي کارگاه ها"_s, u"مسير و نام فايل هويتي افراد"_s,
                             u"مسير و نام فايل دستمزدها"_s,        u"مسير و نام فايل جدول مشاغل"_s,
                             u"مسير و نام فايل ليست ماهانه "_s,    u"مسير و نام فايل ريز کارکرد"_s};
// Indexed by box. These are looked up in the folder without regard to letter case, so the spelling
// here matters only when the file is absent and the name itself is shown.
const QString StandardNames[6] = {u"Kar_Spec.dbf"_s, u"Bim_Spec.dbf"_s, u"Bim_Wage.dbf"_s,
                                  QString(),         u"Kar_Mon.dbf"_s,  u"Kar_Work.dbf"_s};
// The same files without their extension: the chooser proposes this name and puts it into its
// filter.
const QString ChooserNames[6] = {u"Kar_Spec"_s, u"Bim_Spec"_s, u"Bim_wage"_s, QString(), u"Kar_Mon"_s, u"Kar_Work"_s};
const QString ChooserTitles[6] = {
    u"مسير و نام فايل هويتي کارگاه را مشخص نماييد"_s, u"مسير و نام فايل هويتي افراد را مشخص نماييد"_s,
    u"مسير و نام فايل دستمزدها را مشخص نماييد"_s,     QString(),
    u"مسير و نام فايل ليست ماهانه را مشخص نماييد"_s,  u"مسير و نام فايل ريز کارکرد را مشخص نماييد"_s};
const QString ChooserSuffix = u"dbf"_s;
const QString FrameCaption = u" خالي کردن  محتواي جدول ها فعلي"_s;
const QString CheckCaption = u"تاييد ميکنم"_s;
const QString OkCaption = u"تبديل"_s;
const QString CancelCaption = u"انصراف"_s;

const QString MsgNotFound = u"فايل يافت نشد"_s;
const QString MsgBackup =
    u"اجراي اين قسمت سبب پاک شدن محتواي جداول فعلي مي شود.از محتواي جداول نسخه پشتيبان برداريد!"_s;
const QString MsgEmptySure = u"در صورت وجود اطلاعات در سيستم جديد اطلاعات قبلي پاک ميشود. آيا اطمينان داريد؟"_s;
const QString MsgSure = u"آيا از انتقال اطلاعات جداول اطمينان داريد؟"_s;
const QString MsgDone = u".عمليات انتقال اطلاعات با موفقيت انجام شد"_s;
const QString MsgFailed = u".عمليات انتقال اطلاعات با مشکل مواجه شد"_s;
// The boxes are checked in this order; each empty one has its notice.
const int CheckOrder[5] = {2, 0, 1, 4, 5};
const QString MsgNoPath[6] = {
    u".مسير و نام فايل هويتي کارگاه ها را انتخاب نماييد"_s, u".مسير و نام فايل هويتي افراد را انتخاب نماييد"_s,
    u".مسير و نام فايل دستمزدها را انتخاب نماييد"_s,        QString(),
    u".مسير و نام فايل ليست ماهانه را انتخاب نماييد"_s,     u".مسير و نام فايل ريز کارکرد را انتخاب نماييد"_s};
const QString MsgNotValid[6] = {u".فايل هويتي کارگاهها معتبر نمي باشد"_s, u".فايل هويتي افراد معتبر نمي باشد"_s,
                                u".فايل دستمزدها معتبر نمي باشد"_s,       QString(),
                                u".فايل کارکرد ماهانه معتبر نمي باشد"_s,  u".فايل ريز کارکرد معتبر نمي باشد"_s};

// The gap is kept in the arrays so that the other indexes still agree with TransferFiles::Box.
// Code that walks all six boxes has to step over it, because its names and messages are empty.
constexpr int UnusedBox = 3;

// The file of that name in the folder, whatever the letter case the previous program gave it.
QString StandardFile(const QString& folder, const QString& name)
{
    // A folder that does not exist gives an empty list and falls through to the last line.
    const QStringList found = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : found) {
        // For Kar_Spec.dbf an entry KAR_SPEC.DBF matches, and its own spelling is returned, which
        // a case-sensitive file system needs to open it.
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    // Without a match the standard path is returned all the same, so a filled box does not prove
    // that its file exists.
    return QDir(folder).filePath(name);
}
} // namespace

frmConvert::frmConvert(QWidget* parent)
    : QWidget(parent)
    , m_run(new ClsRunSql(this))
{
    setObjectName(u"frmConvert"_s);
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose);

    // PathBoxes gets two callbacks, one that opens the chooser for a box and one for the moment a
    // box is left; both receive the index given to add().
    auto* boxes = m_pathBoxes = new PathBoxes(
        this, [this](int index) { cmdPath_Click(index); }, [this](int index) { boxLeft(index); });
    auto* paths = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        lblPer[i] = new QLabel(Captions[i], this);
        txtDiskette[i] = new QLineEdit(this);
        txtDiskette[i]->setObjectName(u"txtDiskette%1"_s.arg(i));
        txtDiskette[i]->setReadOnly(true);
        txtDiskette[i]->setMinimumWidth(420);
        cmdPath[i] = new QPushButton(u"..."_s, this);
        cmdPath[i]->setObjectName(u"cmdPath%1"_s.arg(i));
        cmdPath[i]->setFixedWidth(36);
        cmdPath[i]->setAutoDefault(false);
        // Each box takes two grid rows, the label above and the path with its button below: box 4
        // uses rows 8 and 9.
        paths->addWidget(lblPer[i], i * 2, 0, 1, 2);
        paths->addWidget(txtDiskette[i], i * 2 + 1, 0);
        paths->addWidget(cmdPath[i], i * 2 + 1, 1);
        // The controls of the unused box are created and hidden, so the arrays hold no null
        // pointer, but it gets neither callbacks nor a click handler.
        if (i == UnusedBox) {
            lblPer[i]->hide();
            txtDiskette[i]->hide();
            cmdPath[i]->hide();
            continue;
        }
        boxes->add(txtDiskette[i], i);
        connect(cmdPath[i], &QPushButton::clicked, this, [this, i] { cmdPath_Click(i); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(paths);
    const EmptyingControls lower =
        AddEmptyingControls(this, layout, FrameCaption, CheckCaption, OkCaption, CancelCaption);
    Frame1 = lower.frame;
    Check2 = lower.check;
    FWProgressBar1 = lower.table;
    FWProgressBar2 = lower.whole;
    cmdOK = lower.ok;
    cmdCancel = lower.cancel;
    connect(cmdOK, &QPushButton::clicked, this, &frmConvert::cmdOK_Click);

    m_run->setCnn(&GlobalConnection());
    // The boxes start from the folder the clerk last took the files from.
    const QString folder = PathBoxes::lastFolder();
    // Tested first because SetDbfPaths shows a message for a missing file, which would greet the
    // clerk each time the window opened after the folder had been moved or emptied.
    if (!folder.isEmpty() && QFileInfo::exists(StandardFile(folder, StandardNames[0])))
        SetDbfPaths(0, StandardFile(folder, StandardNames[0]));
    SetFormFont(*this);
    FitFixedSize(*this, QSize());
}

frmConvert::~frmConvert()
{
    // The boxes lose the focus as they are destroyed, after this window has ceased to be one.
    delete m_pathBoxes;
}

// Index must be 0 to 5. With /old/Kar_Mon.dbf at index 4, boxes 0, 1, 2 and 5 receive their
// standard files from /old. A path that is no file stays in its own box, the other boxes are
// cleared and a message is shown.
void frmConvert::SetDbfPaths(int Index, const QString& path)
{
    txtDiskette[Index]->setText(path);
    QString folder;
    // A folder fails this test as a missing file does, and the remembered folder changes only when
    // the file is there.
    if (QFileInfo(path).isFile()) {
        folder = QFileInfo(path).absolutePath();
        PathBoxes::keepFolderOf(path);
    } else {
        Messages().plain(MsgNotFound);
    }
    for (int i = 0; i < 6; ++i) {
        if (i != Index && i != UnusedBox)
            txtDiskette[i]->setText(folder.isEmpty() ? QString() : StandardFile(folder, StandardNames[i]));
    }
}

void frmConvert::cmdPath_Click(int Index)
{
    FileChooser* files = AppContext::current().files;
    if (!files || Index == UnusedBox)
        return;
    const QString current = txtDiskette[Index]->text().trimmed();
    // The chooser opens beside the file already named in this box, or in the remembered folder
    // when the box is empty.
    const QString folder = current.isEmpty() ? PathBoxes::lastFolder() : QFileInfo(current).absolutePath();
    // For box 0 this gives DataBase (Kar_Spec.dbf), so the chooser lists that one file name rather
    // than all dBASE files.
    const QString filter = u"DataBase (%1.dbf)"_s.arg(ChooserNames[Index]);
    FileChooser::Request request{ChooserTitles[Index], filter, QDir(folder).filePath(ChooserNames[Index])};
    request.defaultSuffix = ChooserSuffix;
    const QString chosen = files->openFile(this, request);
    // A cancelled chooser returns an empty text and leaves all the boxes as they were.
    if (!chosen.trimmed().isEmpty())
        SetDbfPaths(Index, chosen);
}

void frmConvert::boxLeft(int Index)
{
    // Once each time the window opens: a warning on every focus change would be noise the clerk learns to ignore.
    if (Index != 0 || m_warned)
        return;
    // Set before the message is shown, since the message takes the focus itself and could bring
    // the call back here.
    m_warned = true;
    Messages().plain(MsgBackup);
}

void frmConvert::cmdOK_Click()
{
    // Only an explicit Yes goes on; a box closed without an answer is a No.
    if (Check2->isChecked() &&
        GlobalMessage().FarMsgBox(MsgEmptySure, PubMessageClass::BtnYesNo) != PubMessageClass::AnsYes)
        return;
    // Stops at the first empty box. With boxes 0 and 2 both empty the clerk hears about the wages
    // file first, and about the workshops on the next try. Only emptiness is tested here; whether
    // a file can be used comes out of the transfer.
    for (int index : CheckOrder) {
        if (txtDiskette[index]->text().trimmed().isEmpty()) {
            GlobalMessage().FarMsgBox(MsgNoPath[index], PubMessageClass::IconExclamation);
            return;
        }
    }
    if (GlobalMessage().FarMsgBox(MsgSure, PubMessageClass::BtnYesNo) != PubMessageClass::AnsYes)
        return;
    // Neither button can be pressed during the transfer. On success they stay off, because the
    // window closes.
    cmdCancel->setEnabled(false);
    cmdOK->setEnabled(false);
    if (TransferTables()) {
        GlobalMessage().FarMsgBox(m_outcome.notice(MsgDone, MsgFailed), PubMessageClass::BtnNotice);
        close();
        return;
    }
    cmdCancel->setEnabled(true);
    cmdOK->setEnabled(true);
    // Zero or more is the box number of a refused file and picks its message; a negative value
    // means that no file was refused. The general notice follows in both cases, so a refused file
    // brings two messages.
    if (m_outcome.invalidFile >= 0)
        GlobalMessage().FarMsgBox(MsgNotValid[m_outcome.invalidFile], PubMessageClass::IconStop);
    GlobalMessage().FarMsgBox(m_outcome.notice(MsgDone, MsgFailed), PubMessageClass::IconExclamation);
}

bool frmConvert::TransferTables()
{
    // The paths are trimmed here, as in the check for empty boxes, so the transfer receives the
    // text that was checked.
    TransferFiles files;
    files.workshops = txtDiskette[TransferFiles::Workshops]->text().trimmed();
    files.employees = txtDiskette[TransferFiles::Employees]->text().trimmed();
    files.wages = txtDiskette[TransferFiles::Wages]->text().trimmed();
    files.headers = txtDiskette[TransferFiles::Headers]->text().trimmed();
    files.rows = txtDiskette[TransferFiles::Rows]->text().trimmed();
    files.emptyFirst = Check2->isChecked();
    // The operation ends, and its transaction with it, before any message waits for the clerk.
    LongOperation operation(this, GlobalConnection());
    if (!operation.began()) {
        // Without this the handler could name a file refused in an earlier attempt, although this
        // one never began.
        m_outcome = {};
        return false;
    }
    m_outcome = TransferTablesFrom(*m_run, operation, FWProgressBar1, FWProgressBar2, files);
    // The transfer does not commit; that happens here, once, after the whole of it is Done. A
    // failed commit changes the kind to Failed, so the window stays open and reports it.
    if (m_outcome.kind == ImportOutcome::Kind::Done && !operation.commit())
        m_outcome.kind = ImportOutcome::Kind::Failed;
    return m_outcome.kind == ImportOutcome::Kind::Done;
}
