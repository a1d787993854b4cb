/*
 * Computes window positions and sizes from Qt geometry; only keepClearOf moves a widget.
 */
#include "ui/windowplacement.h"

#include <QWidget>
#include <algorithm>

namespace qarn
{

QPoint centredPlacement(const QRect& area, const QSize& size)
{
    // Integer division truncates toward zero, as the placement rule asks.
    const int left = area.x() + (area.width() - size.width()) / 2;
    const int top = area.y() + (area.height() - size.height()) / 2;
    // A 400-wide window over a 300-wide area at x 0 gives -50, raised to 0.
    return {std::max(left, 0), std::max(top, 0)};
}

QSize expectedOuterSize(const QWidget& window, const QWidget& framedLike)
{
    const QSize frame = framedLike.frameGeometry().size() - framedLike.geometry().size();
    return window.size() + frame;
}

void keepClearOf(const QWidget* left, QWidget* right)
{
    constexpr int gap = 2;
    // QRect::right() is x + width - 1, hence the + 1; coordinates are parent-relative, so both
    // widgets need the same parent.
    const int clear = left->geometry().right() + 1 + gap;
    if (right->x() < clear)
        right->move(clear, right->y());
}

} // namespace qarn
