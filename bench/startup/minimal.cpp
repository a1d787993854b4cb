// The baseline of the start-up benchmark: a bare Qt Widgets program, one
// application object and one window shown, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(468, 451); // the splash's size, so both paint as much
    window.show();
    return app.exec();
}
