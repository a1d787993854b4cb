// A reference for the start-up benchmark: a bare Qt main window holding the
// kinds of controls the calculator has (a menu bar, eight tab pages, each
// with captions, edit boxes and a button), with no pictures, no splash and no
// behaviour.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    auto* pages = new QTabWidget;
    for (int page = 1; page <= 8; ++page) {
        auto* controls = new QWidget;
        for (int row = 0; row < 5; ++row) {
            (new QLabel(QStringLiteral("Caption %1").arg(row), controls))->move(10, 10 + 30 * row);
            (new QLineEdit(controls))->move(120, 10 + 30 * row);
        }
        (new QPushButton(QStringLiteral("Calculate"), controls))->move(10, 170);
        pages->addTab(controls, QStringLiteral("Page %1").arg(page));
    }
    window.setCentralWidget(pages);
    window.resize(468, 451); // the splash's size, as the bare window has
    window.show();
    return app.exec();
}
