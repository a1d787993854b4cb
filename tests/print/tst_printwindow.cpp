#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "calc/failure.h"
#include "tests/print/pdfpage.h"
#include "ui/form.h"
#include "ui/platform/errorbox.h"
#include "ui/platform/printing.h"
#include "ui/platform/shell.h"
#include "ui/printscheme.h"

// File, Print in the main window, on the private print server whose default
// queue writes PDFs (or, with QARN_EXPECT_NO_PRINTER set, on a server with
// no default queue): what came out on paper, and the window afterwards.
class TestPrintWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everySchemeLabelIsOnTheWindowInItsDesignColour();
    void printsThePageShown_data();
    void printsThePageShown();
    void withoutDefaultPrinterTellsSoAndRestoresTheScheme();

private:
    void calculateEveryPage();
    void print();
    void verifyScreenScheme();
    [[nodiscard]] QImage printSchemePicture();

    struct Reporter final : qarn::ErrorReporter {
        void showError(const QString& message) override { messages.append(message); }
        QStringList messages;
    };
    struct NoShell final : qarn::Shell {
        void open(const QString&) override {}
    };

    Reporter m_errors;
    NoShell m_shell;
    std::unique_ptr<qarn::PagePrinter> m_printer;
    std::unique_ptr<TQarnCalcMain> m_window;
    QHash<QString, QColor> m_designColours;
    QHash<QString, QPalette> m_editPalettes;
};

namespace
{

// Inputs that every page calculates without a failure, in reading order.
const QList<QStringList> kPageInputs = {
    {"10", "12", "9", "100"},        // Plan
    {"100", "50", "48", "500", "2"}, // Size
    {"50", "40"},                    // PTU-L
    {"50", "40"},                    // PTU-S
    {"50", "40"},                    // PTD-L
    {"50", "40"},                    // PTD-S
    {"13", "10", "20", "100", "9"},  // Stop-L
    {"17", "20", "10", "100", "21"}, // Stop-S
};

QString nameOf(const char* base, int page)
{
    return QString::fromLatin1(base) + QString::number(page + 1);
}

bool isNearWhite(QRgb pixel)
{
    return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
}

bool isColoured(QRgb pixel)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low > 90;
}

} // namespace

void TestPrintWindow::init()
{
    m_errors.messages.clear();
    m_printer = qarn::makeSystemPrinter();
    qarn::MainWindowServices services{m_errors, m_shell, {}};
    services.printer = m_printer.get();
    m_window = std::make_unique<TQarnCalcMain>(services);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // The design colours, as the form gives them, before any print.
    m_designColours.clear();
    for (const qarn::SchemeLabel& entry : qarn::schemeLabels())
        if (auto* label = m_window->findChild<QLabel*>(QString::fromLatin1(entry.name)))
            m_designColours.insert(label->objectName(),
                                   label->palette().color(QPalette::WindowText));
    m_editPalettes.clear();
    for (QLineEdit* edit : m_window->findChildren<QLineEdit*>())
        m_editPalettes.insert(edit->objectName(), edit->palette());
}

void TestPrintWindow::cleanup()
{
    m_window.reset();
    m_printer.reset();
}

void TestPrintWindow::calculateEveryPage()
{
    for (int page = 0; page < 8; ++page) {
        const auto& info = qarn::allPages()[std::size_t(page)];
        for (std::size_t i = 0; i < info.fields.size(); ++i) {
            auto* field = m_window->findChild<QLineEdit*>(
                QString::fromUtf8(info.fields[i].data(), qsizetype(info.fields[i].size())));
            QVERIFY(field);
            field->setText(kPageInputs[page][qsizetype(i)]);
        }
        m_window->findChild<QPushButton*>(nameOf("Button", page))->click();
    }
    QCOMPARE(m_errors.messages, QStringList());
}

void TestPrintWindow::print()
{
    // File, Print is the menu action, given as the user gives it.
    auto* action = m_window->findChild<QAction*>(QStringLiteral("Print1"));
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
}

QImage TestPrintWindow::printSchemePicture()
{
    qarn::applyPrintScheme(m_window.get());
    const QImage picture = m_window->centralWidget()->grab().toImage();
    qarn::applyScreenScheme(m_window.get());
    return picture.convertToFormat(QImage::Format_RGB32);
}

void TestPrintWindow::verifyScreenScheme()
{
    for (int page = 0; page < 8; ++page) {
        auto* panel = m_window->findChild<QWidget*>(nameOf("Panel", page));
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(Qt::black));
    }
    for (auto it = m_designColours.cbegin(); it != m_designColours.cend(); ++it) {
        auto* label = m_window->findChild<QLabel*>(it.key());
        QCOMPARE(label->palette().color(QPalette::WindowText), it.value());
        QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::black));
    }
    for (QLineEdit* edit : m_window->findChildren<QLineEdit*>())
        QCOMPARE(edit->palette(), m_editPalettes.value(edit->objectName()));
}

