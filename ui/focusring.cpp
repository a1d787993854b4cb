/*
 * Paints the platform style's push buttons and line edits as usual, then lays a ring over those
 * whose option has the focus state. showFocusRings sets the style on the controls; from then on
 * Qt's painting reaches the two overrides, which share drawRing.
 */
#include "ui/focusring.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace qarn
{

const QColor FocusRingStyle::ringColour(0x00, 0x78, 0xd7);

namespace
{

void drawRing(const QStyleOption& option, QPainter* painter)
{
    if (!option.state.testFlag(QStyle::State_HasFocus))
        return;
    painter->save();
    QPen pen(FocusRingStyle::ringColour, FocusRingStyle::ringWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The pen straddles the path: inset by half its width, the whole ring
    // lies inside the control.
    const int half = FocusRingStyle::ringWidth / 2;
    // With ringWidth 2, half is 1: a control 100 wide gets a path from x 1 to 99, and the pen
    // covers 0 to 2 and 98 to 100.
    painter->drawRect(QRectF(option.rect).adjusted(half, half, -half, -half));
    painter->restore();
}

} // namespace

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    // The base draws first; its panel would otherwise cover the ring.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton)
        drawRing(*option, painter);
}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_PanelLineEdit)
        drawRing(*option, painter);
}

void showFocusRings(QWidget* root, QStyle* style)
{
    // Looked up once, at any depth: a control made later keeps its own style.
    for (QPushButton* button : root->findChildren<QPushButton*>())
        button->setStyle(style);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        edit->setStyle(style);
}

} // namespace qarn
