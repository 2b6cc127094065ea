#pragma once

#include "platform/MessageService.h"

#include <QDialog>
#include <QPointF>

class QLabel;
class QPushButton;

// The window of the program's message box. It lays itself out around its text, answers by a click or by an
// answer key released anywhere in it, and moves when its text is dragged.
class frmMsgWin : public QDialog
{
    Q_OBJECT

public:
    // MsgButton(i), by their index in the array.
    enum Button { OkButton = 0, YesButton = 1, NoButton = 2, CancelButton = 3 };

    frmMsgWin(const MessageService::Message& message, const QString (&captions)[4], const QString& fontName,
              QWidget* parent = nullptr);

    MessageService::Answer answer() const { return m_answer; }
    QPushButton* MsgButton(int index) const { return m_buttons[index]; }
    QLabel* MsgLabel() const { return m_label; }
    QLabel* MsgImage() const { return m_image; }

    // Whether a box with these buttons can give this answer (1 OK, 2 Yes, 3 No, 4 Cancel); one without
    // buttons is answered by its keys alone.
    static bool Offers(MessageService::Buttons buttons, quint8 answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int ShowButtons(MessageService::Buttons buttons);
    void ArrangeMessageForm(int shown);
    void SetMessageIcon(MessageService::Icon icon);
    void answerWith(quint8 code);
    quint8 answerForKey(const QKeyEvent& key) const;

    MessageService::Message m_message;
    QPushButton* m_buttons[4] = {};
    QLabel* m_label = nullptr;
    QLabel* m_image = nullptr;
    MessageService::Answer m_answer = MessageService::Answer::None;
    // Where the last press on the text was, and where the window stood then; no press when x is -1.
    QPointF m_pressPointer{-1, -1};
    QPoint m_pressWindow;
};
