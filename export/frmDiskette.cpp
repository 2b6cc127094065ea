/*
 * Shows the window in which a clerk writes a list's two list files or, in a second mode, its
 * identity XML file. applyOpener fills the header labels and tells of exports cut off earlier; the
 * path buttons, F4 and the format boxes then settle the target paths. cmdOK_Click checks paths and
 * totals, runs the writer, and raises the list's counter just before the files are renamed.
 * cmdOKxml_Click writes the XML file on its own and leaves the counter alone. Both modes share the
 * chooser's title and proposed name, and the folder remembered after a successful export.
 */
#include "export/frmDiskette.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/FormHelpers.h"
#include "core/PubMessageClass.h"
#include "core/frmHelp.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "export/CheckListTotals.h"
#include "export/SupportXml.h"
#include "lists/ListStore.h"
#include "lists/ListWindows.h"
#include "platform/FileChooser.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <cerrno>

using namespace Qt::StringLiterals;
using Outcome = DisketteResult::Outcome;

namespace {

// Looks for a line that sets XDG_DOCUMENTS_DIR in the desktop's user-dirs.dirs. QStandardPaths
// gives a default documents path even when nothing names one, so its answer alone does not show
// that the desktop uses such a folder. A file that is missing or cannot be opened counts as no,
// and so does a line commented out with #.
bool desktopNamesDocuments()
{
    QFile dirs(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/user-dirs.dirs"_s);
    if (!dirs.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!dirs.atEnd())
        if (dirs.readLine().trimmed().startsWith("XDG_DOCUMENTS_DIR="))
            return true;
    return false;
}

const QString Caption = u"تهيه ديسکت"_s;
// HeaderCaptions, HeaderFields and lblDsc share the index 0 to 7; a change of order in one must be
// made in the others.
const QString HeaderCaptions[8] = {u" نام كارگاه "_s, u"نام كارفرما"_s, u"كد كارگاه "_s, u"آدرس"_s,
                                   u"رديف پيمان"_s,   u"شماره ليست"_s,  u"سال"_s,        u"ماه"_s};
// Pointers to members let one loop read all eight texts: index 2 pairs the workshop code's caption
// with Kar_Code.
ListText ListHeader::*const HeaderFields[8] = {&ListHeader::Kar_Name, &ListHeader::Kar_Mang, &ListHeader::Kar_Code,
                                               &ListHeader::Kar_Adrs, &ListHeader::MonPym,   &ListHeader::Mon_Seq,
                                               &ListHeader::Mon_YY,   &ListHeader::Mon_MM};
// Index 0 is the monthly list and 1 the detail list, here as in FileNames, txtDiskette and
// cmdPath.
const QString PathCaptions[2] = {u"مسير و نام فايل ليست ماهانه"_s, u"مسير و نام فايل ليست ريزکارکرد"_s};
const QString FileNames[2] = {u"DSKKAR00"_s, u"DSKWOR00"_s};
const QString FormatFrame = u" فرمت فايل "_s;
const QString FormatCaptions[2] = {u"Dbf"_s, u"Text"_s};
const QString HelpLink = u"راهنما"_s;
const QString XmlCaption = u"ساخت فايل تکميل اطلاعات هويتي   xml  "_s;
const QString XmlPathCaption = u"مسير فايل(اطلاعات هويتي)  xml  "_s;
const QString XmlFileName = u"Support.Xml"_s;
const QString XmlExt = u"xml"_s;
const QString XmlFilter = u"XML (*.xml)"_s;
const QString OkCaption = u"قبول"_s;
const QString CancelCaption = u"انصراف"_s;
const QString PathTip = u"انتخاب مسير جديد"_s;
const QString FirstTitle = u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s;
const QString LaterTitle = u"مسير فايل را انتخاب کنيد"_s;
// m_filterIndex counts these parts from 1: 1 is Text, 2 is DataBase. choosePath splits the string
// at ";;" and swaps the two, so it relies on there being exactly two.
const QString Filter = u"Text (*.txt);;DataBase (*.dbf)"_s;

const QString MsgNoHeaderPath = u".مسير و نام فايل ليست ماهانه را انتخاب نماييد"_s;
const QString MsgNoRowsPath = u".مسير ونام فايل ليست ريزكاركرد را انتخاب نماييد"_s;
const QString MsgDone = u".عمليات انتقال اطلاعات به ديسكت با موفقيت انجام شد"_s;
const QString MsgFailed = u".عمليات انتقال اطلاعات به ديسكت انجام نشد"_s;
// The three Earlier texts are the ones shown while the disketteWindow feature is off.
const QString EarlierNoRowsPath = u".مسير ونام فايل ليست ريزکارکرد را انتخاب نماييد"_s;
const QString EarlierDone = u".عمليات انتقال اطلاعات به ديسکت با موفقيت انجام شد"_s;
const QString EarlierFailed = u".عمليات انتقال اطلاعات به ديسکت با موفقيت انجام نشد"_s;
const QString MsgCannotCreate1 = u"امکان ساخت فايل از روي فايل مبدا ميسر نشد"_s;
const QString MsgCannotCreate2 = u"لطفا مسير جديد را انتخاب کنيد"_s;
const QString MsgBadTemplate = u".فايل الگوي ديسکت در پوشه اطلاعات برنامه آسيب ديده است يا وجود ندارد"_s;
const QString MsgInterrupted = u".آخرين انتقال اطلاعات به ديسکت نيمه تمام ماند، اين فايل ها را بررسي کنيد"_s;
// Refusals that come before anything is written, and the outcomes the clerk must hear of.
const QString MsgSameFile =
    u".فايل ليست ماهانه و فايل ليست ريزکارکرد يک فايل هستند، براي هر يک مسير جداگانه انتخاب کنيد"_s;
const QString MsgProtected = u".فايل هاي پوشه اطلاعات برنامه را نمي توان به جاي فايل ليست انتخاب کرد"_s;
const QString MsgValue = u"مقدار اين فيلد را نمي توان در فايل نوشت: "_s;
const QString MsgRowsNotReplaced = u".فايل ليست ماهانه جايگزين شد ولي فايل ليست ريزکارکرد نوشته نشد: "_s;
const QString MsgNoRows = u".ليست ريزکارکرد ندارد"_s;
const QString MsgCounterNotRaised = u".فايل ها نوشته شد ولي شماره ديسکت ليست افزايش نيافت"_s;
const QString MsgXmlDone = u"انقال اطلاعات هويتي با موفقيت انجام شد"_s;
const QString MsgXmlBadPath = u"مسير انتخابي صحيح نميباشد"_s;
const QString MsgXmlProtected = u".فايل هاي پوشه اطلاعات برنامه را نمي توان به جاي فايل اطلاعات هويتي انتخاب کرد"_s;
const QString MsgXmlBlanked = u"تعداد نويسه هاي غير مجاز كه با فاصله جايگزين شد: "_s;

const QString SettingsSection = u"Diskette"_s;
// Both modes store their folder under this one key, so an XML export also changes the folder
// proposed for the list files next time.
const QString FolderKey = u"Folder"_s;

} // namespace

// Builds the widgets of both modes at once; showIdentityMode then decides which are seen. The end
// has an order: the paths are filled first, the mode hides its widgets next, and the size is fixed
// last, when the layout is final.
frmDiskette::frmDiskette(QWidget* parent)
    : QWidget(parent)
    , m_run(new ClsRunSql(this))
    , m_writer(&WriteDisketteFiles)
{
    setObjectName(WindowName);
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose);
    const bool current = Features().disketteWindow;

