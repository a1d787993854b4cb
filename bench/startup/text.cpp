// A reference for the start-up benchmark: the bare Qt window with one line of
// text on it, so that the fonts are read, matched and drawn and nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Selvo Qarn Stock Calculator"));
    window.resize(468, 451); // the splash's size, as the bare window has
    window.show();
    return app.exec();
}
