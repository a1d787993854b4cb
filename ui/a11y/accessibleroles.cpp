/*
 * Chooses the accessibility interface for widgets and checkable menu items.
 * enableAccessibleRoles() installs interfaceFor() as a factory, which Qt asks when an object has
 * no interface yet; a null answer leaves the object to Qt's own. setAccessibleRole() stores a role
 * on the widget as a property, which the factory reads when it next builds that widget's
 * interface. A menu and its check items find each other through QAccessible's lookup, not by
 * holding pointers to each other's interfaces.
 */
#include "ui/a11y/accessibleroles.h"

#include "ui/a11y/accessiblelabel.h"
#include "ui/a11y/accessiblelineedit.h"
#include "ui/a11y/accessiblelink.h"
#include "ui/a11y/accessibletable.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

namespace qarn
{

namespace
{

// Written by setAccessibleRole() and read back by interfaceFor().
constexpr const char* roleProperty = "qarnAccessibleRole";

// A checkable item of a menu: checkable, checked or not, and a disabled item
// gives its status tip (why) as its description, which Qt 6.4's does not.
// Qt 6.4's AT-SPI bridge passes on only the checked state, so the item is a
// check box there: a reader then says "not checked" as well as "checked". A
// disabled item offers nothing to press.
class AccessibleCheckItem final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleCheckItem(QMenu* menu, QAction* item) : m_menu(menu), m_item(item) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Either pointer turns null when its object is deleted, so the methods that read the item
    // check this first.
    bool isValid() const override { return m_menu && m_item; }
    QObject* object() const override { return m_item; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_menu.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_menu->actionGeometry(m_item);
        // actionGeometry() is relative to the menu, while a reader works in screen coordinates.
        return {m_menu->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.invisible = !m_menu->isVisible() || !m_item->isVisible();
        state.disabled = !m_item->isEnabled();
        state.focusable = true;
        // An action never has the keyboard focus itself; the menu's highlighted item stands for
        // it.
        state.focused = m_menu->activeAction() == m_item;
        state.checkable = true;
        state.checked = m_item->isChecked();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            // The ampersand only marks the mnemonic: "&Mode" is read as "Mode".
            return QString(m_item->text()).remove(u'&');
        case QAccessible::Description:
            return m_item->statusTip();
        case QAccessible::Accelerator:
            return m_item->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Action
    QStringList actionNames() const override
    {
        if (!isValid() || !m_item->isEnabled())
            return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        // Checked again here, since the item may have been disabled or deleted after the reader
        // asked for the action names.
        if (name == pressAction() && isValid() && m_item->isEnabled())
            m_item->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // QPointer, because this interface does not own the menu or the item and may outlive them.
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_item;
};

// A menu of check items only (Mode): its items are ours, and Qt 6.4's menu
// finds only items that read as menu items among its children, so a reader
// took ours for stale ones. Its place in the tree is Qt's: under its item
// on the menu bar.
class AccessibleCheckMenu final : public QAccessibleWidget
{
public:
    explicit AccessibleCheckMenu(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> items = menu()->actions();
        if (index < 0 || index >= items.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(items[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The inverse of child(): an item's object() is its QAction, whose place in the menu is
        // the index. An interface for anything else casts to null, which is not in the list, and
        // gives -1.
        return child ? int(menu()->actions().indexOf(qobject_cast<QAction*>(child->object()))) : -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        return menu()->activeAction()
                   ? QAccessible::queryAccessibleInterface(menu()->activeAction())
                   : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // The menu's own action is what the bar holds, so its position there picks the bar's
        // child: the third menu is child 2. A menu on no bar falls through to Qt's answer.
        for (QObject* holder : menu()->menuAction()->associatedObjects())
            if (auto* bar = qobject_cast<QMenuBar*>(holder))
                if (QAccessibleInterface* barFace = QAccessible::queryAccessibleInterface(bar))
                    return barFace->child(int(bar->actions().indexOf(menu()->menuAction())));
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QString(menu()->title()).remove(u'&');
        return QAccessibleWidget::text(t);
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

// An empty menu must be ruled out apart, since all_of() is true for an empty list. One item that
// is not checkable leaves the whole menu to Qt's interface. The test is made when the interface is
// built, not again when items change.
bool holdsOnlyCheckItems(const QMenu* menu)
{
    const QList<QAction*> items = menu->actions();
    return !items.isEmpty() &&
           std::ranges::all_of(items, [](const QAction* item) { return item->isCheckable(); });
}

QAccessibleInterface* checkItemFor(QObject* object)
{
    auto* item = qobject_cast<QAction*>(object);
    if (!item || !item->isCheckable())
        return nullptr;
    // An action can be in several places; the first menu among them supplies the geometry and the
    // visibility. One that is in no menu is left to Qt.
    for (QObject* holder : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            return new AccessibleCheckItem(menu, item);
    return nullptr;
}

// The order of the tests decides which interface wins. Qt takes over the object returned and keeps
// it for later queries, so a choice made here lasts until that interface is deleted.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    // Actions are not widgets, so they must be handled before the widget test below turns them
    // away.
    if (className == QLatin1String("QAction"))
        return checkItemFor(object);
    if (QAccessibleInterface* link = linkInterfaceFor(className, object))
        return link;
    if (QAccessibleInterface* table = tableInterfaceFor(object))
        return table;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A stored role goes before the choices by class below, but after links and tables. Without
    // one the property is an invalid QVariant and the search goes on.
    if (const QVariant role = widget->property(roleProperty); role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // subclass matches here on a later call.
    if (className == QLatin1String("QLineEdit"))
        return new AccessibleLineEdit(static_cast<QLineEdit*>(widget));
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && holdsOnlyCheckItems(menu))
        return new AccessibleCheckMenu(menu);
    if (className == QLatin1String("QLabel"))
        return new AccessibleLabel(static_cast<QLabel*>(widget));
    return nullptr;
}

} // namespace

void enableAccessibleRoles()
{
    // The static's initializer runs on the first call only, so setAccessibleRole() can call this
    // each time.
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

// The factory and the property must both be in place before the old interface is dropped, as the
// next query builds the new one from them. Pointers to the widget's earlier interface are not
// valid after this call.
void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    enableAccessibleRoles();
    widget->setProperty(roleProperty, int(role));
    // Made on the first event about the widget, with Qt's role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace qarn
