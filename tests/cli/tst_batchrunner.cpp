/*
 * Drives a batch runner from memory and compares the answers it writes with expected text. The
 * runner pulls input through a reader callback and hands finished answers to a writer callback;
 * some tests add a third callback that tells whether more input is at hand. The tests vary buffer
 * size, line limit and read size, because none of the first and last may change an answer. Others
 * watch when writes happen and what a failed write does. Each test builds its own runner and
 * input, so nothing carries over from one to the next.
 */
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

// Reads `input` from `position` on, at most `maxRead` bytes at a time.
qarn::cli::BatchRunner::Reader readerOf(const QByteArray& input, qsizetype& position,
                                        std::size_t maxRead = std::size_t(-1))
{
    // The lambda holds references, so `input` and `position` must outlive the reader, and the
    // caller can see how far reading has gone.
    return [&input, &position, maxRead](char* into, std::size_t capacity) {
        // The smallest of the three wins: with room for 7, a cap of 3 and 2 bytes left, 2 are
        // copied. Once the input is used up the count is 0, which ends the run.
        const std::size_t count =
            std::min({capacity, maxRead, std::size_t(input.size() - position)});
        std::memcpy(into, input.constData() + position, count);
        position += qsizetype(count);
        return count;
    };
}

BatchRun runBatch(const QByteArray& input, std::size_t bufferSize, std::size_t maxLineBytes,
                  std::size_t maxRead)
{
    qarn::cli::BatchRunner runner(".", qarn::cli::LabelNames::Components, bufferSize, maxLineBytes);
    BatchRun run;
    qsizetype position = 0;
    // Appending copies each block, so `output` is the whole answer stream however it was cut into
    // writes.
    run.ok = runner.run(readerOf(input, position, maxRead), [&](std::string_view block) {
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
    // About 3000 bytes in a single number: leading zeros leave its value at 11.7 but make the text
    // outgrow the 7-byte and 64-byte buffers.
    input += "stop-l\t" + QByteArray(3000, '0') + "11.7\t10\t20\t100\t9\n";
    input += "plan\t10\t12\t9\t" + QByteArray(700, '9') + "x\n";
    // Some 6000 bytes, so this line does not fit even the 4 KiB buffer in one piece.
    input += "plan" + QByteArray("\t1").repeated(3000) + "\n";
    input += QByteArray(900, 'p') + "\n";
    input += "ptd-s\t10\t1";
    return input;
}

} // namespace

// Qt Test runs each private slot as a test, and calls the slot of the same name ending in `_data`
// first to fill the table that QFETCH reads from.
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
    void answersBeforeAReadThatWaits_data();
    void answersBeforeAReadThatWaits();
    void aStreamIsWrittenInBlocks();
};

void TestBatchRunner::answersDoNotDependOnBuffering_data()
{
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("maxRead");

    QTest::newRow("1-byte buffer, 1-byte reads") << 1 << 1;
    QTest::newRow("7-byte buffer, 3-byte reads") << 7 << 3;
    // The cap exceeds the whole input, so only the room offered and the bytes left decide how much
    // a read returns.
    QTest::newRow("64-byte buffer, 1 GiB reads") << 64 << (1 << 30);
    QTest::newRow("4 KiB buffer, 17-byte reads") << 4096 << 17;
}

void TestBatchRunner::answersDoNotDependOnBuffering()
{
    QFETCH(int, bufferSize);
    QFETCH(int, maxRead);

    const QByteArray input = mixedInput();
    // The reference run has a buffer larger than the whole input and may get all of it in one
    // read, so no line is split.
    const BatchRun reference = runBatch(input, 1 << 20, 1 << 24, std::size_t(input.size()));
    QVERIFY(reference.ok);
    // One answer per line, blank and bad ones included; the extra one is for the last line, which
    // has no newline. Here 8 newlines give 9 answers.
    QCOMPARE(std::count(reference.output.begin(), reference.output.end(), '\n'),
             input.count('\n') + 1);
    // Pins real text, since comparing two runs would miss a mistake that both share.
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
    // The buffer has to grow sixteenfold here, fed by reads of at most 64 KiB.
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
    // `head` is 13 bytes, so a limit of 16 adds "000". Any number of zeros is still zero, which
    // lets one expected answer serve every row; a limit below 14 would leave no digit.
    const QByteArray atLimit = head + QByteArray(maxLineBytes - head.size(), '0');
    const QByteArray answer = "P1=2.00\tP2=0.00\tP3=0.00\n";
    // The ordinary line after the overlong one shows that reading resumes at the next newline. It
    // is 16 bytes long, so it just fits the smallest limit in the table.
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
    // 404 bytes, yet the answer expected is the wrong count of texts, not the length: the length
    // error is for a line whose page and count are right.
    const QByteArray manyTexts = "size" + QByteArray("\t1").repeated(200);
    // The name alone passes the limit; the answer still reports an unknown page, quoting only the
    // start of the name.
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
    // About 1.7 MB of input leaves plenty of answers still to write, so a runner that ignored the
    // failure would call the writer again.
    const QByteArray input = QByteArray("plan\t10\t12\t9\t100\n").repeated(100000);
    qsizetype position = 0;
    int writes = 0;
    const bool ok = runner.run(readerOf(input, position), [&](std::string_view) {
        ++writes;
        return false;
    });
    QVERIFY(!ok);
    QCOMPARE(writes, 1);
}

