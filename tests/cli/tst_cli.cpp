#include <QtTest>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace
{

constexpr int timeoutMs = 60000;

struct Outcome {
    bool finished = false; // ended on its own, without a crash, within the timeout
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome runCli(const QStringList& arguments, const QByteArray& input = {},
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QARNCALC_CLI), arguments);
    Outcome outcome;
    if (!process.waitForStarted(timeoutMs))
        return outcome;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.finished = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

QByteArray withTabs(const QList<QByteArray>& parts)
{
    return parts.join('\t');
}

// What batch mode should answer for a line, worked out from single mode.
QByteArray singleAnswer(const QList<QByteArray>& parts)
{
    QStringList arguments;
    for (const QByteArray& part : parts)
        arguments << QString::fromUtf8(part);
    const Outcome single = runCli(arguments);
    if (!single.finished)
        return "single mode did not finish";
    QList<QByteArray> items = single.out.split('\n');
    items.removeLast(); // each line ends in a newline
    if (single.exitCode == 1)
        items << "error=" + single.err.chopped(1);
    else if (single.exitCode == 2)
        items = {"error=" + single.err.split('\n').first().mid(int(strlen("qarncalc-cli: ")))};
    return items.join('\t');
}

const QByteArray pageList = " (pages: plan size ptu-l ptu-s ptd-l ptd-s stop-l stop-s)";

// A text for the property test: good numbers, bad texts, empties, huge
// exponents, long digit runs and non-ASCII characters.
QByteArray randomText(QRandomGenerator& random)
{
    // clang-format off
    static const QList<QByteArray> odd = {
        "",      " ",      "+",         "-",             ".",                  "-.",        "1e",
        "1,5",   "1.2.3",  "abc",       "0",             "-0",                 "1e400",     "-1e400",
        "1e-400","2e4932", "9e99999",   "1E308",         " 25 ",               "2 5",       "0x10",
        "1e+5",  "--1",    "1e5.5",     "inf",           "nan",
        "\xc3\xa9", "\xef\xbc\x91", "\xe2\x82\xac" "5", "5\xc2\xa0", "\xd9\xa3"};
    // clang-format on
    switch (random.bounded(6)) {
    case 0:
        return odd[random.bounded(odd.size())];
    case 1:
        return QByteArray::number(random.bounded(-1000, 1000));
    case 2:
        return QByteArray::number(random.bounded(-100000, 100000) / 100.0, 'f', random.bounded(4));
    case 3:
        return QByteArray::number(random.generateDouble() * 1000, 'e', random.bounded(6))
            .replace("e+", "E");
    case 4:
        return QByteArray(random.bounded(1, 200), '0' + char(random.bounded(10)));
    default:
        return QByteArray::number(random.bounded(1, 60)) + (random.bounded(2) ? "." : "") +
               QByteArray::number(random.bounded(100));
    }
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void single_data();
    void single();
    void help();
    void batch_data();
    void batch();
    void badInputGetsAMessage_data();
    void badInputGetsAMessage();
    void decimalSeparatorFromLocale();
    void batchMatchesSingle();
};

void TestCli::single_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // for a usage error: its first line
    QTest::addColumn<int>("exitCode");

    QTest::newRow("plan")             << QStringList{"plan", "10", "12", "9", "100"}          << QByteArray("P1=2.00\nP2=200.00\nP3=100.00\n") << QByteArray() << 0;
    QTest::newRow("plan same side")   << QStringList{"plan", "10", "8", "9", "100"}           << QByteArray("P1=-2.00\nP2=200.00\nP3=100.00\n") << QByteArray() << 0;
    QTest::newRow("negative texts")   << QStringList{"plan", "-10", "-12", "-9", "-100"}      << QByteArray("P1=2.00\nP2=200.00\nP3=100.00\n") << QByteArray() << 0;
    QTest::newRow("page in any case") << QStringList{"PLAN", "50", "45", "52", "100"}         << QByteArray("P1=2.50\nP2=500.00\nP3=200.00\n") << QByteArray() << 0;
    QTest::newRow("size")             << QStringList{"size", "100", "50", "48", "500", "2"}   << QByteArray("S1=500\nS2=500\nS3=600\nS4=438\n") << QByteArray() << 0;
    QTest::newRow("ptu-s with N/A")   << QStringList{"Ptu-S", "10", "1"}
        << QByteArray("PTUS1=6.85\nPTUS2=5.50\nPTUS3=4.60\nPTUS4=5.50\nPTUS5=3.25\nPTUS6=1.45\nPTUS7=N/A\nPTUS8=1.45\nPTUS9=N/A\n") << QByteArray() << 0;
    QTest::newRow("ptd-l")            << QStringList{"ptd-l", "50", "40"}
        << QByteArray("PTDL1=45.00\nPTDL2=45.00\nPTDL3=43.50\nPTDL4=49.50\nPTDL5=47.50\nPTDL6=45.00\nPTDL7=53.00\nPTDL8=49.50\nPTDL9=53.00\n") << QByteArray() << 0;
    QTest::newRow("stop-l band 2")    << QStringList{"stop-l", "11.7", "10", "20", "100", "9"} << QByteArray("LblStopTS=10.30\n")  << QByteArray() << 0;
    QTest::newRow("stop-s band 8")    << QStringList{"STOP-S", "5", "20", "10", "100", "21"}   << QByteArray("LblStopSTS=0.00\n") << QByteArray() << 0;

    QTest::newRow("empty text")       << QStringList{"plan", "10", "", "9", "100"}      << QByteArray() << QByteArray("'' is not a valid floating point value.\n") << 1;
    QTest::newRow("text like option") << QStringList{"plan", "--help", "12", "9", "100"} << QByteArray() << QByteArray("'--help' is not a valid floating point value.\n") << 1;
    QTest::newRow("first bad quoted") << QStringList{"plan", "x1", "12", "y 2", "100"}  << QByteArray() << QByteArray("'x1' is not a valid floating point value.\n") << 1;
    QTest::newRow("nothing shown")    << QStringList{"plan", "0", "0", "0", "0"}        << QByteArray() << QByteArray("Invalid floating point operation.\n") << 1;
    QTest::newRow("fails part-way")   << QStringList{"size", "100", "50", "50", "500", "2"} << QByteArray("S1=500\n") << QByteArray("Floating point division by zero.\n") << 1;
    QTest::newRow("overflow at S4")   << QStringList{"size", "100", "50", "48", "500", "1E-306"} << QByteArray("S1=500\nS2=500\nS3=600\n") << QByteArray("Floating point overflow.\n") << 1;

    QTest::newRow("no arguments")     << QStringList{}                             << QByteArray() << QByteArray("qarncalc-cli: no page given") << 2;
    QTest::newRow("unknown page")     << QStringList{"plam", "1", "2", "3", "4"}   << QByteArray() << QByteArray("qarncalc-cli: unknown page 'plam'" + pageList) << 2;
    QTest::newRow("too few texts")    << QStringList{"plan", "1", "2", "3"}        << QByteArray() << QByteArray("qarncalc-cli: page plan takes 4 texts (PlanA PlanB PlanC PlanD), 3 given") << 2;
    QTest::newRow("too many texts")   << QStringList{"ptu-l", "1", "2", "3"}       << QByteArray() << QByteArray("qarncalc-cli: page ptu-l takes 2 texts (PTULongB PTULongC), 3 given") << 2;
    QTest::newRow("batch with texts") << QStringList{"--batch", "plan"}            << QByteArray() << QByteArray("qarncalc-cli: --batch takes no arguments; it reads lines from standard input") << 2;
    // clang-format on
}