    auto* header = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        lblDsc[i] = new QLabel(this);
        lblDsc[i]->setFrameShape(QFrame::Panel);
        lblDsc[i]->setFrameShadow(QFrame::Sunken);
        lblDsc[i]->setAutoFillBackground(true);
        lblDsc[i]->setBackgroundRole(QPalette::ToolTipBase);
        // Codes and numbers stand where the Persian values do, at the right.
        lblDsc[i]->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        // Indexes 0, 1 and 3 are the two names and the address, which need the wider label; the
        // code at index 2 has a row to itself but stays narrow.
        lblDsc[i]->setMinimumWidth(i == 0 || i == 1 || i == 3 ? 260 : 110);
        // Names and the address stretch over both columns; codes and numbers stand in pairs.
        const int row = i < 4 ? i : 4 + (i - 4) / 2;
        // For i = 6 the row is 4 + 2 / 2 = 5 and the column 0; i = 7 shares row 5 at column 2. The
        // value label goes one column further, so a pair fills columns 0 to 3.
        const int column = i < 4 ? 0 : ((i - 4) % 2) * 2;
        header->addWidget(new QLabel(HeaderCaptions[i], this), row, column);
        header->addWidget(lblDsc[i], row, column + 1, 1, i < 4 ? 3 : 1);
    }

    auto* paths = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        txtDiskette[i] = new QLineEdit(this);
        txtDiskette[i]->setObjectName(u"txtDiskette%1"_s.arg(i));
        txtDiskette[i]->setMinimumWidth(380);
        // eventFilter recognises the box by its pointer and gives it F4, the frame change and the
        // key movement.
        txtDiskette[i]->installEventFilter(this);
        cmdPath[i] = new QPushButton(u"..."_s, this);
        cmdPath[i]->setObjectName(u"cmdPath%1"_s.arg(i));
        cmdPath[i]->setFixedWidth(36);
        if (current)
            cmdPath[i]->setToolTip(PathTip);
        paths->addWidget(new QLabel(PathCaptions[i], this), i * 2, 0, 1, 2);
        paths->addWidget(txtDiskette[i], i * 2 + 1, 0);
        paths->addWidget(cmdPath[i], i * 2 + 1, 1);
        // i is captured by value, as the loop variable is gone by the time of a click.
        connect(cmdPath[i], &QPushButton::clicked, this, [this, i] { cmdPath_Click(i); });
    }
    cmdPath[0]->setDefault(true);
    // The identity file's row keeps its room while hidden, so the window is one size in both modes.
    lblXml = new QLabel(XmlPathCaption, this);
    txtXml = new QLineEdit(this);
    txtXml->setObjectName(u"txtXml"_s);
    txtXml->installEventFilter(this);
    cmdPath[2] = new QPushButton(u"..."_s, this);
    cmdPath[2]->setObjectName(u"cmdPath2"_s);
    cmdPath[2]->setFixedWidth(36);
    cmdPath[2]->setToolTip(PathTip);
    // The fixed name is proposed only from this button; F4 calls chooseXmlPath directly and keeps
    // the name in the box.
    connect(cmdPath[2], &QPushButton::clicked, this, [this] {
        m_fileName = XmlFileName;
        chooseXmlPath();
    });
    paths->addWidget(lblXml, 4, 0, 1, 2);
    paths->addWidget(txtXml, 5, 0);
    paths->addWidget(cmdPath[2], 5, 1);
    for (QWidget* widget :
         {static_cast<QWidget*>(lblXml), static_cast<QWidget*>(txtXml), static_cast<QWidget*>(cmdPath[2])}) {
        QSizePolicy policy = widget->sizePolicy();
        // Room is kept only where the feature can bring the row into view; without it the hidden
        // row takes no space.
        policy.setRetainSizeWhenHidden(Features().identityExport);
        widget->setSizePolicy(policy);
    }

    auto* frame = Frame3 = new QGroupBox(FormatFrame, this);
    auto* formats = new QVBoxLayout(frame);
    auto* pair = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        chkFormat[i] = new QCheckBox(FormatCaptions[i], frame);
        chkFormat[i]->setObjectName(u"chkFormat%1"_s.arg(i));
        pair->addButton(chkFormat[i], i);
        formats->addWidget(chkFormat[i]);
        connect(chkFormat[i], &QCheckBox::clicked, this, [this, i] { chkFormat_Click(i); });
    }
    // Exclusive means that clicking the checked box does not clear it, so one box is checked at
    // any time and chkFormat[0] alone tells the format.
    pair->setExclusive(true);
    // setChecked sends no clicked signal, so chkFormat_Click does not run here; the matching
    // extension comes from SetDialogDefaults.
    chkFormat[0]->setChecked(true);

    lblHelp = new QLabel(u"<a href=\"help\">%1</a>"_s.arg(HelpLink), this);
    lblHelp->setVisible(current);
    connect(lblHelp, &QLabel::linkActivated, this, &frmDiskette::showHelp);
    cmdXml = new QPushButton(XmlCaption, this);
    cmdXml->setObjectName(u"cmdXml"_s);
    cmdXml->setVisible(Features().identityExport);
    cmdOK = new QPushButton(OkCaption, this);
    cmdCancel = new QPushButton(CancelCaption, this);
    cmdOKxml = new QPushButton(OkCaption, this);
    cmdOKxml->setObjectName(u"cmdOKxml"_s);
    cmdCnclXml = new QPushButton(CancelCaption, this);
    cmdCnclXml->setObjectName(u"cmdCnclXml"_s);
    connect(cmdOK, &QPushButton::clicked, this, &frmDiskette::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdXml, &QPushButton::clicked, this, [this] { showIdentityMode(true); });
    connect(cmdOKxml, &QPushButton::clicked, this, &frmDiskette::cmdOKxml_Click);
    connect(cmdCnclXml, &QPushButton::clicked, this, [this] { showIdentityMode(false); });

    auto* middle = new QHBoxLayout;
    middle->addLayout(paths, 1);
    middle->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblHelp);
    buttons->addWidget(cmdXml);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOKxml);
    buttons->addWidget(cmdCnclXml);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addSpacing(8);
    layout->addLayout(middle);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The header read, the counter and both exports go through m_run, so it gets its connection
    // before any of them can run.
    m_run->setCnn(&GlobalConnection());
    SetFormFont(*this);
    SetDialogDefaults();
    // Without the feature both boxes start empty, and cmdOK_Click refuses to go on until the clerk
    // has filled them.
    if (current) {
        const QString folder = startFolder();
        for (int i = 0; i < 2; ++i)
            txtDiskette[i]->setText(QDir(folder).filePath(FileNames[i] + u".dbf"_s));
    }
    txtXml->setText(QDir(startFolder()).filePath(XmlFileName));
    showIdentityMode(false);
    // A fixed border, without a maximise button.
    FitFixedSize(*this, QSize());
}