void TestPrintWindow::everySchemeLabelIsOnTheWindowInItsDesignColour()
{
    if (qEnvironmentVariableIsSet("QARN_EXPECT_NO_PRINTER"))
        QSKIP("checked with the printing server");
    for (int page = 0; page < 8; ++page) {
        auto* panel = m_window->findChild<QWidget*>(qarn::schemePanels()[std::size_t(page)]);
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget()->objectName(), nameOf("TabSheet", page));
    }
    for (const qarn::SchemeLabel& entry : qarn::schemeLabels()) {
        const QString name = QString::fromLatin1(entry.name);
        QVERIFY2(m_designColours.contains(name), entry.name);
        QCOMPARE(m_designColours.value(name), QColor(entry.screenColour));
    }
    // Every label on a page panel is in the table.
    for (int page = 0; page < 8; ++page)
        for (QLabel* label :
             m_window->findChild<QWidget*>(nameOf("Panel", page))->findChildren<QLabel*>())
            if (label->pixmap().isNull()) // the logo is a picture, not a text
                QVERIFY2(m_designColours.contains(label->objectName()),
                         qPrintable(label->objectName()));
}

void TestPrintWindow::printsThePageShown_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < 8; ++page) {
        const auto caption = qarn::allPages()[std::size_t(page)].tabCaption;
        QTest::newRow(QByteArray(caption.data(), qsizetype(caption.size())).constData()) << page;
    }
}

void TestPrintWindow::printsThePageShown()
{
    if (qEnvironmentVariableIsSet("QARN_EXPECT_NO_PRINTER"))
        QSKIP("needs the default PDF queue");
    QFETCH(int, page);
    calculateEveryPage();
    auto* tabs = m_window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(page);
    QWidget* focus = QApplication::focusWidget();
    const QImage expected = printSchemePicture();
    const QStringList before = qarn::test::producedPdfs();

    print();

    QCOMPARE(m_errors.messages, QStringList());
    const QString pdf = qarn::test::waitForNewPdf(before);
    QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF, or more than one");
    QCOMPARE(qarn::test::pageCount(pdf), 1);
    const auto pictures = qarn::test::pictures(pdf);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(QSize(pictures[0].width, pictures[0].height), expected.size());
    const qreal dpi = m_window->logicalDpiX();
    QVERIFY(qAbs(pictures[0].ppiX - dpi) <= 1 && qAbs(pictures[0].ppiY - dpi) <= 1);

    // The page rendered at the screen's resolution holds the window's own
    // print-scheme picture at the top-left of the printable area.
    QPageLayout layout = QPrinter(QPrinterInfo::defaultPrinter()).pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QPoint origin(qRound(layout.minimumMargins().left() * dpi / 72),
                        qRound(layout.minimumMargins().top() * dpi / 72));
    const QImage printed =
        qarn::test::renderPicture(pdf, qRound(dpi), QRect(origin, expected.size()));
    QVERIFY2(qarn::test::meanDifference(printed, expected) < 1,
             qPrintable(QString::number(qarn::test::meanDifference(printed, expected))));

    // White panel: a spot of the panel that no control covers.
    auto* panel = m_window->findChild<QWidget*>(nameOf("Panel", page));
    const QWidget* client = m_window->centralWidget();
    QPoint bare(-1, -1);
    for (int y = 8; y < panel->height() - 8 && bare.x() < 0; y += 4)
        for (int x = 8; x < panel->width() - 8 && bare.x() < 0; x += 4)
            if (panel->childAt(x, y) == nullptr)
                bare = QPoint(x, y);
    QVERIFY(bare.x() >= 0);
    QVERIFY(isNearWhite(printed.pixel(panel->mapTo(client, bare))));

    // Black label texts, each caption legible: every label with a text prints
    // dark ink, nothing coloured, and matches the window's own picture.
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
            continue;
        const QRect area(label->mapTo(client, QPoint(0, 0)), label->size());
        const QImage ink = printed.copy(area);
        int darkest = 255;
        bool coloured = false;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x) {
                darkest = std::min(darkest, qGray(ink.pixel(x, y)));
                coloured = coloured || isColoured(ink.pixel(x, y));
            }
        QVERIFY2(darkest < 60 && !coloured, qPrintable(label->objectName()));
        QVERIFY2(qarn::test::meanDifference(ink, expected.copy(area)) < 2,
                 qPrintable(label->objectName()));
    }

    // The window as it was: same page, same focus, screen scheme everywhere.
    QCOMPARE(tabs->currentIndex(), page);
    QCOMPARE(QApplication::focusWidget(), focus);
    verifyScreenScheme();
}

void TestPrintWindow::withoutDefaultPrinterTellsSoAndRestoresTheScheme()
{
    if (!qEnvironmentVariableIsSet("QARN_EXPECT_NO_PRINTER"))
        QSKIP("needs a server without a default queue");
    calculateEveryPage();
    const QString result = m_window->findChild<QLabel*>(QStringLiteral("P1"))->text();

    print();
    QCOMPARE(m_errors.messages,
             QStringList{QStringLiteral("There is no default printer currently selected")});
    QCOMPARE(QString::fromStdString(qarn::withFullStop(m_errors.messages.first().toStdString())),
             QStringLiteral("There is no default printer currently selected."));
    verifyScreenScheme();
    QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("P1"))->text(), result);

    // And File, Print can be given again.
    print();
    QCOMPARE(m_errors.messages.size(), 2);
    verifyScreenScheme();
}

QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
