#include "ui/widgets/focusring.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace qarn
{

namespace
{

void drawRing(const QStyleOption& option, QPainter* painter)
{
    if (!option.state.testFlag(QStyle::State_HasFocus))
        return;
    painter->save();
    // The active group's highlight, in an inactive window too: the ring
    // still marks where typing goes on return.
    QPen pen(FocusRingStyle::ringColour(option.palette), FocusRingStyle::ringWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The pen straddles the path: inset by half its width, the whole ring
    // lies inside the control.
    const int half = FocusRingStyle::ringWidth / 2;
    painter->drawRect(QRectF(option.rect).adjusted(half, half, -half, -half));
    painter->restore();
}

} // namespace

QColor FocusRingStyle::ringColour(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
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
    for (QPushButton* button : root->findChildren<QPushButton*>())
        button->setStyle(style);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        edit->setStyle(style);
}

} // namespace qarn