frmDiskette::~frmDiskette() = default;

// The constructor reads nothing of the list; that waits for this call, which asks for listId().
// The XML path joins the check for cut-off exports only when the identity feature is on, though
// its box is filled either way.
void frmDiskette::applyOpener()
{
    ShowListHeader();
    QStringList paths{txtDiskette[0]->text(), txtDiskette[1]->text()};
    if (Features().identityExport)
        paths << txtXml->text();
    tellInterrupted(paths);
}

void frmDiskette::ShowListHeader()
{
    // A failed query and a missing header end alike here: the labels stay as they are.
    const ListHeaderRead read = ListStore(*m_run).header(listId());
    if (!read.found())
        return;
    // A header field without a value shows as an empty label.
    for (int i = 0; i < 8; ++i)
        lblDsc[i]->setText((read.header.*HeaderFields[i]).value_or(QString()));
    // A longer name than the window was made for widens it.
    FitFixedSize(*this, size());
}

// Filter 2 and the extension dbf belong together, and both match the format box checked at the
// start.
void frmDiskette::SetDialogDefaults()
{
    m_dialogTitle = FirstTitle;
    m_filterIndex = 2;
    m_defaultExt = u"dbf"_s;
}

// Tries the folder of the last successful export, then the documents folder, then home. A
// remembered folder that no longer exists, such as one on a removed drive, is passed over but
// stays in the settings.
QString frmDiskette::startFolder() const
{
    Settings* settings = AppContext::current().settings;
    const QString kept = settings ? settings->text(SettingsSection, FolderKey) : QString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    // A new clerk's first export must find its folder: the documents folder the desktop names is made, and
    // without one the home folder is proposed.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath runs only when the folder is missing and the desktop names one, since || and && stop
    // early. If it fails, the home folder is the answer.
    if (QFileInfo(documents).isDir() || (desktopNamesDocuments() && QDir().mkpath(documents)))
        return documents;
    return QDir::homePath();
}

