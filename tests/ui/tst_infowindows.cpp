#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "tests/support/recordingreporter.h"
#include "tests/support/recordingshell.h"
#include "ui/about.h"
#include "ui/splashunit.h"
#include "ui/widgets/appicon.h"
#include "ui/widgets/links.h"
#include "ui/widgets/picture.h"
#include "ui/widgets/windowplacement.h"

namespace
{

// Runs `step` once the About box is up as the modal window, then closes it if
// the step did not. A check that fails inside the loop only ends the step,
// so the box is closed whatever happened and the caller fails at once.
int execAboutWith(TAboutBox& about, const std::function<void()>& step)
{
    QTimer::singleShot(0, &about, [&about, step] {
        if (QApplication::activeModalWidget() == &about && QTest::qWaitForWindowActive(&about))
            step();
        else
            QTest::qFail("the About box is not the active modal window", __FILE__, __LINE__);
        if (about.isVisible())
            about.done(-1);
    });
    return about.exec();
}

// Qt plugins of a kind now loaded into this process, by file name.
QStringList loadedPlugins(const QString& kind)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    const QString folder = QStringLiteral("/plugins/") + kind + QLatin1Char('/');
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        const qsizetype at = text.indexOf(folder);
        if (at >= 0 && !found.contains(text.mid(at)))
            found.append(text.mid(at));
    }
    return found;
}

// Calls `seen` at the first event of a type on a window or any control on it.
class FirstEvent final : public QObject
{
public:
    FirstEvent(QWidget& window, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        window.installEventFilter(this);
        for (QWidget* control : window.findChildren<QWidget*>())
            control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type && m_seen) {
            m_seen();
            m_seen = nullptr;
        }
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

private slots:
    // First, while nothing else has loaded any plugin.
    void splashAndIconLoadNoImagePlugins();
    void centredPlacement_data();
    void centredPlacement();
    void fittingScale_data();
    void fittingScale();
    void pictureForScreen_data();
    void pictureForScreen();

    void splashLooksAsDesigned();
    void splashFirstPaintShowsTheWholeCard();
    void splashPlacedOnceOnTheScreen();

    void aboutLinks_data();
    void aboutLinks();
    void aboutCloses_data();
    void aboutCloses();
    void aboutPlacedOverOwnerAtFirstShowingOnly();
};

void TestInfoWindows::splashAndIconLoadNoImagePlugins()
{
    // Our pictures and icons are PNGs, read by the PNG reader built into Qt.
    // Asking the image plugins which of them knows a file would load them
    // all, and the libraries behind them, on the way to the splash.
    TSplash splash;
    splash.showAndPaint();
    const QIcon icon = qarn::applicationIcon();
    for (const QSize& size : icon.availableSizes())
        QVERIFY(!icon.pixmap(size).isNull());
    QCOMPARE(loadedPlugins(QStringLiteral("imageformats")), QStringList());
    QCOMPARE(loadedPlugins(QStringLiteral("iconengines")), QStringList());
}

void TestInfoWindows::fittingScale_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<qreal>("expected");

    // clang-format off
    QTest::newRow("fits")                  << QSize(468, 451) << QSize(1280, 800) << 1.0;
    QTest::newRow("just fits")             << QSize(468, 451) << QSize(468, 451)  << 1.0;
    // The splash at 2x on 1280x800, at 3x on 1920x1080.
    QTest::newRow("too tall")              << QSize(468, 451) << QSize(640, 400)  << 400.0 / 451;
    QTest::newRow("smallest screen")       << QSize(468, 451) << QSize(640, 360)  << 360.0 / 451;
    QTest::newRow("too wide")              << QSize(416, 300) << QSize(400, 1000) << 400.0 / 416;
    QTest::newRow("both, height rules")    << QSize(500, 500) << QSize(400, 300)  << 300.0 / 500;
    QTest::newRow("no screen")             << QSize(468, 451) << QSize()          << 1.0;
    // clang-format on
}

void TestInfoWindows::fittingScale()
{
    QFETCH(QSize, size);
    QFETCH(QSize, area);
    QFETCH(qreal, expected);
    QCOMPARE(qarn::fittingScale(size, area), expected);
}

void TestInfoWindows::pictureForScreen_data()
{
    QTest::addColumn<qreal>("pixelRatio");
    QTest::addColumn<qreal>("designScale");
    QTest::addColumn<QString>("drawn");     // the file drawn for it
    QTest::addColumn<QSize>("deviceSize");  // the pixmap's pixels
    QTest::addColumn<bool>("exactDrawing"); // shown as drawn, not resampled

    const QString portrait = QStringLiteral(":/pictures/portrait");
    // clang-format off
    QTest::newRow("1x")               << 1.0  << 1.0 << portrait + ".png"    << QSize(145, 201) << true;
    QTest::newRow("2x")               << 2.0  << 1.0 << portrait + "@2x.png" << QSize(290, 402) << true;
    QTest::newRow("3x")               << 3.0  << 1.0 << portrait + "@3x.png" << QSize(435, 603) << true;
    QTest::newRow("1.25x from 2x")    << 1.25 << 1.0 << portrait + "@2x.png" << QSize(181, 251) << false;
    QTest::newRow("1.5x from 2x")     << 1.5  << 1.0 << portrait + "@2x.png" << QSize(218, 302) << false;
    QTest::newRow("4x from 3x")       << 4.0  << 1.0 << portrait + "@3x.png" << QSize(580, 804) << false;
    // A window shown smaller than designed, on 1x and 3x screens.
    QTest::newRow("1x, scaled down")  << 1.0  << 0.8 << portrait + ".png"    << QSize(116, 161) << false;
    QTest::newRow("3x, scaled down")  << 3.0  << 0.8 << portrait + "@3x.png" << QSize(348, 482) << false;
    QTest::newRow("2x, to exactly 1") << 2.0  << 0.5 << portrait + ".png"    << QSize(145, 201) << true;
    // clang-format on
}

