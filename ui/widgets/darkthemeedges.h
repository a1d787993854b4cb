#pragma once

#include <QProxyStyle>

namespace qarn
{

// Under a dark desktop theme an edit box takes the theme's dark grey, and
// its frame, darker still, vanishes on the black pages. While the desktop's
// palette is dark (its window colour below half lightness), every edit box
// gets a one-pixel edge halfway between its background and its text; under a
// light theme the boxes look exactly as the platform style draws them.
class DarkThemeEdges final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    [[nodiscard]] static bool isDark(const QPalette& desktop);
    [[nodiscard]] static QColor edgeColour(const QPalette& palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

} // namespace qarn
