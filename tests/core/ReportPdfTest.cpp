/*
 * Follows SaveReportAsPdf from the file choice to the message shown, with the file dialog, the
 * printing and the messages replaced by the recorders of TestContext. Each case sets the answers
 * of the first two, makes one call and then checks the suggested name, the message, the drawing
 * and the file on disk.
 */
#include "core/ReportPdf.h"
#include "tests/support/TestContext.h"

#include <QFile>

using namespace Qt::StringLiterals;

class ReportPdf : public TestContext
{};

// The clerk hears where the PDF went, or that it could not be written there and why; a cancelled choice says
// nothing. The PDF is drawn beside its path and put in place whole.
TEST_F(ReportPdf, SavingSaysWhereThePdfWasWrittenOrThatItWasNot)
{
    struct Case
    {
        const char* name;
        QString chosen;
        bool written;
        QStringList said;
        bool drawn;
    };
    const QString path = tempPath(u"گزارش ماهانه.pdf"_s);
    const QString missing = tempPath(u"gone/گزارش ماهانه.pdf"_s);
    const Case cases[] = {
        {"written", path, true, {u".گزارش در اين فايل نوشته شد\r\n"_s + path}, true},
        {"not written", path, false, {u".گزارش در اين فايل نوشته نشد\r\n"_s + path}, true},
        {"a missing folder",
         missing,
         true,
         {u".گزارش در اين فايل نوشته نشد\r\n.اين پوشه وجود ندارد\r\n"_s + tempPath(u"gone"_s)},
         false},
        {"the data folder",
         dataFolder() + u"/x.pdf"_s,
         true,
         {u".گزارش در اين فايل نوشته نشد\r\n"_s + dataFolder() + u"/x.pdf"_s},
         false},
        {"cancelled", QString(), true, {}, false},
    };
    PrintService::Report report;
    report.title = u"گزارش ماهانه"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printing.printed.clear();
        printing.answer = c.written;
        files.answer(c.chosen);
        SaveReportAsPdf(nullptr, report);
        // The suggested file name is the report's title with .pdf added.
        EXPECT_EQ(files.takeFolders(), QStringList{u"گزارش ماهانه.pdf"_s});
        EXPECT_EQ(messages.takeTexts(), c.said);
        ASSERT_EQ(printing.printed.size(), c.drawn ? 1 : 0);
        if (c.drawn) {
            // In both drawn cases the temporary's name is the chosen path followed by a dot and
            // more, and it must be gone afterwards, whether the writing worked or not.
            EXPECT_TRUE(printing.printed[0].path.startsWith(path + u'.')) << "not beside its path";
            EXPECT_FALSE(QFile::exists(printing.printed[0].path)) << "the temporary stayed";
        }
        EXPECT_EQ(QFile::exists(path), c.drawn && c.written);
        // The next case must not find the file of this one.
        QFile::remove(path);
    }
}