void TestCli::single()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);

    const Outcome outcome = runCli(arguments);
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.out, out);
    if (exitCode == 2) {
        QCOMPARE(outcome.err.split('\n').first(), err);
        QVERIFY(outcome.err.contains("\nusage: qarncalc-cli PAGE TEXT..."));
    } else {
        QCOMPARE(outcome.err, err);
    }
    QCOMPARE(outcome.exitCode, exitCode);
}

void TestCli::help()
{
    const Outcome outcome = runCli({"--help"});
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.err.isEmpty());
    QVERIFY(outcome.out.contains("\n  plan    PlanA PlanB PlanC PlanD "));
    QVERIFY(outcome.out.contains("\n  stop-s  StopSLSE StopSEP StopSTP StopSPS StopSSL "));
    QVERIFY(outcome.out.contains("carriage return"));
}

void TestCli::batch_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("every page")
        << QByteArray("plan\t10\t12\t9\t100\nsize\t100\t50\t48\t500\t2\nptu-l\t50\t40\nptu-s\t10\t1\n"
                      "ptd-l\t10\t1\nptd-s\t10\t1\nstop-l\t14\t10\t20\t100\t9\nstop-s\t16\t20\t10\t100\t21\n")
        << QByteArray("P1=2.00\tP2=200.00\tP3=100.00\nS1=500\tS2=500\tS3=600\tS4=438\n"
                      "PTUL1=46.00\tPTUL2=45.00\tPTUL3=43.50\tPTUL4=49.50\tPTUL5=47.50\tPTUL6=45.00\tPTUL7=53.00\tPTUL8=49.50\tPTUL9=46.50\n"
                      "PTUS1=6.85\tPTUS2=5.50\tPTUS3=4.60\tPTUS4=5.50\tPTUS5=3.25\tPTUS6=1.45\tPTUS7=N/A\tPTUS8=1.45\tPTUS9=N/A\n"
                      "PTDL1=5.50\tPTDL2=5.50\tPTDL3=4.15\tPTDL4=9.55\tPTDL5=7.75\tPTDL6=5.50\tPTDL7=12.70\tPTDL8=9.55\tPTDL9=12.70\n"
                      "PTDS1=6.85\tPTDS2=5.50\tPTDS3=4.60\tPTDS4=5.50\tPTDS5=3.25\tPTDS6=1.45\tPTDS7=4.15\tPTDS8=1.45\tPTDS9=N/A\n"
                      "LblStopTS=11.84\nLblStopSTS=18.16\n");
    QTest::newRow("failures keep what was shown")
        << QByteArray("size\t100\t50\t50\t500\t2\nplan\t10\t12\t10\t100\nstop-l\t10\t10\t10\t100\t9\n")
        << QByteArray("S1=500\terror=Floating point division by zero.\nerror=Floating point division by zero.\n"
                      "error=Invalid floating point operation.\n");
    QTest::newRow("usage errors, batch goes on")
        << QByteArray("plan\t1\n\nplan\t10\t12\t9\t100\nnope\n-1\t2\t3\t4\t5\n")
        << QByteArray("error=page plan takes 4 texts (PlanA PlanB PlanC PlanD), 1 given\n"
                      "error=unknown page ''" + pageList + "\nP1=2.00\tP2=200.00\tP3=100.00\n"
                      "error=unknown page 'nope'" + pageList + "\nerror=unknown page '-1'" + pageList + "\n");
    QTest::newRow("empty texts kept")
        << QByteArray("plan\t\t12\t9\t100\nplan\t10\t12\t9\t\nplan\t10\t12\t9\t100\t\n")
        << QByteArray("error='' is not a valid floating point value.\nerror='' is not a valid floating point value.\n"
                      "error=page plan takes 4 texts (PlanA PlanB PlanC PlanD), 5 given\n");
    QTest::newRow("negative texts")
        << QByteArray("plan\t-10\t-12\t-9\t-100\n") << QByteArray("P1=2.00\tP2=200.00\tP3=100.00\n");
    QTest::newRow("last line without newline")
        << QByteArray("plan\t10\t11\t7\t100\nstop-s\t18.3\t20\t10\t100\t21")
        << QByteArray("P1=0.33\tP2=100.00\tP3=300.00\nLblStopSTS=19.70\n");
    QTest::newRow("carriage return is part of the text")
        << QByteArray("plan\t10\t12\t9\t100\r\n")
        << QByteArray("error='100\r' is not a valid floating point value.\n");
    QTest::newRow("control bytes in a page name")
        << QByteArray("pl\ran\t1\n") << QByteArray("error=unknown page 'pl\\x0dan'" + pageList + "\n");
    QTest::newRow("no input") << QByteArray() << QByteArray();
    // clang-format on
}

