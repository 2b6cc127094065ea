#include "core/PubMessageClass.h"

#include "core/AppContext.h"
#include "core/frmMsgWin.h"
#include "platform/WidgetMessageService.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <limits>

using namespace Qt::StringLiterals;
using ButtonSet = MessageService::Buttons;
using Icon = MessageService::Icon;
using Reply = MessageService::Answer;

namespace {
constexpr int CaptionWidths[4] = {6, 4, 4, 7};

// OK, Yes, No, Cancel for Persian, English, German and French. The Persian captions mark no letter: no Persian
// keyboard types one with Alt, and the box's answer keys serve instead.
const QString Captions[4][4] = {
    {u"تاييد"_s, u"بله"_s, u"خير"_s, u"انصراف"_s},
    {u"&OK"_s, u"&Yes"_s, u"&No"_s, u"&Cancel"_s},
    {u"&OK"_s, u"&Ja"_s, u"&No"_s, u"&Cancel"_s},
    {u"&OK"_s, u"O&ui"_s, u"&Non"_s, u"&Cancel"_s},
};

// The box whose FarMsgBox is waiting: its window shows that box's captions.
PubMessageClass* g_asking = nullptr;

ButtonSet buttonsOf(int set)
{
    switch (set) {
    case 1: return ButtonSet::YesNo;
    case 2: return ButtonSet::YesNoCancel;
    case 3: return ButtonSet::None;
    default: return ButtonSet::Ok;
    }
}

Icon iconOf(int code)
{
    switch (code) {
    case PubMessageClass::IconStop: return Icon::Stop;
    case PubMessageClass::IconInformation: return Icon::Information;
    case PubMessageClass::IconExclamation: return Icon::Exclamation;
    case PubMessageClass::IconNone: return Icon::None;
    default: return Icon::Question; // 16, and the window's own picture for every other code
    }
}

quint8 codeOf(Reply reply)
{
    switch (reply) {
    case Reply::Ok: return PubMessageClass::AnsOk;
    case Reply::Yes: return PubMessageClass::AnsYes;
    case Reply::No: return PubMessageClass::AnsNo;
    case Reply::Cancel: return PubMessageClass::AnsCancel;
    default: return PubMessageClass::NoAnswer;
    }
}
} // namespace

void PubMessageClass::SetMessageLanguage(qint32 Language)
{
    if (Language < 0 || Language > 3)
        return;
    for (int i = 0; i < 4; ++i)
        m_captions[i] = Captions[Language][i].leftJustified(CaptionWidths[i], u' ');
}

quint8 PubMessageClass::FarMsgBox(const QString& Prompt, qint32 Buttons, qint32 Language)
{
    MsgLanguage = Language;
    SetMessageLanguage(Language);
    int set = Buttons % 4;
    const qint64 icon = qint64(Buttons) - set;
    int iconCode = int(icon);
    // A code that names no button set or no icon shows the plain OK box rather than nothing at all.
    if (set < 0 || icon < std::numeric_limits<qint16>::min() || icon > std::numeric_limits<qint16>::max()) {
        set = 0;
        iconCode = 0;
    }
    if (iconCode == PubMessageClass::IconNone)
        set = 0;

    MessageService::Message message;
    message.kind = MessageService::Kind::Program;
    message.text = Prompt;
    message.buttons = buttonsOf(set);
    message.icon = iconOf(iconCode);
    message.language = Language;
    quint8 answer = NoAnswer;
    {
        QScopedValueRollback asking(g_asking, this);
        answer = codeOf(Messages().show(message));
    }
    if (!frmMsgWin::Offers(message.buttons, answer))
        answer = NoAnswer;
    QCoreApplication::processEvents();
    if (answer != NoAnswer) {
        m_answer = answer;
        Q_EMIT AnswerOfMessage(answer);
    }
    return answer;
}

MessageService::Answer PubMessageClass::present(const MessageService::Message& message)
{
    frmMsgWin window(message, m_captions, MsgFont.isEmpty() ? u"Tahoma"_s : MsgFont);
    window.exec();
    return window.answer();
}

PubMessageClass& GlobalMessage()
{
    static PubMessageClass instance;
    return instance;
}

void InstallProgramBox(WidgetMessageService& service)
{
    service.setProgramBoxPresenter([](const MessageService::Message& message) {
        return (g_asking ? *g_asking : GlobalMessage()).present(message);
    });
}
