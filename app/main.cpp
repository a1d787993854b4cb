#include <QApplication>
#include <QLabel>

// Placeholder entry until the main window lands.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label("Selvo Qarn Stock Market Calculator");
    label.show();
    return app.exec();
}
