/*
 * Lets a screen reader see a clickable label as a link and press it, which emits the same signal
 * as the label's own click.
 */
#include "ui/a11y/accessiblelink.h"

#include <QAccessibleWidget>

#include "ui/widgets/clickablelabel.h"

namespace qarn
{

namespace
{

class AccessibleLink final : public QAccessibleWidget
{
public:
    explicit AccessibleLink(ClickableLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; otherwise the visible text is the name.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Actions with other names are ignored.
    void doAction(const QString& action) override
    {
        // Queued: the reader's request returns before a link opens anything.
        if (action == pressAction())
            QMetaObject::invokeMethod(label(), &ClickableLabel::clicked, Qt::QueuedConnection);
    }

private:
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
};

} // namespace

QAccessibleInterface* linkInterfaceFor(const QString& className, QObject* object)
{
    // Qt asks with the object's class name, then its base classes' names, so a match means the
    // cast holds.
    if (className == QLatin1String(ClickableLabel::staticMetaObject.className()))
        return new AccessibleLink(static_cast<ClickableLabel*>(object));
    return nullptr;
}

} // namespace qarn