void TestCli::batch()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);

    const Outcome outcome = runCli({"--batch"}, input);
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.out, output);
    QVERIFY(outcome.err.isEmpty());
    QCOMPARE(outcome.exitCode, 0);
}

void TestCli::badInputGetsAMessage_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");

    QByteArray binary;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\t' && byte != '\n')
            binary += char(byte);
    }
    const QByteArray invalid = "' is not a valid floating point value.";
    const QByteArray longDigits(10000, '7');

    QTest::newRow("huge exponent")    << QByteArray("plan\t1e99999\t12\t9\t100") << "error='1e99999" + invalid;
    QTest::newRow("beyond extended")  << QByteArray("plan\t2e4932\t12\t9\t100")  << "error='2e4932" + invalid;
    QTest::newRow("beyond double")    << QByteArray("plan\t1e400\t12\t9\t100")   << QByteArray("error=Floating point overflow.");
    QTest::newRow("10,000 digits")    << "plan\t10\t12\t9\t" + longDigits         << "error='" + longDigits + invalid;
    QTest::newRow("10,000 decimals")  << "plan\t10\t12\t9\t0." + longDigits      << QByteArray("P1=2.00\tP2=1.56\tP3=0.78");
    QTest::newRow("10,000 zeros")     << "plan\t10\t12\t9\t" + QByteArray(10000, '0') << QByteArray("P1=2.00\tP2=0.00\tP3=0.00");
    QTest::newRow("non-ASCII bytes")  << QByteArray("plan\t\xff\xfe\xc3\t12\t9\t100") << "error='\xff\xfe\xc3" + invalid;
    QTest::newRow("binary text")      << "plan\t" + binary + "\t12\t9\t100"      << "error='" + binary + invalid;
    QTest::newRow("binary page name") << binary
        << "error=unknown page '\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x0b\\x0c\\x0d\\x0e\\x0f\\x10\\x11\\x12"
           "\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1a\\x1b\\x1c\\x1d\\x1e\\x1f !\"...'" + pageList;
    QTest::newRow("5,000 texts")      << "plan" + QByteArray("\t1").repeated(5000) << QByteArray("error=page plan takes 4 texts (PlanA PlanB PlanC PlanD), 5000 given");
    QTest::newRow("3 MB text")        << "plan\t" + QByteArray(3 << 20, '0') + "\t12\t9\t100" << QByteArray("P1=-1.33\tP2=1200.00\tP3=900.00");
    QTest::newRow("20 MB line")       << "plan\t" + QByteArray(20 << 20, '1') + "\t1\t1\t1" << QByteArray("error=line longer than 16777216 bytes");
    QTest::newRow("20 MB of tabs")    << "size" + QByteArray(20 << 20, '\t') << QByteArray("error=page size takes 5 texts (SizeA SizeB SizeC SizeD SizeE), 20971520 given");
    // clang-format on
}

