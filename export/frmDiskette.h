#pragma once

#include "core/HandedWindow.h"
#include "export/DisketteFiles.h"
#include "lists/ListWindows.h"

#include <QWidget>
#include <array>
#include <functional>

class ClsRunSql;
class QCheckBox;
class QGroupBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The export window: one monthly list, handed by its opener (Kar_Mon.ID), written as its pair of list files. It
// stays open after an export, so the clerk can write the list again.
class frmDiskette : public QWidget, public HandedView<ListHandOver>
{
    Q_OBJECT

public:
    static inline const QString& WindowName = DisketteWindow;

    explicit frmDiskette(QWidget* parent = nullptr);
    ~frmDiskette() override;

    void applyOpener() override;

    // The writer of the edition that runs: the same arguments and results as WriteDisketteFiles.
    using Writer = std::function<DisketteResult(ClsRunSql&, ListKey, bool, const DisketteTargets&, const QString&,
                                                const DisketteHook&)>;
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    std::array<QLabel*, 8> lblDsc{};
    std::array<QLineEdit*, 2> txtDiskette{};
    // Index 2 chooses the identity file's path.
    std::array<QPushButton*, 3> cmdPath{};
    QGroupBox* Frame3 = nullptr;
    std::array<QCheckBox*, 2> chkFormat{};
    QLabel* lblHelp = nullptr;
    QPushButton* cmdXml = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblXml = nullptr;
    QLineEdit* txtXml = nullptr;
    QPushButton* cmdOKxml = nullptr;
    QPushButton* cmdCnclXml = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowListHeader();
    void SetDialogDefaults();
    void chkFormat_Click(int Index);
    void cmdPath_Click(int Index);
    void choosePath(int Index);
    void cmdOK_Click();
    bool raiseCounter();
    void reportFailure(const DisketteResult& result);
    void showHelp();
    void tellInterrupted(const QStringList& paths);
    // The identity file shares the window's lower frame with the list files; one mode at a time is live.
    void showIdentityMode(bool identity);
    void chooseXmlPath();
    void cmdOKxml_Click();
    QString startFolder() const;
    ListKey listId() const { return subject().ID; }

    ClsRunSql* m_run;
    Writer m_writer;
    // The file chooser's settings, kept between its showings.
    QString m_dialogTitle;
    QString m_fileName;
    QString m_defaultExt;
    int m_filterIndex = 2;
    bool m_counterRaised = false;
};
