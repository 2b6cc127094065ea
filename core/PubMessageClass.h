#pragma once

#include "platform/MessageService.h"

#include <QObject>
#include <QString>

class WidgetMessageService;

// The program's own message box: a right-to-left prompt with one of four button sets and an icon, answered
// by a click or an answer key. It is shown through the message service, so tests answer it like any other box.
class PubMessageClass : public QObject
{
    Q_OBJECT

public:
    enum AnswerCode : quint8 { NoAnswer = 0, AnsOk = 1, AnsYes = 2, AnsNo = 3, AnsCancel = 4 };
    // The button codes the windows pass: a button set, with the information icon for notices.
    enum ButtonCode : qint32 { BtnOk = 0, BtnYesNo = 1, BtnYesNoCancel = 2, BtnNotice = 8 };
    // The icon codes added to a button set; without an icon code the box shows the question mark.
    enum IconCode : qint32 {
        IconStop = 4,
        IconInformation = 8,
        IconQuestion = 16,
        IconExclamation = 32,
        IconNone = 64
    };

    QString MsgFont;
    qint32 MsgLanguage = 0;

    quint8 Answer() const { return m_answer; }
    void setAnswer(quint8 answer) { m_answer = answer; }

    // Buttons: a button set (0 OK, 1 Yes and No, 2 Yes, No and Cancel, 3 none) plus an icon code (IconNone shows
    // OK only). Returns the answer, or 0.
    quint8 FarMsgBox(const QString& Prompt, qint32 Buttons = 0, qint32 Language = 0);

    // Shows the window for a message of the program's kind, with this object's captions, and waits for it.
    MessageService::Answer present(const MessageService::Message& message);

Q_SIGNALS:
    void AnswerOfMessage(quint8 What);

private:
    void SetMessageLanguage(qint32 Language);

    quint8 m_answer = NoAnswer;
    QString m_captions[4]; // OK, Yes, No, Cancel, each filled with blanks to its field
};

PubMessageClass& GlobalMessage();

// Lets the real message service show the program's box in the window of the box that asks.
void InstallProgramBox(WidgetMessageService& service);
