#pragma once

#include <QValidator>

// Folds typed and pasted text into the spelling the stored data uses, so a clerk on a Persian keyboard layout
// finds what is stored; the text box's own keys (F4, Enter, Esc) stay with its owner.
class FoldingValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