void frmDiskette::chkFormat_Click(int Index)
{
    // Index is not needed: the boxes exclude each other, so the state of chkFormat[0] after the
    // click says enough.
    Q_UNUSED(Index);
    const bool dbf = chkFormat[0]->isChecked();
    m_defaultExt = dbf ? u"dbf"_s : u"txt"_s;
    m_filterIndex = dbf ? 2 : 1;
    // Without the feature only the chooser's defaults change and the paths in the boxes stay as
    // typed.
    if (!Features().disketteWindow)
        return;
    // Only the extension follows the form: the clerk's folder and names stay.
    for (QLineEdit* box : txtDiskette) {
        const QString path = box->text();
        const qsizetype slash = path.lastIndexOf(u'/');
        const qsizetype dot = path.lastIndexOf(u'.');
        // A dot counts only after the last slash: "/a/DSKKAR00.dbf" becomes "/a/DSKKAR00.txt",
        // while "/a.b/DSKKAR00" keeps its folder and becomes "/a.b/DSKKAR00.txt".
        box->setText((dot > slash ? path.left(dot) : path) + u'.' + m_defaultExt);
    }
}

void frmDiskette::cmdPath_Click(int Index)
{
    // The name serves one chooser only: choosePath clears it once the chooser has returned.
    if (Features().disketteWindow)
        m_fileName = FileNames[Index] + u".dbf"_s;
    choosePath(Index);
}

