#pragma once

// Lets the keyboard land on a menu's disabled items, so that a keyboard user
// sees their tooltip and a screen reader reads their description (why they
// are disabled). Qt 6.4 (Debian 12's) menus skip disabled items with the
// arrow keys unless the style allows them, so a reason given there was never
// seen or heard. Nothing else changes: the platform style draws a disabled
// item the same whether the keyboard is on it or not, and a click or Enter
// on it does nothing.

#include <QProxyStyle>

class QWidget;

namespace qarn
{

class ReachableDisabledItems final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

// Gives every menu under `window` the style; `style` stays owned by the
// caller and must outlive them.
void reachDisabledItems(QWidget* window, QStyle* style);

} // namespace qarn
