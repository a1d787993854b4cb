#pragma once

// A focus ring a keyboard user sees on the black pages: the focused push
// button or edit box gets a wide ring of strong blue along its edge, however
// the focus came there (Tab, Enter, a click, a page switch). Unfocused
// controls look exactly as the platform style draws them.

#include <QProxyStyle>

class QWidget;

namespace qarn
{

class FocusRingStyle final : public QProxyStyle
{
public:
    // The ring's colour: it stands out from the white of an edit box, the
    // grey of a button and the black of the page alike.
    static const QColor ringColour;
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
