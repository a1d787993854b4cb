// Prints one small page on the default printer, the way File, Print does
// (through the print module), and says what came of it on standard output:
// "printed", or the error box's message. For the tests that run it as a
// program of its own: under a terminal, or ended by a signal.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "print/printing.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // A black frame around white, with a black square in its top-left
    // corner: where it lands shows the page's place and which way up it is.
    QImage page(406, 244, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    painter.fillRect(page.rect().adjusted(4, 4, -4, -4), Qt::white);
    painter.fillRect(QRect(4, 4, 40, 40), Qt::black);
    painter.end();
    const auto printer = qarn::makeSystemPrinter();
    const auto failure = printer->printPage(qarn::PageImage{page, 96, 96});
    std::printf("%s\n", failure ? qPrintable(qarn::printFailureMessage(*failure)) : "printed");
    return failure ? 1 : 0;
}
