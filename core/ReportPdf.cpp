/*
 * Asks for a path, has the printing service draw the report into a temporary file that
 * WholeFile::write supplies, and tells the user the outcome in a message box. The file chooser and
 * the printing service both come from AppContext.
 */
#include "core/ReportPdf.h"

#include "core/AppContext.h"
#include "core/PubMessageClass.h"
#include "core/WholeFile.h"
#include "platform/FileChooser.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
const QString PdfFilter = u"PDF (*.pdf)"_s;
const QString MsgWritten = u".گزارش در اين فايل نوشته شد"_s;
const QString MsgNotWritten = u".گزارش در اين فايل نوشته نشد"_s;
} // namespace

void SaveReportAsPdf(QWidget* parent, const PrintService::Report& report)
{
    FileChooser* files = AppContext::current().files;
    PrintService* printing = AppContext::current().printing;
    // Without either service the call ends silently, before a path is asked for.
    if (!files || !printing)
        return;
    const QString path = files->saveFile(parent, {report.title, PdfFilter, report.title + u".pdf"_s});
    if (path.isEmpty())
        return;
    // The PDF printer keeps no error of its own: the system's is told only where the writer's own call failed.
    const WholeFile::Result result = WholeFile::write({path, {}, [&](const QString& temporary) {
                                                           const bool drawn = printing->pdf(temporary, report);
                                                           errno = 0;
                                                           return drawn;
                                                       }});
    if (result.written()) {
        GlobalMessage().FarMsgBox(MsgWritten + u"\r\n"_s + path, PubMessageClass::BtnNotice);
        return;
    }
    // A zero error means there is no system reason to name, as after a failed drawing that cleared
    // errno, so the path alone stands under the message.
    const QString why = result.error == 0 ? path : WholeFile::whyNotWritten(path, result.error);
    GlobalMessage().FarMsgBox(MsgNotWritten + u"\r\n"_s + why, PubMessageClass::BtnOk);
}
