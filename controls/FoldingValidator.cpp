/*
 * Hands the text to FoldTypedText and accepts every result, so typing is never refused.
 */
#include "controls/FoldingValidator.h"

#include "core/FormHelpers.h"

QValidator::State FoldingValidator::validate(QString& input, int&) const
{
    input = FoldTypedText(input);
    return Acceptable;
}
