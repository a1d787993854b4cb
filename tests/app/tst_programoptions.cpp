#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The desktop program's command line, run as a trader runs it from a
// terminal: answers that need no display, errors that name the option, and a
// plain line instead of a crash where there is no display.
class TestProgramOptions : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
};

namespace
{

constexpr int timeoutMs = 60000;

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program with no display of any kind unless `environment` names one.
Outcome run(const QStringList& arguments, const QStringList& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    // Qt warns on a missing runtime folder; the program's own lines are checked.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QARNCALC_PROGRAM), arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

void TestProgramOptions::runs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a regular expression over all of standard output
    QTest::addColumn<QString>("err"); // the same over standard error

    const QString version = QStringLiteral("qarncalc " QARN_VERSION "\n");
    const QString usage = QStringLiteral("^Usage: qarncalc \\[OPTION\\]\\.\\.\\.\n(.*\n)*$");
    const QStringList offscreen{"QT_QPA_PLATFORM=offscreen"};
    const QString noDisplay =
        QStringLiteral("^qarncalc: cannot open a display \\(%1\\); run it in a graphical "
                       "session or under xvfb-run\n$");

    // Answered without a display and without Qt's platform.
    QTest::newRow("--help") << QStringList{"--help"} << QStringList{} << 0 << usage << "^$";
    QTest::newRow("-h") << QStringList{"-h"} << QStringList{} << 0 << usage << "^$";
    QTest::newRow("--version") << QStringList{"--version"} << QStringList{} << 0
                               << '^' + QRegularExpression::escape(version) + '$' << "^$";
    QTest::newRow("--version after a Qt option")
        << QStringList{"-style", "fusion", "--version"} << QStringList{} << 0
        << '^' + QRegularExpression::escape(version) + '$' << "^$";

    // Qt's own options are taken; anything else is a usage error of one line.
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << offscreen << 2 << "^$"
        << "^qarncalc: unknown option '--bogus' \\(see qarncalc --help\\)\n$";
    QTest::newRow("unknown option after Qt's")
        << QStringList{"-style", "fusion", "-x"} << offscreen << 2 << "^$"
        << "^qarncalc: unknown option '-x' \\(see qarncalc --help\\)\n$";
    QTest::newRow("argument")
        << QStringList{"License.rtf"} << offscreen << 2 << "^$"
        << "^qarncalc: unexpected argument 'License.rtf' \\(see qarncalc --help\\)\n$";
    QTest::newRow("-platform taken by Qt")
        << QStringList{"-platform", "offscreen", "--bogus"} << QStringList{} << 2 << "^$"
        << "^qarncalc: unknown option '--bogus' \\(see qarncalc --help\\)\n$";

    // No display: one line, status 1, instead of the platform's abort.
    QTest::newRow("no display") << QStringList{} << QStringList{} << 1 << "^$"
                                << noDisplay.arg(QStringLiteral("DISPLAY is not set"));
    QTest::newRow("display not there") << QStringList{} << QStringList{"DISPLAY=:65000"} << 1
                                       << "^$" << noDisplay.arg(QStringLiteral("DISPLAY=:65000"));
    QTest::newRow("-display not there")
        << QStringList{"-display", ":65000"} << QStringList{} << 1 << "^$"
        << noDisplay.arg(QStringLiteral("DISPLAY is not set"));
}

void TestProgramOptions::runs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Outcome outcome = run(arguments, environment);
    QCOMPARE(outcome.status, status);
    QVERIFY2(QRegularExpression(out).match(outcome.out).hasMatch(), qPrintable(outcome.out));
    QVERIFY2(QRegularExpression(err).match(outcome.err).hasMatch(), qPrintable(outcome.err));
}

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
