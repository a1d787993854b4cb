#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace qarn
{

// Where a window of outer size `size` goes when centred over `area` (the outer
// rectangle of its owner, or the screen): half the difference in size,
// truncated toward zero, and never a coordinate below 0.
[[nodiscard]] QPoint centredPlacement(const QRect& area, const QSize& size);

// The outer size `window` will have once shown. Before its first showing the
// window system has not framed it yet, so it is taken to get the same frame
// as `framedLike`, an already framed window of the same program.
[[nodiscard]] QSize expectedOuterSize(const QWidget& window, const QWidget& framedLike);

// The scale at which a window of outer size `size` lies wholly on `area`: 1
// where it fits, else the largest that fits, the same across and down so
// that it keeps its proportions.
[[nodiscard]] qreal fittingScale(const QSize& size, const QSize& area);

// Which part of the screen a window without a showing owner is centred on.
enum class ScreenArea {
    Whole,     // the whole screen
    Available, // the screen less the desktop's panels
};

// The part of `screen` a window can lie on in logical pixels, wholly on the
// screen's device pixels. Where the device pixel ratio does not divide the
// screen's size, its logical size is rounded up and the last logical pixel
// overhangs; the screen's own size does not tell, so at any ratio but 1 the
// last one is left out.
[[nodiscard]] QSize wholeLogicalSize(const QScreen& screen, ScreenArea screenArea);

// Every window of the program is centred once, at its first showing, and
// later showings find it where it was left. The rectangle it is centred over:
//   main window  its screen's available area;
//   splash       the whole screen: it comes up before the main window exists;
//   About,       its owner's outer rectangle, or the whole screen while the
//   handbook     owner is hidden.
// Call once, from the window's constructor.
void centreAtFirstShowing(QWidget* window, ScreenArea screenArea);

// Moves `right` to the right of `left` where they meet. The developer's name
// is set wider in our typeface than the space its form leaves before the logo
// beside it, and the name must stay readable.
void keepClearOf(const QWidget* left, QWidget* right);

} // namespace qarn
