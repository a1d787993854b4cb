#include <QApplication>
#include <QtTest>

#include "ui/widgets/appicon.h"

// The window icon carries every drawn size, each at its own size, so that no
// title bar, taskbar or dock scales a small one up.
class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void everyDrawnSize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {QARN_ICON_SIZES})
            QTest::addRow("%d", size) << size;
    }

    void everyDrawnSize()
    {
        QFETCH(int, size);
        const QIcon icon = qarn::applicationIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        // A size asked for is the drawn picture, not a scaled neighbour.
        const QImage drawn(QStringLiteral(":/icons/qarncalc-%1.png").arg(size));
        QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_RGB32),
                 drawn.convertToFormat(QImage::Format_RGB32));
    }

    void noOtherSizes() { QCOMPARE(qarn::applicationIcon().availableSizes().size(), 7); }

    // A size between two drawn ones comes from the larger made smaller, and
    // one above the largest is the largest, never made larger.
    void otherSizes_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<int>("given");
        QTest::newRow("20") << 20 << 24 << 20;
        QTest::newRow("17") << 17 << 24 << 17;
        QTest::newRow("100") << 100 << 128 << 100;
        QTest::newRow("300") << 300 << 256 << 256;
        QTest::newRow("1") << 1 << 16 << 1;
    }

    void otherSizes()
    {
        QFETCH(int, asked);
        QFETCH(int, drawn);
        QFETCH(int, given);
        const QIcon icon = qarn::applicationIcon();
        QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(given, given));
        const QImage expected =
            QImage(QStringLiteral(":/icons/qarncalc-%1.png").arg(drawn))
                .scaled(given, given, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(icon.pixmap(asked, asked).toImage().convertToFormat(QImage::Format_RGB32),
                 expected);
    }

    // The disabled look is Qt's own, made from the drawn picture.
    void disabledLook()
    {
        const QIcon icon = qarn::applicationIcon();
        const QPixmap drawn(QStringLiteral(":/icons/qarncalc-32.png"));
        QCOMPARE(icon.pixmap(32, 32, QIcon::Disabled).toImage(),
                 QIcon(drawn).pixmap(32, 32, QIcon::Disabled).toImage());
    }
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
