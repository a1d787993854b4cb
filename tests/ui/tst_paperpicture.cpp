/*
 * Checks the choice of pixel ratio for printing against a table of resolutions, then draws the
 * window's client area at ratios 1 to 3 and compares the logo in it, pixel by pixel, with the
 * picture made for that ratio. Both tests share one window, shown once at the start.
 */
#include <QColorSpace>
#include <QLabel>
#include <QTest>

#include "tests/support/windowfixture.h"
#include "ui/paper/paperpicture.h"
#include "ui/widgets/picture.h"

// The page on paper at the pixel ratio that fits the printer, with the page
// logo in the drawing made for that ratio rather than the screen's enlarged.
class TestPaperPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pixelRatio_data();
    void pixelRatio();
    void logoDrawnForTheRatio_data();
    void logoDrawnForTheRatio();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestPaperPicture::initTestCase()
{
    // Built once for all tests, which works because they only read from the window.
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
}

void TestPaperPicture::pixelRatio_data()
{
    QTest::addColumn<qreal>("printerDpi");
    QTest::addColumn<qreal>("logicalDpi");
    QTest::addColumn<qreal>("screenRatio");
    QTest::addColumn<qreal>("expected");

    // clang-format off
    QTest::newRow("usual printer")     << 300.0 << 96.0 << 1.0 << 3.0;
    // 600 / 96 is 6.25, yet 3 is expected: the ratio goes no higher for a finer printer.
    QTest::newRow("fine printer")      << 600.0 << 96.0 << 1.0 << 3.0;
    // 150 / 96 is about 1.56 and becomes the whole ratio 2.
    QTest::newRow("draft printer")     << 150.0 << 96.0 << 1.0 << 2.0;
    QTest::newRow("screen's own")      << 96.0  << 96.0 << 1.0 << 1.0;
    QTest::newRow("coarser than it")   << 72.0  << 96.0 << 1.0 << 1.0;
    QTest::newRow("exactly 2x")        << 192.0 << 96.0 << 1.0 << 2.0;
    // The printer alone would need 2, but the result does not fall below the screen's own ratio.
    QTest::newRow("screen finer")      << 150.0 << 96.0 << 3.0 << 3.0;
    QTest::newRow("1.5x screen")       << 300.0 << 96.0 << 1.5 << 3.0;
    // clang-format on
}

void TestPaperPicture::pixelRatio()
{
    QFETCH(qreal, printerDpi);
    QFETCH(qreal, logicalDpi);
    QFETCH(qreal, screenRatio);
    QFETCH(qreal, expected);
    QCOMPARE(qarn::paperPixelRatio(printerDpi, logicalDpi, screenRatio), expected);
}

void TestPaperPicture::logoDrawnForTheRatio_data()
{
    QTest::addColumn<int>("ratio");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
    QTest::newRow("3x") << 3;
}

void TestPaperPicture::logoDrawnForTheRatio()
{
    QFETCH(int, ratio);
    QWidget* client = m_fixture->window.centralWidget();
    auto* logo = m_fixture->find<QLabel>(QStringLiteral("Image1"));
    // Kept from before the drawing, to show afterwards that the label got its own picture back.
    const QPixmap onScreen = logo->pixmap();

    const qarn::PageImage page = qarn::paperPicture(client, ratio);
    QCOMPARE(page.image.size(), client->size() * ratio);
    // Pixels and resolution grow together, so the size on paper stays the same: 96 at ratio 3
    // becomes 288.
    QCOMPARE(page.logicalDpiX, client->logicalDpiX() * qreal(ratio));

    const QString path = QStringLiteral(":/pictures/pagelogo.png");
    QImage drawn = qarn::readPicture(qarn::drawnPicture(path, ratio));
    // The label's place is in window units and the image is in pixels: (10, 20) at ratio 3 is (30,
    // 60).
    const QPoint at = logo->mapTo(client, QPoint(0, 0)) * ratio;
    QImage printed = page.image.copy(QRect(at, drawn.size())).convertToFormat(drawn.format());
    // Pixels against pixels.
    drawn.setDevicePixelRatio(1);
    printed.setDevicePixelRatio(1);
    printed.setColorSpace(drawn.colorSpace());
    QCOMPARE(printed, drawn);
    // The screen keeps its own picture.
    QCOMPARE(logo->pixmap().toImage(), onScreen.toImage());
}

QTEST_MAIN(TestPaperPicture)
#include "tst_paperpicture.moc"
