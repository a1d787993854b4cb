#pragma once

#include <QRgb>

#include <array>
#include <span>

class QWidget;

namespace qarn
{

// The two looks of the calculator pages. On screen each page is a black
// panel with coloured label texts; on paper the panels are white and every
// label text black, so that the page prints as dark text on white. Both are
// driven by one table of the labels with their design colours, so a label
// added to a page and to the table is recoloured with no further code.

// One label of a page and the colour its text has on screen.
struct SchemeLabel {
    const char* name;
    QRgb screenColour;
};

// The 148 labels of the eight pages, page by page from "Plan" to "Stop-S".
[[nodiscard]] std::span<const SchemeLabel> schemeLabels();

// The eight page panels, "Plan" to "Stop-S".
[[nodiscard]] std::span<const char* const> schemePanels();

inline constexpr QRgb kScreenPanelColour = qRgb(0, 0, 0);
inline constexpr QRgb kPrintPanelColour = qRgb(255, 255, 255);
inline constexpr QRgb kPrintLabelColour = qRgb(0, 0, 0);

// Recolour the panels and labels found by name below root; edit boxes,
// buttons, the tab row and the logos keep their own look.
void applyPrintScheme(QWidget* root);
void applyScreenScheme(QWidget* root);

} // namespace qarn
