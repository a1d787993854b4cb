#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include "ui/platform/printing.h"
#include "ui/printscheme.h"

using qarn::PageImage;

class TestPrintLayer : public QObject
{
    Q_OBJECT

private slots:
    void printedSize_data();
    void printedSize();
    void secondPrintWhileHandingOverIsRefused();
    void guardIsReleasedAfterAFailure();
    void schemeTableNamesEveryLabelOnce();
    void schemesRecolourPanelsAndLabelsOnly();
};

void TestPrintLayer::printedSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("screenDpiX");
    QTest::addColumn<qreal>("screenDpiY");
    QTest::addColumn<qreal>("printerDpiX");
    QTest::addColumn<qreal>("printerDpiY");
    QTest::addColumn<QSize>("dots");

    // clang-format off
    QTest::newRow("design window, 1200 dpi") << QSize(406, 244) << 96.0  << 96.0  << 1200.0 << 1200.0 << QSize(5075, 3050);
    QTest::newRow("design window, 600 dpi")  << QSize(406, 244) << 96.0  << 96.0  << 600.0  << 600.0  << QSize(2538, 1525);
    QTest::newRow("design window, 300 dpi")  << QSize(406, 244) << 96.0  << 96.0  << 300.0  << 300.0  << QSize(1269, 763);
    QTest::newRow("120 dpi screen")          << QSize(406, 244) << 120.0 << 120.0 << 1200.0 << 1200.0 << QSize(4060, 2440);
    QTest::newRow("each direction its own")  << QSize(406, 244) << 96.0  << 72.0  << 600.0  << 300.0  << QSize(2538, 1017);
    QTest::newRow("resized window")          << QSize(640, 480) << 96.0  << 96.0  << 1200.0 << 1200.0 << QSize(8000, 6000);

    // Half a dot rounds up, just under half rounds down.
    QTest::newRow("half a dot")              << QSize(1, 1)     << 96.0  << 96.0  << 1200.0 << 1200.0 << QSize(13, 13);
    QTest::newRow("under half a dot")        << QSize(1, 1)     << 96.0  << 96.0  << 1199.0 << 1199.0 << QSize(12, 12);
    // clang-format on
}

void TestPrintLayer::printedSize()
{
    QFETCH(QSize, pixels);
    QFETCH(qreal, screenDpiX);
    QFETCH(qreal, screenDpiY);
    QFETCH(qreal, printerDpiX);
    QFETCH(qreal, printerDpiY);
    QFETCH(QSize, dots);
    QCOMPARE(qarn::printedSize(pixels, screenDpiX, screenDpiY, printerDpiX, printerDpiY), dots);
}

void TestPrintLayer::secondPrintWhileHandingOverIsRefused()
{
    auto inner = std::make_unique<qarn::RecordingPagePrinter>();
    auto* recorder = inner.get();
    qarn::OneJobAtATime printer(std::move(inner));

    std::optional<QString> secondAnswer;
    recorder->duringPrint = [&] { secondAnswer = printer.printPage(PageImage{}); };

    QCOMPARE(printer.printPage(PageImage{QImage(4, 4, QImage::Format_RGB32)}), std::nullopt);
    QCOMPARE(secondAnswer, std::optional<QString>(QStringLiteral("Printing in progress")));
    QCOMPARE(recorder->pages.size(), 1);
    QCOMPARE(recorder->pages.first().image.size(), QSize(4, 4));
}

void TestPrintLayer::guardIsReleasedAfterAFailure()
{
    auto inner = std::make_unique<qarn::RecordingPagePrinter>();
    auto* recorder = inner.get();
    qarn::OneJobAtATime printer(std::move(inner));

    recorder->failure = QStringLiteral("Printer selected is not valid");
    QCOMPARE(printer.printPage(PageImage{}), recorder->failure);
    recorder->failure.reset();
    QCOMPARE(printer.printPage(PageImage{}), std::nullopt);
    QCOMPARE(recorder->pages.size(), 2);
}

void TestPrintLayer::schemeTableNamesEveryLabelOnce()
{
    QSet<QString> names;
    for (const qarn::SchemeLabel& label : qarn::schemeLabels())
        names.insert(QString::fromLatin1(label.name));
    QCOMPARE(names.size(), 148);
    QCOMPARE(qarn::schemePanels().size(), std::size_t(8));
    // No label is drawn in the panel's own black on screen.
    for (const qarn::SchemeLabel& label : qarn::schemeLabels())
        QVERIFY2(label.screenColour != qarn::kScreenPanelColour, label.name);
}

void TestPrintLayer::schemesRecolourPanelsAndLabelsOnly()
{
    // A page in miniature: a panel with a table label, a label the table
    // does not name, and an edit box.
    QWidget root;
    auto* panel = new QFrame(&root);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* label = new QLabel(QStringLiteral("Equity"), panel);
    label->setObjectName(QStringLiteral("Label15"));
    auto* stranger = new QLabel(panel);
    stranger->setObjectName(QStringLiteral("Caption"));
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("SizeA"));
    const QColor strangerText = stranger->palette().color(QPalette::WindowText);
    const QPalette editPalette = edit->palette();

    qarn::applyPrintScheme(&root);
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(stranger->palette().color(QPalette::WindowText), strangerText);

    qarn::applyScreenScheme(&root);
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(label->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(edit->palette().color(QPalette::Base), editPalette.color(QPalette::Base));
    QCOMPARE(edit->palette().color(QPalette::Text), editPalette.color(QPalette::Text));
}

QTEST_MAIN(TestPrintLayer)
#include "tst_printlayer.moc"
