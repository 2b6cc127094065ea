/*
 * Shows a loaded list report in a preview window with print, PDF and zoom actions. PrintList is
 * the way in: it loads the report, has a new window made and shown, and fits it to the main
 * window's area when it was opened from there. Preview, printing and PDF each ask document() for
 * the report, so they work from the same data.
 */
#include "earlier/frmprint.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/FormHelpers.h"
#include "core/ReportPdf.h"
#include "core/ShowHanded.h"
#include "core/WaitCursor.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "earlier/dsrList.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"چاپ"_s;
const QString ListCaption = u" چاپ ليست دستمزد/حقوق و مزاياي کارکنان"_s;
const QString NoPrinter = u".روي سيستم شما چاپگري تعريف نشده ،لطفا يك چاپگر دلخواه براي سيستمتان تعريف نمائيد"_s;
const QString PrintCaption = u"چاپ"_s;
const QString PdfCaption = u"PDF"_s;
const QString ZoomInCaption = u"بزرگ نمايي"_s;
const QString ZoomOutCaption = u"کوچک نمايي"_s;

// Null when the application context has no print service, so callers test it before use.
PrintService* printing()
{
    return AppContext::current().printing;
}
} // namespace

frmprint::frmprint(const ListReport& report, QWidget* parent)
    : QWidget(parent)
    , ReportData(report)
    , ReportObject(report)
{
    setObjectName(u"frmprint"_s);
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    // The window deletes itself on closing, so a pointer from PrintList is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    SetFormFont(*this);
    WaitCursor wait;

    auto* tools = new QToolBar(this);
    const auto add = [this, tools](const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = tools->addAction(text, this, slot);
        action->setShortcut(key);
        // Keys reach the window the clerk works in, not every report window at once.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut context counts from the widgets that hold the action. With the toolbar
        // alone as holder, the keys would be dead while the focus is in the preview.
        addAction(action);
        return action;
    };
    actPrint = add(PrintCaption, QKeySequence::Print, &frmprint::PrintReport);
    actPdf = add(PdfCaption, QKeySequence::Save, &frmprint::SavePdf);
    if (PrintService* service = printing())
        crvPrint = service->previewPane(this, document());
    // The service hands back a plain widget. The cast gives null for no widget or for another kind
    // of preview, and then the window goes without the zoom actions.
    auto* pane = qobject_cast<QPrintPreviewWidget*>(crvPrint);
    if (pane) {
        add(ZoomInCaption, QKeySequence::ZoomIn, [pane] { pane->zoomIn(); });
        add(ZoomOutCaption, QKeySequence::ZoomOut, [pane] { pane->zoomOut(); });
        pane->fitToWidth();
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    if (crvPrint)
        layout->addWidget(crvPrint, 1);
    // Focus given to the window passes on to the preview, which is its child, so the shortcuts
    // still apply.
    setFocusProxy(crvPrint);
}

void frmprint::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The clerk reads a page from its top, where the workshop's name stands.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop after the show event is done, so the scroll range is read then
        // and not in the middle of showing. The timer is tied to this window and is dropped if the
        // window goes first.
        if (auto* view = crvPrint ? crvPrint->findChild<QGraphicsView*>() : nullptr)
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
    });
}

PrintService::Report frmprint::document() const
{
    return ReportObject.document();
}

void frmprint::PrintReport()
{
    PrintService* service = printing();
    // Only the NoPrinter outcome brings a message; without a service the action does nothing.
    if (service && service->print(this, document()) == PrintService::PrintOutcome::NoPrinter)
        Messages().plain(NoPrinter, MessageService::Buttons::Ok, MessageService::Icon::Information);
}

void frmprint::SavePdf()
{
    SaveReportAsPdf(this, document());
}

frmprint* frmprint::PrintList(QWidget* opener, ListKey list)
{
    if (list.isNull())
        return nullptr;
    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    const ListReport report = dsrList::Load(run, list, QDate::currentDate(), QTime::currentTime());
    auto* main = opener ? qobject_cast<frmMain*>(opener->window()) : nullptr;
    // Every print is a window of its own, so each is shown under a name of its own.
    static quint64 printed = 0;
    // The report is borrowed by reference, so this must run before PrintList returns.
    const auto make = [&report, opener] {
        auto* made = new frmprint(report);
        made->setWindowTitle(ListCaption);
        made->resize(opener ? opener->window()->size() : QSize(1024, 700));
        return made;
    };
    // The counter goes up before it is used, so the names run frmprint1, frmprint2 and so on, and
    // a second print of the same list does not meet the first one's name.
    auto* window =
        qobject_cast<frmprint*>(ShowHandedWindow(opener, u"frmprint%1"_s.arg(++printed), make, [](QWidget& shown) {
            return qobject_cast<frmprint*>(&shown) != nullptr;
        }));
    // Without a main window behind the opener there is no area to fill, and the window is returned
    // as it was shown.
    if (!main || !window)
        return window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->setGeometry(main->mdiArea()->viewport()->rect());
    window->setFocus();
    return window;
}