// Asks for a target and puts it into box Index. Without a chooser in the application context
// nothing happens, and a cancelled chooser leaves the box as it was.
void frmDiskette::choosePath(int Index)
{
    FileChooser* files = AppContext::current().files;
    if (!files)
        return;
    const QString current = txtDiskette[Index]->text().trimmed();
    // The folder follows what is in the box: "/x/y/DSKKAR00.dbf" opens the chooser at "/x/y". Only
    // an empty box falls back to the remembered folder.
    const QString folder = current.isEmpty() ? startFolder() : QFileInfo(current).absolutePath();
    // The preferred filter stands first, where the chooser starts.
    const QStringList filters = Filter.split(u";;"_s);
    // With index 2 this gives "DataBase (*.dbf);;Text (*.txt)"; otherwise Filter is used as it
    // stands.
    const QString filter = m_filterIndex == 2 ? filters[1] + u";;"_s + filters[0] : Filter;
    // Clerks write a list again over its earlier files: the chooser does not ask.
    QString chosen = files->saveFile(this, {m_dialogTitle, filter, QDir(folder).filePath(m_fileName), false});
    // Cleared before the test for a cancel, so a name proposed by a button cannot turn up in a
    // later chooser opened with F4.
    m_fileName.clear();
    if (chosen.isEmpty())
        return;
    // Only a name without a suffix is completed: with dbf chosen "march" becomes "march.dbf",
    // while "march.old" stays.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += u'.' + m_defaultExt;
    txtDiskette[Index]->setText(chosen);
    if (Features().disketteWindow) {
        // The title is shared with chooseXmlPath, so a first choice in either mode changes it for
        // both.
        m_dialogTitle = LaterTitle;
        m_filterIndex = 2;
    }
}

