/*
 * Keeps a result's number in dynamic properties on the label itself, beside a copy of the text it
 * came with. Reading compares that copy with the label's current text, so a number left behind by
 * a later, different text is not returned.
 */
#include "ui/widgets/resultlabel.h"

#include <QLabel>
#include <QVariant>

#include "ui/widgets/controls.h"

namespace qarn
{

namespace
{

// The text the number belongs to, and the number.
constexpr const char* textProperty = "qarnResultText";
constexpr const char* valueProperty = "qarnResultValue";
constexpr const char* decimalsProperty = "qarnResultDecimals";
constexpr const char* exponentProperty = "qarnResultExponent";

} // namespace

void showResult(QLabel* label, const QString& text, const std::optional<ShownNumber>& number)
{
    label->setTextFormat(Qt::PlainText);
    setFittedText(label, text);
    // An invalid QVariant removes the property, so a label reused for a text without a number
    // drops the earlier one.
    label->setProperty(textProperty, number ? QVariant(text) : QVariant());
    label->setProperty(valueProperty, number ? QVariant(number->value) : QVariant());
    label->setProperty(decimalsProperty, number ? QVariant(number->shape.decimals) : QVariant());
    label->setProperty(exponentProperty, number ? QVariant(number->shape.exponent) : QVariant());
}

std::optional<ShownNumber> shownNumber(const QLabel* label)
{
    const QVariant text = label->property(textProperty);
    // A missing property reads as an empty string, which would match an empty label and yield 0;
    // hence the validity test first.
    if (!text.isValid() || text.toString() != label->text())
        return std::nullopt;
    return ShownNumber{
        label->property(valueProperty).toDouble(),
        {label->property(decimalsProperty).toInt(), label->property(exponentProperty).toBool()}};
}

} // namespace qarn
