#include "ui/splashunit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "ui/widgets/controls.h"
#include "ui/widgets/windowplacement.h"
#include "ui_splashunit.h"

namespace
{

// How long the card may take to be mapped by the window system before it is
// painted regardless.
constexpr int exposeWaitMs = 1000;
constexpr int liabilityWidth = 417;

} // namespace

TSplash::TSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(new Ui::TSplash)
{
    ui->setupUi(this);
    qarn::centreAtFirstShowing(this, qarn::ScreenArea::Whole);
}

TSplash::~TSplash() = default;

void TSplash::showAndPaint()
{
    // The card's size and place come with its form; its fonts, pictures and
    // the sizes of its labels do not change them. The window goes to the
    // window system first and the rest is done while it is mapped; nothing is
    // painted until then, so the first paint shows the whole card.
    setUpdatesEnabled(false);
    fitScreen();
    show();
    raise();
    completeDesign();
    setUpdatesEnabled(true);
    QWindow* window = windowHandle();
    const QDeadlineTimer deadline(exposeWaitMs);
    while (window && !window->isExposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!window->isExposed())
            QThread::msleep(1);
    }
    repaint();
    // Hand the painted card to the window system now, not at the next loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplash::fitScreen()
{
    // A card taller or wider than the screen (a small screen, or a large
    // scale on a laptop's) is shown smaller as a whole.
    if (const QScreen* shownOn = screen())
        m_designScale =
            qarn::fittingScale(size(), qarn::wholeLogicalSize(*shownOn, qarn::ScreenArea::Whole));
    qarn::scaleLayout(this, m_designScale);
}

void TSplash::completeDesign()
{
    qarn::applyDesign(this, m_designScale);
    // The liability sentence keeps its width and wraps into centred lines.
    const int width = qRound(liabilityWidth * m_designScale);
    ui->Label9->resize(width, ui->Label9->heightForWidth(width));
    qarn::keepClearOf(ui->Label3, ui->Image3);
}