void TestInfoWindows::pictureForScreen()
{
    QFETCH(qreal, pixelRatio);
    QFETCH(qreal, designScale);
    QFETCH(QString, drawn);
    QFETCH(QSize, deviceSize);
    QFETCH(bool, exactDrawing);

    const QPixmap picture =
        qarn::loadPicture(QStringLiteral(":/pictures/portrait.png"), pixelRatio, designScale);
    QCOMPARE(picture.size(), deviceSize);
    QCOMPARE(picture.devicePixelRatio(), pixelRatio);
    QImage drawing = qarn::readPicture(drawn);
    QVERIFY(!drawing.isNull());
    QImage shown = picture.toImage().convertToFormat(drawing.format());
    // Pixels against pixels.
    drawing.setDevicePixelRatio(1);
    shown.setDevicePixelRatio(1);
    if (exactDrawing)
        QCOMPARE(shown, drawing);
    else
        QCOMPARE(shown,
                 drawing.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TestInfoWindows::centredPlacement_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("splash on 1024x768")
        << QRect(0, 0, 1024, 768) << QSize(468, 451) << QPoint(278, 158);
    QTest::newRow("odd difference truncated")
        << QRect(0, 0, 1023, 767) << QSize(468, 451) << QPoint(277, 158);
    QTest::newRow("screen smaller than card")
        << QRect(0, 0, 400, 300) << QSize(468, 451) << QPoint(0, 0);

    // Over an owner: a negative half difference truncates toward zero.
    QTest::newRow("owner narrower")
        << QRect(309, 253, 406, 262) << QSize(416, 271) << QPoint(304, 249);
    QTest::newRow("owner off the left")
        << QRect(-200, 10, 414, 290) << QSize(424, 300) << QPoint(0, 5);
    QTest::newRow("owner off the top")
        << QRect(50, -40, 414, 290) << QSize(200, 100) << QPoint(157, 55);
}

void TestInfoWindows::centredPlacement()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(qarn::centredPlacement(area, size), expected);
}

void TestInfoWindows::splashLooksAsDesigned()
{
    TSplash splash;
    splash.showAndPaint();
    QCOMPARE(splash.size(), QSize(468, 451));
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::blue));
    QCOMPARE(splash.findChild<QWidget*>("Panel1")->geometry(), QRect(3, 3, 462, 445));

    // The title's first line keeps its trailing blank.
    QCOMPARE(splash.findChild<QLabel*>("Label4")->text(), QStringLiteral("Selvo's Personal "));

    // The liability sentence wraps into two lines within its 417 pixels.
    auto* liability = splash.findChild<QLabel*>("Label9");
    QCOMPARE(liability->width(), 417);
    const int line = liability->fontMetrics().lineSpacing();
    QVERIFY2(liability->height() > line && liability->height() < 3 * line,
             qPrintable(QString::number(liability->height())));

    // The portrait is larger than its control and is clipped, never scaled.
    auto* portrait = splash.findChild<QLabel*>("SelvoPic");
    QCOMPARE(portrait->size(), QSize(144, 194));
    QCOMPARE(portrait->pixmap().size(), QSize(145, 201));
    QVERIFY(!portrait->hasScaledContents());
    QCOMPARE(portrait->alignment(), Qt::AlignLeft | Qt::AlignTop);

    // The developer's name stays readable beside the logo drawn over it.
    QVERIFY(splash.findChild<QWidget*>("Image3")->x() >
            splash.findChild<QWidget*>("Label3")->geometry().right());
}

void TestInfoWindows::splashFirstPaintShowsTheWholeCard()
{
    // The card is mapped before its fonts, pictures and label sizes are
    // applied; nothing on it may be painted in between, or it would flash
    // with its labels at their design sizes and no pictures.
    TSplash splash;
    const auto design = [&splash] {
        QStringList controls;
        for (const QLabel* label : splash.findChildren<QLabel*>()) {
            const QRect at = label->geometry();
            controls.append(QStringLiteral("%1 %2,%3 %4x%5 %6px%7")
                                .arg(label->objectName())
                                .arg(at.x())
                                .arg(at.y())
                                .arg(at.width())
                                .arg(at.height())
                                .arg(label->font().pixelSize())
                                .arg(label->pixmap().isNull() ? "" : " picture"));
        }
        return controls;
    };
    QStringList atFirstPaint;
    FirstEvent firstPaint(splash, QEvent::Paint, [&] { atFirstPaint = design(); });
    splash.showAndPaint();
    QVERIFY(!atFirstPaint.isEmpty());
    QCOMPARE(atFirstPaint, design());
}