// Serves the three path boxes through one index: 0 and 1 for the list files, 2 for the identity
// file, -1 for anything else. No case swallows its event: each ends in the base class call, so the
// box still handles the event itself.
bool frmDiskette::eventFilter(QObject* watched, QEvent* event)
{
    const int index = watched == txtDiskette[0] ? 0 : watched == txtDiskette[1] ? 1 : watched == txtXml ? 2 : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    QLineEdit* box = index == 2 ? txtXml : txtDiskette[index];
    switch (event->type()) {
    case QEvent::FocusIn:
        // The cursor move below is queued because this filter runs before the box sees the event:
        // a direct call would be undone by the box's own focus handling, which selects the text on
        // Tab. With box as its context, the call is dropped if the box is deleted first.
        box->setFrame(false);
        // The clerk sees where a list file's path starts, the folder.
        if (index < 2)
            QMetaObject::invokeMethod(
                box, [box] { box->setCursorPosition(0); }, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        if (index < 2)
            box->setFrame(true);
        break;
    case QEvent::KeyPress:
        // The key may move the focus and still goes on to the box through the base class call.
        FocusNextOnKey(static_cast<QKeyEvent*>(event)->key(), static_cast<QKeyEvent*>(event)->modifiers());
        break;
    // A held key sends repeated releases marked as auto-repeat; skipping them leaves one chooser
    // for one press, however long.
    case QEvent::KeyRelease:
        // F4 opens the chooser for this box as it stands.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4 && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            index == 2 ? chooseXmlPath() : choosePath(index);
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmDiskette::keyPressEvent(QKeyEvent* event)
{
    // Esc is the identity mode's cancel: it leaves that mode, and does nothing in the list files' mode.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The enabled test matters during an export: cmdOKxml_Click disables this button while it
        // writes, so Esc cannot leave the mode then.
        if (cmdCnclXml->isVisible() && cmdCnclXml->isEnabled())
            cmdCnclXml->click();
        // Accepted in both modes, so Esc does not travel on to a parent window.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The one place that switches modes, so visibility, enabling and the default button change
// together. It is called at the end of the constructor and by the XML button and its cancel
// button.
void frmDiskette::showIdentityMode(bool identity)
{
    // Without the feature a request for the identity mode ends in the list files' mode.
    identity = identity && Features().identityExport;
    for (QWidget* widget :
         {static_cast<QWidget*>(lblXml), static_cast<QWidget*>(txtXml), static_cast<QWidget*>(cmdPath[2]),
          static_cast<QWidget*>(cmdOKxml), static_cast<QWidget*>(cmdCnclXml)}) {
        widget->setVisible(identity);
        widget->setEnabled(identity);
    }
    for (QWidget* widget : {cmdOK, cmdCancel}) {
        widget->setVisible(!identity);
        widget->setEnabled(!identity);
    }
    // These stay in view but greyed in the identity mode; only the OK and cancel buttons are
    // swapped for another pair.
    for (QWidget* widget :
         {static_cast<QWidget*>(txtDiskette[0]), static_cast<QWidget*>(txtDiskette[1]),
          static_cast<QWidget*>(cmdPath[0]), static_cast<QWidget*>(cmdPath[1]), static_cast<QWidget*>(Frame3)})
        widget->setEnabled(!identity);
    // In the identity mode this button is disabled, so it gives up being the default one too.
    cmdPath[0]->setDefault(!identity);
    if (identity)
        txtXml->setFocus();
}

void frmDiskette::chooseXmlPath()
{
    FileChooser* files = AppContext::current().files;
    if (!files)
        return;
    const QString current = txtXml->text().trimmed();
    const QString folder = current.isEmpty() ? startFolder() : QFileInfo(current).absolutePath();
    // After F4 m_fileName is empty, so "/x/a.xml" in the box is proposed again as "a.xml" in "/x".
    const QString proposed = m_fileName.isEmpty() ? QFileInfo(current).fileName() : m_fileName;
    QString chosen = files->saveFile(this, {m_dialogTitle, XmlFilter, QDir(folder).filePath(proposed), false});
    m_fileName.clear();
    if (chosen.isEmpty())
        return;
    // "march" becomes "march.xml"; a name that has some suffix already is kept as typed.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += u'.' + XmlExt;
    txtXml->setText(chosen);
    m_dialogTitle = LaterTitle;
}

// An empty path is not stopped here: WriteSupportXml answers WriteFailed for it before it runs a
// query, and that case below shows the bad path message.
void frmDiskette::cmdOKxml_Click()
{
    const QString target = txtXml->text().trimmed();
    // Asked before the write, so that what is found stems from an earlier export and not from this
    // one.
    if (!target.isEmpty())
        tellInterrupted({target});
    // Both buttons are off for the length of the write, so neither a second export nor a change of
    // mode can start from them.
    cmdOKxml->setEnabled(false);
    cmdCnclXml->setEnabled(false);
    const SupportXmlResult result = WriteSupportXml(*m_run, listId(), target, WholeFile::Guard::installed());
    cmdOKxml->setEnabled(true);
    cmdCnclXml->setEnabled(true);
    using XmlOutcome = SupportXmlResult::Outcome;
    switch (result.outcome) {
    case XmlOutcome::Written: {
        // The folder is remembered only after a success, so a path that failed is not proposed
        // next time.
        if (Settings* settings = AppContext::current().settings)
            settings->setText(SettingsSection, FolderKey, QFileInfo(target).absolutePath());
        const QString blanked =
            result.blanked > 0 ? u"\r\n"_s + MsgXmlBlanked + QString::number(result.blanked) : QString();
        Messages().plain(MsgXmlDone + blanked, MessageService::Buttons::Ok);
        break;
    }
    case XmlOutcome::SourceFailed: break; // the data layer has said why
    case XmlOutcome::ProtectedTarget:
        GlobalMessage().FarMsgBox(MsgXmlProtected + u"\r\n"_s + target, PubMessageClass::IconExclamation);
        break;
    case XmlOutcome::CannotCreate:
    case XmlOutcome::WriteFailed: {
        if (target.isEmpty()) {
            Messages().plain(MsgXmlBadPath, MessageService::Buttons::Ok);
            break;
        }
        // A full disk is no fault of the path the clerk chose.
        const bool diskFull = result.error == ENOSPC || result.error == EDQUOT;
        // With ENOSPC or EDQUOT, a full disk or a used-up quota, the message is the reason alone;
        // with other errors the bad path line stands before it.
        Messages().plain((diskFull ? QString() : MsgXmlBadPath + u"\r\n"_s) +
                             WholeFile::whyNotWritten(target, result.error),
                         MessageService::Buttons::Ok);
        break;
    }
    }
}

// Runs in a fixed order: paths, totals, leftovers of earlier exports, the write with the counter
// raised inside it, then the messages. The checks before the write return early, with no file
// written and the counter as it was.
void frmDiskette::cmdOK_Click()
{
    const bool current = Features().disketteWindow;
    // Trimmed, so a box holding only blanks counts as empty in the two tests below.
    const DisketteTargets targets{txtDiskette[0]->text().trimmed(), txtDiskette[1]->text().trimmed()};
    if (targets.header.isEmpty()) {
        GlobalMessage().FarMsgBox(MsgNoHeaderPath, PubMessageClass::IconExclamation);
        return;
    }
    if (targets.rows.isEmpty()) {
        GlobalMessage().FarMsgBox(current ? MsgNoRowsPath : EarlierNoRowsPath, PubMessageClass::IconExclamation);
        return;
    }
    // A false answer ends the export here, without the general failure message that reportFailure
    // gives.
    if (!CheckListTotals(*m_run, listId()))
        return;

    tellInterrupted({targets.header, targets.rows});

    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    // Reset for each run: a writer that refuses early may not reach the callback, and the code
    // after it must not see the answer of an earlier export.
    m_counterRaised = false;
    // The counter goes up before the renames: new files beside a counter not raised would let the next export
    // hand in a second pair under the same number.
    const DisketteResult result = m_writer(*m_run, listId(), chkFormat[0]->isChecked(), targets,
                                           AppContext::current().dataFolder, [this](DisketteStep step) {
                                               // The callback lets other steps pass. At
                                               // BeforeRenames the writer is told whether the
                                               // counter could be raised.
                                               if (step != DisketteStep::BeforeRenames)
                                                   return true;
                                               // Kept in a member because the code after the writer
                                               // needs it, to take the counter back or to raise it
                                               // if that has not happened yet.
                                               m_counterRaised = raiseCounter();
                                               return m_counterRaised;
                                           });
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    // Nothing was replaced: the counter stays as the files are.
    if (m_counterRaised && result.outcome == Outcome::WriteFailed)
        ListStore(*m_run).lowerCounter(listId());
    // Among the failures only WriteFailed has taken the counter back. With RowsNotReplaced the
    // monthly file is already the new one, so the raised number stays with it.
    if (result.outcome != Outcome::Written) {
        reportFailure(result);
        return;
    }
    // The monthly file's folder is the one remembered, even when the detail file was written
    // elsewhere.
    if (Settings* settings = AppContext::current().settings)
        settings->setText(SettingsSection, FolderKey, QFileInfo(targets.header).absolutePath());
    // After a normal run the first test is false and the counter is not raised again. The second
    // call serves a writer that finished without announcing BeforeRenames. If it fails, the files
    // remain and the clerk hears of the counter instead of a success.
    if (!m_counterRaised && !raiseCounter()) {
        GlobalMessage().FarMsgBox(MsgCounterNotRaised, PubMessageClass::IconExclamation);
        return;
    }
    GlobalMessage().FarMsgBox(current ? MsgDone : EarlierDone, PubMessageClass::BtnNotice);
}

bool frmDiskette::raiseCounter()
{
    return ListStore(*m_run).raiseCounter(listId());
}

// Shows the message for the outcome and then the general failure message, so a clerk usually sees
// two boxes. Callers must not pass Written, as the closing message would follow for it as well.
void frmDiskette::reportFailure(const DisketteResult& result)
{
    switch (result.outcome) {
    case Outcome::CannotCreate:
        Messages().plain(MsgCannotCreate1 + u"\r\n"_s + WholeFile::whyNotWritten(result.target, result.error) +
                             u"\r\n"_s + MsgCannotCreate2,
                         MessageService::Buttons::Ok, MessageService::Icon::Question);
        break;
    case Outcome::SameFile: GlobalMessage().FarMsgBox(MsgSameFile, PubMessageClass::IconExclamation); break;
    case Outcome::ProtectedTarget:
        GlobalMessage().FarMsgBox(MsgProtected + u"\r\n"_s + result.target, PubMessageClass::IconExclamation);
        break;
    // failure is used without a test here, so a ValueRefused result must carry it; BadTemplate may
    // come without one. The person is added only when known.
    case Outcome::ValueRefused:
        GlobalMessage().FarMsgBox(
            MsgValue + result.failure->field +
                (result.failure->person.isEmpty() ? QString() : u"\r\n"_s + result.failure->person),
            PubMessageClass::IconExclamation);
        break;
    case Outcome::WriteFailed:
        GlobalMessage().FarMsgBox(WholeFile::whyNotWritten(result.target, result.error),
                                  PubMessageClass::IconExclamation);
        break;
    // The one failure that leaves a new file in place, so the text names the file that was not
    // written.
    case Outcome::RowsNotReplaced:
        GlobalMessage().FarMsgBox(MsgRowsNotReplaced + result.target, PubMessageClass::IconExclamation);
        break;
    case Outcome::BadTemplate:
        GlobalMessage().FarMsgBox(MsgBadTemplate + u"\r\n"_s + result.target +
                                      (result.failure ? u"\r\n"_s + result.failure->field : QString()),
                                  PubMessageClass::IconExclamation);
        break;
    case Outcome::NoRows: GlobalMessage().FarMsgBox(MsgNoRows, PubMessageClass::IconExclamation); break;
    // An outcome without a case of its own gets just the general message below.
    default: break;
    }
    GlobalMessage().FarMsgBox(Features().disketteWindow ? MsgFailed : EarlierFailed, PubMessageClass::IconExclamation);
}

// An export cut off earlier in one of these folders is cleaned up and told once.
void frmDiskette::tellInterrupted(const QStringList& paths)
{
    // Each folder is asked once: "/a/x.dbf" and "/a/y.dbf" both give "/a", so its leftovers are
    // not listed twice. Blank paths are skipped, as they would otherwise stand for the working
    // folder.
    QStringList folders;
    for (const QString& path : paths)
        if (!path.trimmed().isEmpty() && !folders.contains(QFileInfo(path.trimmed()).absolutePath()))
            folders << QFileInfo(path.trimmed()).absolutePath();
    QStringList files;
    for (const QString& folder : folders)
        files += WholeFile::interrupted(folder);
    // The files of all folders go into one message, one to a line; with none found nothing is
    // shown.
    if (!files.isEmpty())
        GlobalMessage().FarMsgBox(MsgInterrupted + u"\r\n"_s + files.join(u"\r\n"_s), PubMessageClass::IconExclamation);
}

void frmDiskette::showHelp()
{
    // Inside the main window help opens through its menu entry. Standing alone, this window is its
    // own top level, the cast gives null, and help gets a window of its own.
    if (auto* main = qobject_cast<frmMain*>(window())) {
        main->showMenuWindow(u"mnuHelp"_s);
        return;
    }
    auto* help = new frmHelp;
    // The help window has no parent to delete it, so it is freed when it is closed.
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->show();
}
