#include <QApplication>
#include <QtTest>

#include "ui/appicon.h"

// The window icon carries every drawn size, each at its own size, so that no
// title bar, taskbar or dock scales a small one up.
class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void everyDrawnSize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256})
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
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
