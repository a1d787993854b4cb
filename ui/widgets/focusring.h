#pragma once

// A focus ring a keyboard user sees on the black pages: the focused push
// button or edit box gets a wide ring in the palette's highlight along its
// edge, however the focus came there (Tab, Enter, a click, a page switch).
// Unfocused controls look exactly as the platform style draws them.

#include <QProxyStyle>

class QWidget;

namespace qarn
{

class FocusRingStyle final : public QProxyStyle
{
public:

    // The ring's colour, the control's highlight (the application's unless
    // the form gives the control one): it stands out from the white of an
    // edit box, the grey of a button and the black of the page alike.
    [[nodiscard]] static QColor ringColour(const QPalette& palette);
    static constexpr int ringWidth = 2;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Gives every push button and edit box under `root` the ring; `style` stays
// owned by the caller and must outlive them.
void showFocusRings(QWidget* root, QStyle* style);

} // namespace qarn
