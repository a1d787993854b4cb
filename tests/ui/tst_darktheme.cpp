#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "tests/support/windowfixture.h"
#include "ui/widgets/darkthemeedges.h"

// The edit boxes on the black pages under the desktop's theme: a dark theme
// gives them a visible edge, a light one leaves them as the style draws them.
class TestDarkTheme : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void editBoxesShowOnTheBlackPages_data();
    void editBoxesShowOnTheBlackPages();
};

namespace
{

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

// An edit box as the platform style alone draws it, beside `edit` on its
// page, with the same size and text.
QImage asTheStyleDrawsIt(const QLineEdit& edit)
{
    QLineEdit plain(edit.parentWidget());
    plain.setGeometry(edit.geometry());
    plain.setText(edit.text());
    plain.show();
    return plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestDarkTheme::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestDarkTheme::editBoxesShowOnTheBlackPages_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void TestDarkTheme::editBoxesShowOnTheBlackPages()
{
    QFETCH(bool, dark);

    const QPalette desktop = dark ? darkPalette() : QApplication::style()->standardPalette();
    QApplication::setPalette(desktop);
    QCOMPARE(qarn::DarkThemeEdges::isDark(desktop), dark);
    WindowFixture fixture;
    QVERIFY(fixture.show());
    // Away from the keyboard's field, whose ring would cover the edge.
    auto* edit = fixture.find<QLineEdit>("PlanC");
    QVERIFY(!edit->hasFocus());
    const QImage drawn = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!dark) {
        QCOMPARE(drawn, asTheStyleDrawsIt(*edit));
        return;
    }
    const QColor edge = qarn::DarkThemeEdges::edgeColour(edit->palette());
    QVERIFY2(edge.lightness() >= 100, "the edge is too dark for a black page");
    const int w = drawn.width() - 1;
    const int h = drawn.height() - 1;
    for (const QPoint at : {QPoint(w / 2, 0), QPoint(w / 2, h), QPoint(0, h / 2), QPoint(w, h / 2)})
        QCOMPARE(drawn.pixelColor(at), edge);
}

QTEST_MAIN(TestDarkTheme)
#include "tst_darktheme.moc"
