#pragma once

// A focus ring a keyboard user sees on the black pages: the focused push
// button or edit box gets a wide ring in the palette's highlight along its
// edge, however the focus came there (Tab, Enter, a click, a page switch).
// Unfocused controls look exactly as the platform style draws them.

#include <QProxyStyle>
#include <QWidget>

namespace qarn
{

class FocusRingStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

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

// The same ring round controls that draw none of their own (a grid's result
// labels, which take the keyboard only by Ctrl+G): a clear widget of its own
// above the control that has the keyboard, drawn just outside its edge and
// shown only while one of them has it. Mouse clicks pass through.
class FocusFrame final : public QWidget
{
public:
    // A child of `parent`, the controls' parent.
    explicit FocusFrame(QWidget* parent);

    // Rings `target` whenever it has the keyboard.
    void follow(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ring(const QWidget* target);
};

// Gives every push button and edit box under `root` the ring; `style` stays
// owned by the caller and must outlive them.
void showFocusRings(QWidget* root, QStyle* style);

} // namespace qarn
