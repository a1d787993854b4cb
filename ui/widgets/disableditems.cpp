/*
 * Answers one menu style hint itself, passes on the others, and sets a given style on a window's
 * menus.
 */
#include "ui/widgets/disableditems.h"

#include <QMenu>

namespace qarn
{

int ReachableDisabledItems::styleHint(StyleHint hint, const QStyleOption* option,
                                      const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void reachDisabledItems(QWidget* window, QStyle* style)
{
    // Only menus that exist now are found; one added later needs another call.
    for (QMenu* menu : window->findChildren<QMenu*>())
        menu->setStyle(style);
}

} // namespace qarn
