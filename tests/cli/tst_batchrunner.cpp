#include <QtTest>

#include <algorithm>
#include <cstring>
#include <string>

#include "cli/batchrunner.h"
#include "tests/support/pagesasseen.h"

namespace
{

// Runs `input` through a BatchRunner that reads at most `maxRead` bytes at a time.
struct BatchRun {
    bool ok = false;
    std::string output;
};

BatchRun runBatch(const QByteArray& input, std::size_t bufferSize, std::size_t maxLineBytes,
                  std::size_t maxRead)
{
    qarn::cli::BatchRunner runner(".", qarn::cli::LabelNames::Components, bufferSize, maxLineBytes);
    BatchRun run;
    qsizetype position = 0;
    run.ok = runner.run(
        [&](char* into, std::size_t capacity) {
            const std::size_t count =
                std::min({capacity, maxRead, std::size_t(input.size() - position)});
            std::memcpy(into, input.constData() + position, count);
            position += qsizetype(count);
            return count;
        },
        [&](std::string_view block) {
            run.output += block;
            return true;
        });
    return run;
}

// Lines that end at every kind of place: short and long, good and bad, a
// text longer than the small buffers, thousands of texts, CR, no final newline.
QByteArray mixedInput()
{
    QByteArray input = "plan\t10\t12\t9\t100\n\nsize\t100\t50\t50\t500\t2\n";
    input += "ptu-s\t10\t1\r\n";
    input += "stop-l\t" + QByteArray(3000, '0') + "11.7\t10\t20\t100\t9\n";
    input += "plan\t10\t12\t9\t" + QByteArray(700, '9') + "x\n";
    input += "plan" + QByteArray("\t1").repeated(3000) + "\n";
    input += QByteArray(900, 'p') + "\n";
    input += "ptd-s\t10\t1";
    return input;
}

} // namespace

class TestBatchRunner : public QObject
{
    Q_OBJECT

private slots:
    void answersDoNotDependOnBuffering_data();
    void answersDoNotDependOnBuffering();
    void linesAtTheLimit_data();
    void linesAtTheLimit();
    void linesBeyondTheLimit();
    void writeFailureStops();
};

void TestBatchRunner::answersDoNotDependOnBuffering_data()
{
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("maxRead");

    QTest::newRow("1-byte buffer, 1-byte reads") << 1 << 1;
    QTest::newRow("7-byte buffer, 3-byte reads") << 7 << 3;
    QTest::newRow("64-byte buffer, 1 GiB reads") << 64 << (1 << 30);
    QTest::newRow("4 KiB buffer, 17-byte reads") << 4096 << 17;
}

void TestBatchRunner::answersDoNotDependOnBuffering()
{
    QFETCH(int, bufferSize);
    QFETCH(int, maxRead);

    const QByteArray input = mixedInput();
    const BatchRun reference = runBatch(input, 1 << 20, 1 << 24, std::size_t(input.size()));
    QVERIFY(reference.ok);
    QCOMPARE(std::count(reference.output.begin(), reference.output.end(), '\n'),
             input.count('\n') + 1);
    QVERIFY(reference.output.starts_with("P1=2.00\tP2=200.00\tP3=100.00\nerror=unknown page ''"));

    const BatchRun run = runBatch(input, std::size_t(bufferSize), 1 << 24, std::size_t(maxRead));
    QVERIFY(run.ok);
    QCOMPARE(run.output, reference.output);
}

void TestBatchRunner::linesAtTheLimit_data()
{
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("maxLineBytes");
    QTest::addColumn<int>("maxRead");

    // clang-format off
    // Buffers below, at and above the limit, which the buffer grows to hold.
    QTest::newRow("limit 16, 1-byte buffer")           << 1 << 16 << 1;
    QTest::newRow("limit 16, buffer at the limit")     << 16 << 16 << 5;
    QTest::newRow("limit 16, buffer one past it")      << 17 << 16 << 100;
    QTest::newRow("limit 100, 16-byte buffer")         << 16 << 100 << 13;
    QTest::newRow("limit 100, 50-byte buffer")         << 50 << 100 << 1000;
    QTest::newRow("limit 100, buffer at the limit")    << 100 << 100 << 7;
    QTest::newRow("limit 100, buffer one past it")     << 101 << 100 << 1000;
    QTest::newRow("limit 100, 4 KiB buffer")           << 4096 << 100 << 4096;
    QTest::newRow("limit 16 MiB, 1 MiB buffer")        << (1 << 20) << 16777216 << (1 << 16);
    // clang-format on
}

void TestBatchRunner::linesAtTheLimit()
{
    QFETCH(int, bufferSize);
    QFETCH(int, maxLineBytes);
    QFETCH(int, maxRead);

    // A line of exactly the limit is answered, with or without its newline;
    // one byte more is not.
    const QByteArray head = "plan\t10\t12\t9\t";
    const QByteArray atLimit = head + QByteArray(maxLineBytes - head.size(), '0');
    const QByteArray answer = "P1=2.00\tP2=0.00\tP3=0.00\n";
    const QByteArray input = atLimit + '\n' + atLimit + "0\nplan\t10\t12\t9\t100\n" + atLimit;

    const BatchRun run =
        runBatch(input, std::size_t(bufferSize), std::size_t(maxLineBytes), std::size_t(maxRead));
    QVERIFY(run.ok);
    QCOMPARE(QByteArray::fromStdString(run.output),
             answer + "error=line longer than " + QByteArray::number(maxLineBytes) +
                 " bytes\nP1=2.00\tP2=200.00\tP3=100.00\n" + answer);
}

void TestBatchRunner::linesBeyondTheLimit()
{
    // With a 100-byte limit: a line of exactly 100 bytes is answered, one of
    // 101 is not, and the counting of texts goes on past the limit.
    const QByteArray fits = "plan\t10\t12\t9\t" + QByteArray(100 - 13, '0');
    const QByteArray tooLong = fits + '0';
    const QByteArray manyTexts = "size" + QByteArray("\t1").repeated(200);
    const QByteArray longName = QByteArray(300, 'q') + "\t1";
    const BatchRun run = runBatch(fits + '\n' + tooLong + '\n' + manyTexts + '\n' + longName +
                                      "\nplan\t10\t12\t9\t100",
                                  16, 100, 13);
    QVERIFY(run.ok);
    QCOMPARE(QByteArray::fromStdString(run.output),
             QByteArray("P1=2.00\tP2=0.00\tP3=0.00\n"
                        "error=line longer than 100 bytes\n"
                        "error=page size takes 5 texts (SizeA SizeB SizeC SizeD SizeE), 200 given\n"
                        "error=unknown page 'qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...' (pages: " +
                        pageNames() +
                        ")\n"
                        "P1=2.00\tP2=200.00\tP3=100.00\n"));
}

void TestBatchRunner::writeFailureStops()
{
    qarn::cli::BatchRunner runner(".");
    const QByteArray input = QByteArray("plan\t10\t12\t9\t100\n").repeated(100000);
    qsizetype position = 0;
    int writes = 0;
    const bool ok = runner.run(
        [&](char* into, std::size_t capacity) {
            const std::size_t count = std::min(capacity, std::size_t(input.size() - position));
            std::memcpy(into, input.constData() + position, count);
            position += qsizetype(count);
            return count;
        },
        [&](std::string_view) {
            ++writes;
            return false;
        });
    QVERIFY(!ok);
    QCOMPARE(writes, 1);
}

QTEST_GUILESS_MAIN(TestBatchRunner)
#include "tst_batchrunner.moc"