void TestBatchRunner::answersBeforeAReadThatWaits_data()
{
    QTest::addColumn<QByteArrayList>("arrivals"); // what the writer sends, one piece at a time
    QTest::addColumn<int>("bufferSize");

    const QByteArray plan = "plan\t10\t12\t9\t100\n";
    const QByteArray ptus = "ptu-s\t10\t1\n";
    // clang-format off
    QTest::newRow("a line at a time")        << QByteArrayList{plan, ptus, plan, "x\n"}   << (1 << 20);
    QTest::newRow("two lines, then one")     << QByteArrayList{plan + ptus, plan}        << (1 << 20);
    // The first piece holds no newline, so no answer is due before the second read; after the
    // second piece one is.
    QTest::newRow("a line in two pieces")    << QByteArrayList{"plan\t10\t1", "2\t9\t100\n", ptus} << (1 << 20);
    // Each piece takes several reads, and between them the third callback reports input at hand.
    QTest::newRow("lines longer than reads") << QByteArrayList{plan, ptus, plan}         << 4;
    // clang-format on
}

void TestBatchRunner::answersBeforeAReadThatWaits()
{
    QFETCH(QByteArrayList, arrivals);
    QFETCH(int, bufferSize);

    // Before each read that would wait for the next piece, every line sent
    // so far has its answer written.
    qarn::cli::BatchRunner runner(".", qarn::cli::LabelNames::Components, std::size_t(bufferSize));
    // `piece` and `position` mark the next byte to send. A `position` of 0 means that the next
    // read starts a new piece, which is where a real source would wait.
    qsizetype piece = 0;
    qsizetype position = 0;
    qsizetype linesSent = 0;
    std::string written;
    QStringList late;
    const bool ok = runner.run(
        [&](char* into, std::size_t capacity) {
            // This also runs before the final read that returns 0, so the last piece is checked
            // too. Misses are collected because QCOMPARE returns from the enclosing function
            // without a value, which this lambda cannot do.
            if (position == 0) {
                const auto answered = std::count(written.begin(), written.end(), '\n');
                if (answered != linesSent)
                    late << QStringLiteral("before piece %1: %2 of %3 lines answered")
                                .arg(piece)
                                .arg(answered)
                                .arg(linesSent);
            }
            if (piece == arrivals.size())
                return std::size_t(0);
            // Pieces must not be empty, as a count of 0 would pass for the end of input.
            const QByteArray& now = arrivals[piece];
            const std::size_t count = std::min(capacity, std::size_t(now.size() - position));
            std::memcpy(into, now.constData() + position, count);
            position += qsizetype(count);
            // Lines count as sent only when their whole piece has been handed over.
            if (position == now.size()) {
                linesSent += now.count('\n');
                ++piece;
                position = 0;
            }
            return count;
        },
        [&](std::string_view block) {
            written += block;
            return true;
        },
        [&] { return position > 0; });
    QVERIFY(ok);
    QCOMPARE(late, QStringList());
    // Holds because every row ends in a newline; an unfinished last line would add an answer that
    // `linesSent` does not count.
    QCOMPARE(std::count(written.begin(), written.end(), '\n'), linesSent);
}

void TestBatchRunner::aStreamIsWrittenInBlocks()
{
    // Input that is always at hand is answered in big blocks, not line by line.
    qarn::cli::BatchRunner runner(".");
    // 17,000 bytes in reads of 64 give 1000 answers of 28 bytes. The single write expected below
    // relies on those 28,000 bytes fitting in one block.
    const QByteArray input = QByteArray("plan\t10\t12\t9\t100\n").repeated(1000);
    qsizetype position = 0;
    int writes = 0;
    const bool ok = runner.run(
        readerOf(input, position, 64),
        [&](std::string_view) {
            ++writes;
            return true;
        },
        [] { return true; });
    QVERIFY(ok);
    QCOMPARE(writes, 1);
}

// Needs no display, as it sets up a QCoreApplication. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBatchRunner)
#include "tst_batchrunner.moc"
