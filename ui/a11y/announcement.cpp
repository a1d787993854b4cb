#include "ui/a11y/announcement.h"

#include <QLabel>

#include "ui/a11y/accessibleroles.h"

namespace qarn
{

Announcement::Announcement(QWidget* parent) : QObject(parent), m_label(new QLabel(parent))
{
    // No text and no background: the label paints nothing.
    m_label->setGeometry(0, 0, 1, 1);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->hide();
    setAccessibleRole(m_label, QAccessible::Notification);
    m_hide.setSingleShot(true);
    m_hide.setInterval(shownMs);
    connect(&m_hide, &QTimer::timeout, m_label, &QWidget::hide);
}

void Announcement::say(const QString& text)
{
    // A reader speaks a notification as it becomes showing, with its name:
    // one still shown is hidden first, or the same words twice would be
    // said once.
    m_label->hide();
    m_label->setAccessibleName(text);
    m_label->show();
    m_hide.start();
}

QString Announcement::lastSaid() const
{
    return m_label->isVisible() ? m_label->accessibleName() : QString();
}

} // namespace qarn
