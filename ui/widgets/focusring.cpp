#include "ui/widgets/focusring.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include "ui/widgets/screenonly.h"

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

FocusFrame::FocusFrame(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Never on paper, as the rings of the edit boxes and buttons.
    markScreenOnly(this);
    hide();
}

void FocusFrame::follow(QWidget* target)
{
    target->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    const auto* target = static_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        ring(target);
        break;
    case QEvent::FocusOut:
        hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A new result resizes its label.
        if (target->hasFocus())
            ring(target);
        break;
    default:
        break;
    }
    return false;
}

void FocusFrame::ring(const QWidget* target)
{
    // Outside the label, so its text stays as clear as without the ring.
    const int margin = FocusRingStyle::ringWidth + 1;
    setGeometry(target->geometry().adjusted(-margin, -margin, margin, margin));
    raise();
    show();
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_HasFocus;
    drawRing(option, &painter);
}

void showFocusRings(QWidget* root, QStyle* style)
{
    for (QPushButton* button : root->findChildren<QPushButton*>())
        button->setStyle(style);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        edit->setStyle(style);
}

} // namespace qarn
