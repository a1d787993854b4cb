#include "ui/splashunit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWindow>

#include "ui/controls.h"
#include "ui/windowplacement.h"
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

void TSplash::completeDesign()
{
    qarn::applyDesign(this);
    // The liability sentence keeps its width and wraps into centred lines.
    ui->Label9->resize(liabilityWidth, ui->Label9->heightForWidth(liabilityWidth));
    qarn::keepClearOf(ui->Label3, ui->Image3);
}
