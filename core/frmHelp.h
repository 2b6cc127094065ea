#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The help window: the help page that ships with the program, in a browser that fills the window.
class frmHelp : public QWidget
{
    Q_OBJECT

public:
    explicit frmHelp(QWidget* parent = nullptr);

    static QUrl HelpPage();
    QTextBrowser* Brw1() const { return m_browser; }
    QSize sizeHint() const override;

private:
    QTextBrowser* m_browser = nullptr;
};
