/*
 * Works out where a window goes and what scale lets it fit. Centring at first showing hangs an
 * event filter on the window, so it must be asked for before the window is shown; the filter then
 * centres it over its visible owner, or else on the chosen area of its screen.
 */
#include "ui/widgets/windowplacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qarn
{

namespace
{

// Moves its window as the window's first Show event is handled, before the
// window system maps it, then goes.
class FirstShowingCentring final : public QObject
{
public:
    FirstShowingCentring(QWidget* window, ScreenArea screenArea)
        : QObject(window), m_window(window), m_screenArea(screenArea)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            // Removed first, so that later showings leave the window where the user put it.
            // Deletion is deferred because this object's own handler is still running.
            m_window->removeEventFilter(this);
            centre();
            deleteLater();
        }
        return false;
    }

private:
    void centre() const
    {
        const QWidget* owner =
            m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
        if (owner && owner->isVisible()) {
            m_window->move(
                centredPlacement(owner->frameGeometry(), expectedOuterSize(*m_window, *owner)));
            return;
        }
        const QScreen* screen = m_window->screen();
        if (!screen)
            return;
        const QRect area = m_screenArea == ScreenArea::Available ? screen->availableGeometry()
                                                                 : screen->geometry();
        m_window->move(centredPlacement(area, m_window->frameGeometry().size()));
    }

    QWidget* m_window;
    ScreenArea m_screenArea;
};

} // namespace

QSize expectedOuterSize(const QWidget& window, const QWidget& framedLike)
{
    // Before it is mapped, a window's own frame is not yet known, so another's is borrowed:
    // 800x600 inside an 816x639 frame adds 16x39.
    const QSize frame = framedLike.frameGeometry().size() - framedLike.geometry().size();
    return window.size() + frame;
}

QPoint centredPlacement(const QRect& area, const QSize& size)
{
    // Integer division truncates toward zero, as the placement rule asks.
    const int left = area.x() + (area.width() - size.width()) / 2;
    const int top = area.y() + (area.height() - size.height()) / 2;
    // In a 1920 wide area starting at 0, a window 800 wide goes to 560; one 2000 wide would get
    // -40 and is put at 0.
    return {std::max(left, 0), std::max(top, 0)};
}

qreal fittingScale(const QSize& size, const QSize& area)
{
    if (size.isEmpty() || area.isEmpty())
        return 1;
    const qreal across = qreal(area.width()) / size.width();
    const qreal down = qreal(area.height()) / size.height();
    // The 1 keeps a form from being enlarged. For 1000x800 in 800x700 the ratios are 0.8 and
    // 0.875, so 0.8 wins.
    return std::min({qreal(1), across, down});
}

QSize wholeLogicalSize(const QScreen& screen, ScreenArea screenArea)
{
    const QSize size = screenArea == ScreenArea::Available ? screen.availableGeometry().size()
                                                           : screen.geometry().size();
    if (qFuzzyCompare(screen.devicePixelRatio(), 1.0))
        return size;
    // A scaled screen's logical size can be rounded up, 1092.8 to 1093, so one pixel is given up
    // each way.
    return size - QSize(1, 1);
}

void centreAtFirstShowing(QWidget* window, ScreenArea screenArea)
{
    // The window owns the filter, which therefore goes with it even if never shown.
    new FirstShowingCentring(window, screenArea);
}

void keepClearOf(const QWidget* left, QWidget* right)
{
    constexpr int gap = 2;
    // QRect's right edge is its last pixel, hence the 1: a control at 10, 50 wide, ends at 59 and
    // gives 62.
    const int clear = left->geometry().right() + 1 + gap;
    if (right->x() < clear)
        right->move(clear, right->y());
}

} // namespace qarn
