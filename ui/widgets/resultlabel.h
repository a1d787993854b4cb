#pragma once

// A result label shows a text and, when the text shows a number, carries
// that number beside it (its value and the shape of its text), so that
// whoever passes the result on, such as Copy Results to a spreadsheet,
// never reads the text back. The text is shown as plain text, whatever it
// holds. A label whose text was changed any other way carries no number.

#include <QString>

#include <optional>

#include "calc/numberfield.h"

class QLabel;

namespace qarn
{

// Shows `text` (sized to it, as setFittedText does) and keeps `number` beside it.
void showResult(QLabel* label, const QString& text, const std::optional<ShownNumber>& number);

// The number the label shows, as kept by showResult; none for "N/A", an
// empty label or a text set otherwise.
[[nodiscard]] std::optional<ShownNumber> shownNumber(const QLabel* label);

} // namespace qarn