void TestCli::badInputGetsAMessage()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);

    // The bad line between two good ones: one answer each, and the batch goes on.
    const QByteArray good = "ptu-l\t0\t10";
    const QByteArray goodAnswer = "PTUL1=4.00\tPTUL2=5.00\tPTUL3=6.50\tPTUL4=0.50\tPTUL5=2.50\t"
                                  "PTUL6=5.00\tPTUL7=-3.00\tPTUL8=0.50\tPTUL9=3.50";
    const Outcome outcome = runCli({"--batch"}, good + '\n' + line + '\n' + good);
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.exitCode, 0);
    const QList<QByteArray> answers = outcome.out.split('\n');
    QCOMPARE(answers.size(), 4);
    QCOMPARE(answers[0], goodAnswer);
    QCOMPARE(answers[1], answer);
    QCOMPARE(answers[2], goodAnswer);
}

void TestCli::decimalSeparatorFromLocale()
{
    // A comma locale compiled for this test only, found through LOCPATH.
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    if (!localedef.waitForFinished(timeoutMs) || localedef.exitStatus() != QProcess::NormalExit ||
        !QFileInfo(locales.filePath("de_DE.UTF-8")).isDir())
        QSKIP("cannot compile a German locale here");

    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    german.insert("LOCPATH", locales.path());
    german.insert("LC_ALL", "de_DE.UTF-8");

    const Outcome single = runCli({"plan", "10,25", "12,75", "9,5", "1000"}, {}, german);
    QVERIFY(single.finished);
    QCOMPARE(single.out, QByteArray("P1=3,33\nP2=2500,00\nP3=750,00\n"));
    QCOMPARE(single.exitCode, 0);

    const Outcome batch =
        runCli({"--batch"}, "stop-l\t11,7\t10\t20\t100\t9\nplan\t10.25\t12\t9\t1\n", german);
    QVERIFY(batch.finished);
    QCOMPARE(batch.out,
             QByteArray("LblStopTS=10,30\nerror='10.25' is not a valid floating point value.\n"));
}

void TestCli::batchMatchesSingle()
{
    constexpr int lineCount = 1000;
    QRandomGenerator random(20240611);
    QList<QList<QByteArray>> lines;
    const QList<QByteArray> pages = {"plan",  "size",   "ptu-l",  "ptu-s",  "ptd-l",
                                     "ptd-s", "stop-l", "stop-s", "Stop-L", "PTD-S"};
    const QList<int> fieldCounts = {4, 5, 2, 2, 2, 2, 5, 5, 5, 2};
    QByteArray input;
    for (int i = 0; i < lineCount; ++i) {
        const int page = random.bounded(pages.size());
        // Mostly the right count of texts, sometimes one too few or too many.
        const int count = fieldCounts[page] + (random.bounded(10) == 0 ? random.bounded(-1, 2) : 0);
        QList<QByteArray> parts{pages[page]};
        for (int k = 0; k < count; ++k)
            parts << randomText(random);
        input += withTabs(parts) + '\n';
        lines << parts;
    }

    const Outcome batch = runCli({"--batch"}, input);
    QVERIFY(batch.finished);
    QCOMPARE(batch.exitCode, 0);
    QList<QByteArray> answers = batch.out.split('\n');
    QCOMPARE(answers.size(), lineCount + 1);
    for (int i = 0; i < lineCount; ++i)
        QCOMPARE(answers[i], singleAnswer(lines[i]));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
