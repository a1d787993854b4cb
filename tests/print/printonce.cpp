// Prints one small page on the default printer, the way File, Print does
// (through the print module), and says what came of it on standard output:
// "printed", or the error box's message. For the tests that run it as a
// program of its own: under a terminal, or ended by a signal.
#include <QApplication>
#include <QImage>

#include <cstdio>

#include "print/printing.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QImage page(40, 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    const auto printer = qarn::makeSystemPrinter();
    const auto failure = printer->printPage(qarn::PageImage{page, 96, 96});
    std::printf("%s\n", failure ? qPrintable(qarn::printFailureMessage(*failure)) : "printed");
    return failure ? 1 : 0;
}
