#pragma once

#include <QObject>

class QLineEdit;
class QKeyEvent;
class QWidget;

enum class KeyFilter { Any, DigitsOnly, DigitsStrict };

struct InputRule
{
    KeyFilter keys = KeyFilter::Any;
    int codeWidth = 0;  // above 0: the text is zero-filled to this width when the input is left
};

// What every text input of a window does: flat with its whole text selected while it has the focus, Enter and
// the arrows move the focus, typed and pasted text folded (and filtered by the input's rule), codes zero-filled
// when left.
class InputBehaviour : public QObject
{
    Q_OBJECT

public:
    // Every QLineEdit under the window, with no key filter and no zero-fill until setRule says otherwise.
    static void install(QWidget& window);
    static InputBehaviour& of(QLineEdit& input);
    static void setRule(QLineEdit& input, InputRule rule) { of(input).m_rule = rule; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputBehaviour(QLineEdit& input);
    bool keyPressed(QKeyEvent& key);
    int filteredChar(int code) const;
    // The input's rule applied to each character, as if the text had been typed.
    QString filtered(const QString& text) const;
    void pasteFiltered();
    void refilterEdit();

    QLineEdit& m_input;
    InputRule m_rule;
};
