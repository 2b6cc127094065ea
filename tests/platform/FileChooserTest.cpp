/*
 * Opens the real file dialog through DialogFileChooser and inspects it from inside while the call
 * is still blocked. A repeating timer is started before the modal call; its callback finds the
 * active dialog, records what it shows in locals of the test and closes it, which lets the call
 * return. The expectations therefore run only after the dialog has gone. Two of the tests share a
 * helper that flattens the detail view into text rows.
 */
#include "core/PersianInterface.h"
#include "platform/DialogFileChooser.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// What the chooser's detail view shows once it has read its folder: the header, then a row per entry.
QStringList detailRows(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(u"treeView"_s);
    // The folder is read in the background, so fewer than two entries means "not ready". The empty
    // list tells the timer callbacks to try again at the next tick.
    if (!view || view->model()->rowCount(view->rootIndex()) < 2)
        return {};
    QAbstractItemModel* model = view->model();
    QStringList header;
    for (int column = 0; column < 4; ++column)
        header << model->headerData(column, Qt::Horizontal).toString();
    QStringList rows{header.join(u'|')};
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << model->index(row, column, view->rootIndex()).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}
} // namespace

TEST(DialogFileChooser, DetailColumnsReadInPersianWithThePersianCalendar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"archive"_s));
    QFile file(dir.filePath(u"DSKKAR00.DBF"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2050 bytes is just over two units of 1024, so the expected text of 3 shows that sizes round
    // up.
    file.write(QByteArray(2050, 'x'));
    // The bytes must reach the disk before the time is set; a later write on closing would replace
    // the modification time with the present one.
    ASSERT_TRUE(file.flush());
    // 20 March 2024 is the first day of 1403 in the Persian calendar, hence 1403/01/01 below.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 20), QTime(10, 5)), QFileDevice::FileModificationTime));
    file.close();

    QStringList shown;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = detailRows(*dialog);
        // At 20 ms a tick this gives up after about four seconds. Rejecting the dialog then ends
        // the blocked call, and the size check fails instead of the test hanging.
        if (!shown.isEmpty() || ++tries > 200)
            dialog->reject();
    });
    poll.start(20);
    DialogFileChooser().openFile(nullptr, {u"انتخاب فايل"_s, {}, dir.path()});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], u"نام|اندازه|نوع|تاريخ تغيير"_s);
    // The sort order of folder and file is not part of the test, so either may come first.
    const QString folder = shown[1].startsWith(u"archive"_s) ? shown[1] : shown[2];
    const QString dbf = shown[1].startsWith(u"archive"_s) ? shown[2] : shown[1];
    // The folder has an empty size cell. Its date is left out because it is the moment the test
    // ran.
    EXPECT_TRUE(folder.startsWith(u"archive||پوشه|"_s)) << folder.toStdString();
    EXPECT_EQ(dbf, u"DSKKAR00.DBF|3 كيلوبايت|فايل DBF|1403/01/01 10:05"_s);
}

// Every size, kind and date stands whole in its column, in the Persian dialog a clerk gets.
TEST(DialogFileChooser, ColumnsHoldTheirWholeTexts)
{
    UsePersianInterface();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"archive"_s));
    QFile file(dir.filePath(u"DSKKAR00.DBF"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2050, 'x'));
    file.close();
    QStringList cut;
    bool seen = false;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || (detailRows(*dialog).isEmpty() && ++tries < 200))
            return;
        // Stopped before events are processed below, or the timer could fire again and enter this
        // callback a second time.
        poll.stop();
        // As small as a clerk may make it: the name gives up its room first.
        dialog->resize(700, 450);
        // Lets the layout and the header take up the new size before the columns are measured.
        QCoreApplication::processEvents();
        auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
        // A column needs its widest text and the style's margins around it, as its delegate measures them.
        for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
            seen = seen || !view->model()->index(row, 3, view->rootIndex()).data().toString().isEmpty();
        for (int column = 1; view && column < 4; ++column) {
            // The cast reaches sizeHintForColumn, which is public in QAbstractItemView but
            // protected in QTreeView.
            if (view->header()->sectionSize(column) < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                cut << view->model()->headerData(column, Qt::Horizontal).toString();
        }
        const QString folder = QStringLiteral(VELMORA_SHOTS_DIR);
        QDir().mkpath(folder);
        dialog->grab().save(folder + u"/file-chooser.png"_s);
        dialog->reject();
    });
    poll.start(20);
    DialogFileChooser().saveFile(nullptr, {u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s,
                                           u"Text (*.txt);;DataBase (*.dbf)"_s, dir.filePath(u"DSKKAR00.DBF"_s)});
    EXPECT_TRUE(seen);
    EXPECT_EQ(cut, QStringList{});
}

TEST(DialogFileChooser, OpensOnTheChosenFilterAndCompletesATypedName)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"jobs.dbf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString filter;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        filter = dialog->selectedNameFilter();
        // The name goes in without its suffix, so jobs.dbf can only come back if the default
        // suffix is added.
        dialog->selectFile(u"jobs"_s);
        // QFileDialog keeps accept protected. Called through QDialog it is still virtual, so the
        // file dialog's own checks run.
        static_cast<QDialog*>(dialog)->accept();
    });
    poll.start(20);
    FileChooser::Request request{u"انتخاب فايل"_s, u"Text (*.txt);;DataBase (*.dbf)"_s, dir.path()};
    // This is the second filter in the list, so a dialog that merely opened on the first would
    // fail.
    request.selectedFilter = u"DataBase (*.dbf)"_s;
    request.defaultSuffix = u"dbf"_s;
    const QString chosen = DialogFileChooser().openFile(nullptr, request);
    EXPECT_EQ(filter, u"DataBase (*.dbf)"_s);
    EXPECT_EQ(QFileInfo(chosen).fileName(), u"jobs.dbf"_s);
}