void TestInfoWindows::splashPlacedOnceOnTheScreen()
{
    // The offscreen screen is 800 x 800; the card has no frame.
    TSplash splash;
    splash.showAndPaint();
    QVERIFY(splash.isVisible());
    QCOMPARE(splash.pos(), QPoint(166, 174));

    // Shown again, it stays where it is.
    splash.move(5, 6);
    splash.close();
    QVERIFY(!splash.isVisible());
    splash.show();
    QCOMPARE(splash.pos(), QPoint(5, 6));
}

void TestInfoWindows::aboutLinks_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Qt::CursorShape>("cursor");
    // A web page or mail link that cannot be opened is reported; the licence
    // document, as the Disclaimer command, shows nothing.
    QTest::addColumn<bool>("reported");

    const QString developer = QString::fromLatin1(qarn::links::developerSite);
    const QPoint centre(-1, -1);
    QTest::newRow("Software by") << "Label1" << centre << developer << Qt::PointingHandCursor
                                 << true;
    QTest::newRow("developer's name")
        << "Label2" << centre << developer << Qt::PointingHandCursor << true;
    QTest::newRow("developer's logo")
        << "Image2" << centre << developer << Qt::PointingHandCursor << true;
    QTest::newRow("logo's empty margin")
        << "Image2" << QPoint(160, 44) << developer << Qt::PointingHandCursor << true;
    QTest::newRow("maker's web address")
        << "Label6" << centre << QString::fromLatin1(qarn::links::makerSite)
        << Qt::PointingHandCursor << true;
    QTest::newRow("maker's mail address")
        << "Label5" << centre << QString::fromLatin1(qarn::links::makerMail)
        << Qt::PointingHandCursor << true;
    QTest::newRow("License") << "Label3" << centre
                             << QString::fromLatin1(qarn::links::licenceDocument) << Qt::ArrowCursor
                             << false;
}

void TestInfoWindows::aboutLinks()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(QString, target);
    QFETCH(Qt::CursorShape, cursor);
    QFETCH(bool, reported);

    qarn::RecordingShell shell;
    qarn::RecordingReporter errors;
    TAboutBox about(shell, errors);
    auto* widget = about.findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->cursor().shape(), cursor);

    about.show();
    const QPoint point = at == QPoint(-1, -1) ? QPoint() : at;
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QCOMPARE(shell.opened, QStringList{target});
    QVERIFY(errors.messages.isEmpty());
    QVERIFY(about.isVisible());

    // Nothing on the desktop can open it.
    shell.fails = true;
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QCOMPARE(errors.messages,
             reported ? QStringList{qarn::cannotOpenMessage(target)} : QStringList{});
    QVERIFY(about.isVisible());
}

void TestInfoWindows::aboutCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clickOk");
    QTest::addColumn<int>("expected");

    QTest::newRow("Enter") << int(Qt::Key_Return) << false << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << int(QDialog::Accepted);
    QTest::newRow("click on OK") << 0 << true << int(QDialog::Accepted);
    QTest::newRow("close box") << 0 << false << int(QDialog::Rejected);
}

void TestInfoWindows::aboutCloses()
{
    QFETCH(int, key);
    QFETCH(bool, clickOk);
    QFETCH(int, expected);

    qarn::RecordingShell shell;
    qarn::RecordingReporter errors;
    TAboutBox about(shell, errors);
    auto* ok = about.findChild<QAbstractButton*>("OKButton");
    const int result = execAboutWith(about, [&] {
        QCOMPARE(about.focusWidget(), ok);
        // Esc never closes it, whatever comes next.
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(about.isVisible());
        if (key)
            QTest::keyClick(about.focusWidget(), Qt::Key(key));
        else if (clickOk)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            about.close();
    });
    QCOMPARE(result, expected);
    QVERIFY(!about.isVisible());
    QVERIFY(shell.opened.isEmpty());
}

void TestInfoWindows::aboutPlacedOverOwnerAtFirstShowingOnly()
{
    QWidget owner;
    owner.setGeometry(100, 120, 406, 262);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    qarn::RecordingShell shell;
    qarn::RecordingReporter errors;
    QPointer<TAboutBox> about = new TAboutBox(shell, errors, &owner);
    QCOMPARE(about->size(), QSize(416, 271));
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));

    // Offscreen frames add 2 pixels on every side: the owner's outer
    // rectangle is 98, 118, 410 x 266 and About's outer size 420 x 275. Half
    // the negative differences, truncated toward zero, are -5 and -4.
    execAboutWith(*about, [&] {
        QCOMPARE(about->pos(), QPoint(93, 114));
        about->move(7, 9);
    });

    // Shown again after the owner moved: where it was left, not re-centred.
    owner.move(300, 300);
    execAboutWith(*about, [&] { QCOMPARE(about->pos(), QPoint(7, 9)); });
}

QTEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
