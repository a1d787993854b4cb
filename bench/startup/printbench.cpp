// The first print's cost over a later one: the first loads the print module
// (Qt Print Support, libcups and the print server's plugin) before it prints.
// Prints a window-sized page several times on the default printer of the
// print server that the environment names (CUPS_SERVER), e.g. one started
// with scripts/cups.sh.
//
// Usage: printbench [PRINTS]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "print/printing.h"

namespace
{

constexpr int defaultPrints = 5;
constexpr double firstUseTargetMs = 300;

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int prints = argc > 1 ? std::max(2, std::atoi(argv[1])) : defaultPrints;

    // A window-sized page painted, as File, Print paints it, once the
    // printer is known: in as many pixels a screen pixel as its resolution
    // shows (up to three), at the same size on paper.
    const auto paint = [](qreal printerDpi) {
        const int ratio = std::clamp(int(std::ceil(printerDpi / 96 - 1e-3)), 1, 3);
        QImage page(QSize(406, 244) * ratio, QImage::Format_RGB32);
        page.fill(Qt::white);
        return qarn::PageImage{page, 96.0 * ratio, 96.0 * ratio};
    };
    const auto printer = qarn::makeSystemPrinter();
    std::vector<double> ms;
    for (int i = 0; i < prints; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (const auto failure = printer->printPage(qarn::PageToPrint::Painter(paint))) {
            std::fprintf(stderr, "printbench: %s\n",
                         qPrintable(qarn::printFailureMessage(*failure)));
            return 2;
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::vector<double> later(ms.begin() + 1, ms.end());
    std::sort(later.begin(), later.end());
    const double median = later[later.size() / 2];
    std::printf("| first print | %.1f ms |\n| later print (median of %zu) | %.1f ms |\n"
                "| first use adds | %.1f ms (target %.0f ms: %s) |\n",
                ms.front(), later.size(), median, ms.front() - median, firstUseTargetMs,
                ms.front() - median <= firstUseTargetMs ? "yes" : "NO");
    return 0;
}
