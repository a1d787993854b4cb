/*
 * Remembers a left press until the next release, which decides whether the two make a click.
 */
#include "ui/clickablelabel.h"

#include <QMouseEvent>

#include "ui/a11y/accessiblelink.h"

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
    qarn::enableAccessibleLinks();
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed meanwhile drops the click: left press, right press, left release
    // emits nothing.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
