// The memory long pastes leave in an edit box, with and without the bound
// on its undo history: each run pastes (Ctrl+A, Ctrl+V) the same long text
// over a box's whole text again and again and prints the resident memory as it goes.
//   bench-pastes [PASTES [CHARACTERS]]   (200 pastes of 70,000 characters)
// Each kind of box is measured in a process of its own, on Qt's offscreen
// platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <limits>

#include "ui/platform/freedmemory.h"
#include "ui/widgets/edithistorybound.h"

namespace
{

double residentMiB()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Ctrl and `key` as the user presses them.
void press(QLineEdit& edit, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &up);
    QApplication::processEvents();
}

int measure(bool bounded, int pastes, int characters)
{
    QLineEdit edit;
    edit.setMaxLength(std::numeric_limits<int>::max());
    if (bounded)
        new qarn::EditHistoryBound(edit);
    edit.show();
    QApplication::processEvents();
    QApplication::clipboard()->setText(QString(characters, QLatin1Char('7')));
    qarn::returnFreedMemory();
    const double start = residentMiB();
    std::printf("%-8s start %6.1f MiB", bounded ? "bounded" : "plain", start);
    for (int paste = 1; paste <= pastes; ++paste) {
        press(edit, Qt::Key_A);
        press(edit, Qt::Key_V);
        if (paste == 1 || paste == pastes / 2 || paste == pastes)
            std::printf(", after %d %6.1f MiB", paste, residentMiB());
    }
    const double end = residentMiB();
    std::printf(": %.2f MiB a paste\n", (end - start) / pastes);
    return edit.text().size() == characters ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool child =
        argc > 1 && (std::strcmp(argv[1], "plain") == 0 || std::strcmp(argv[1], "bounded") == 0);
    const int first = child ? 2 : 1;
    const int pastes = argc > first ? std::atoi(argv[first]) : 200;
    const int characters = argc > first + 1 ? std::atoi(argv[first + 1]) : 70000;
    QApplication app(argc, argv);
    if (child)
        return measure(std::strcmp(argv[1], "bounded") == 0, pastes, characters);

    std::printf("%d pastes of %d characters over the whole text of one box:\n", pastes, characters);
    std::fflush(stdout);
    int status = 0;
    for (const char* kind : {"plain", "bounded"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QApplication::applicationFilePath(),
                  {kind, QString::number(pastes), QString::number(characters)});
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            status = 1;
    }
    return status;
}
