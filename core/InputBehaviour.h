#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QKeyEvent;
class QWidget;

enum class KeyFilter { Any, DigitsOnly, DigitsStrict };

struct InputRule
{
    KeyFilter keys = KeyFilter::Any;
    int codeWidth = 0; // above 0: the text is zero-filled to this width when the input is left
};

// What every text input of a window does: flat with its whole text selected while it has the focus, Enter and
// the arrows move the focus, typed text folded and filtered by the input's rule key by key, pasted text judged
// as a whole, codes zero-filled when left.
class InputBehaviour : public QObject
{
    Q_OBJECT

public:
    // Every QLineEdit under the window, with no key filter and no zero-fill until setRule says otherwise.
    static void install(QWidget& window);
    static InputBehaviour& of(QLineEdit& input);
    static void setRule(QLineEdit& input, InputRule rule) { of(input).m_rule = rule; }
    // Characters a paste may bring that typing does not: the slashes of a date as the box shows it.
    static void allowInPaste(QLineEdit& input, const QString& characters) { of(input).m_pastedAlso = characters; }

    // A paste goes in whole or not at all: Persian digits become ASCII and a number box drops the separators of
    // thousands, as a clerk expects; anything the box would otherwise change refuses it.
    enum class Refusal { None, Characters, TooLong };
    struct Paste
    {
        QString text; // what goes into the box
        Refusal refusal = Refusal::None;
    };
    static Paste judgePaste(const QString& pasted, KeyFilter keys, const QString& pastedAlso, int room);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputBehaviour(QLineEdit& input);
    bool keyPressed(QKeyEvent& key);
    bool full() const;
    void refuseFull();
    int filteredChar(int code) const;
    // Judges the text and says why it is refused; true when it may go in as the judged text says.
    bool admit(const QString& pasted, Paste& judged) const;
    void paste(const QString& pasted);
    void showContextMenu(const QPoint& globalPos);
    void judgeEdit(const QString& text);

    QLineEdit& m_input;
    InputRule m_rule;
    QString m_pastedAlso;
    QString m_previous; // the text before the latest change, for an edit that must be taken back
    QString m_current;
};
