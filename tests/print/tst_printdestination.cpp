/*
 * Checks two steps of picking a printer without asking a print server: which destination wins, and
 * which options then apply to it. Each test is a table whose rows hold the environment values and
 * the text of the lpoptions files as byte arrays, next to the expected result. Qt Test runs a test
 * slot once for each row of the slot with the same name plus _data, and QFETCH reads the row's
 * columns by name.
 */
#include <QTest>

#include "print/printdestination.h"

using qarn::DestinationOrigin;

// Lets the two types travel as test columns through QVariant; addColumn() and QFETCH need that.
Q_DECLARE_METATYPE(qarn::DestinationOrigin)
Q_DECLARE_METATYPE(qarn::PrintOptions)

// The printer and its options, chosen as the print system's own commands
// choose them, from held values: the environment first, then the user's
// lpoptions, then the system's, else the server's default.
class TestPrintDestination : public QObject
{
    Q_OBJECT

private slots:
    void chosen_data();
    void chosen();
    void options_data();
    void options();
};

void TestPrintDestination::chosen_data()
{
    QTest::addColumn<QByteArray>("lpdest");
    QTest::addColumn<QByteArray>("printer");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("instance");
    QTest::addColumn<DestinationOrigin>("origin");

    // Stands for an unset source among the inputs and for an empty name or instance among the
    // results.
    const QByteArray none;
    // The Dest line comes first on purpose: it only holds options for P, so the default has to be
    // Q2.
    const QByteArray userDefault = "Dest P media=A4\nDefault Q2 media=A5\n";
    const QByteArray systemDefault = "Default S1/big\n";
    // clang-format off
    QTest::newRow("nothing: the server's")   << none << none << none << none << none << none << DestinationOrigin::Server;
    // All four sources name a printer here, so this row fixes the order: LPDEST beats PRINTER, and
    // both beat the files.
    QTest::newRow("LPDEST")                  << QByteArray("Q2") << QByteArray("P") << userDefault << systemDefault << QByteArray("Q2") << none << DestinationOrigin::Environment;
    QTest::newRow("LPDEST with an instance") << QByteArray("Q2/small") << none << none << none << QByteArray("Q2") << QByteArray("small") << DestinationOrigin::Environment;
    QTest::newRow("PRINTER")                 << none << QByteArray("P") << userDefault << none << QByteArray("P") << none << DestinationOrigin::Environment;
    // "lp" is what shells set for no choice at all.
    QTest::newRow("PRINTER=lp is no choice") << none << QByteArray("lp") << none << none << none << none << DestinationOrigin::Server;
    QTest::newRow("PRINTER=lp, lpoptions")   << none << QByteArray("lp") << userDefault << none << QByteArray("Q2") << none << DestinationOrigin::UserOptions;
    QTest::newRow("the user's default")      << none << none << userDefault << systemDefault << QByteArray("Q2") << none << DestinationOrigin::UserOptions;
    // The user's file has a Dest line but no Default, so the choice falls through to the system's,
    // where S1/big splits into name and instance.
    QTest::newRow("the system's default")    << none << none << QByteArray("Dest P copies=2\n") << systemDefault << QByteArray("S1") << QByteArray("big") << DestinationOrigin::SystemOptions;
    QTest::newRow("the last Default line")   << none << none << QByteArray("Default A\nDefault B\n") << none << QByteArray("B") << none << DestinationOrigin::UserOptions;
    // None of the three lines counts: a comment, a keyword run together with its name, and a
    // Default without a name.
    QTest::newRow("other lines ignored")     << none << none << QByteArray("# Default X\nDefaultX\nDefault\n") << none << none << none << DestinationOrigin::Server;
    // clang-format on
}

void TestPrintDestination::chosen()
{
    QFETCH(QByteArray, lpdest);
    QFETCH(QByteArray, printer);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, instance);
    QFETCH(DestinationOrigin, origin);

    // The braces fill the sources by position, so their order must stay LPDEST, PRINTER, user,
    // system.
    const qarn::Destination chosen = qarn::chooseDestination({lpdest, printer, user, system});
    QCOMPARE(chosen.name, name);
    QCOMPARE(chosen.instance, instance);
    QCOMPARE(chosen.origin, origin);
}

void TestPrintDestination::options_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("instance");
    QTest::addColumn<qarn::PrintOptions>("options");

    using O = qarn::PrintOptions;
    const QByteArray system =
        "Dest Q2 media=A4 sides=two-sided-long-edge\nDest Q2/small copies=3\n";
    // clang-format off
    QTest::newRow("none")                << QByteArray() << QByteArray() << QByteArray("Q2") << QByteArray() << O{};
    QTest::newRow("the system's")        << QByteArray() << system << QByteArray("Q2") << QByteArray() << O{{"media", "A4"}, {"sides", "two-sided-long-edge"}};
    // A Default line carries options just as a Dest line does. They merge key by key: media
    // changes from A4 to A5, sides stays from the system's, copies is added.
    QTest::newRow("the user's over them") << QByteArray("Default Q2 media=A5 copies=2\n") << system << QByteArray("Q2") << QByteArray() << O{{"media", "A5"}, {"sides", "two-sided-long-edge"}, {"copies", "2"}};
    // Three lines combine: sides from the system's plain Q2, copies from its Q2/small, and media
    // from the user's Q2/small, which overrides the A4.
    QTest::newRow("an instance")         << QByteArray("Dest Q2/small media=A5\n") << system << QByteArray("Q2") << QByteArray("small") << O{{"media", "A5"}, {"sides", "two-sided-long-edge"}, {"copies", "3"}};
    QTest::newRow("another printer's")   << QByteArray("Dest P media=A5\n") << QByteArray() << QByteArray("Q2") << QByteArray() << O{};
    // The quotes are dropped from the value, and a bare word such as landscape gets the value
    // "true".
    QTest::newRow("quoted values")       << QByteArray("Dest Q2 job-sheets=\"none,none\" landscape\n") << QByteArray() << QByteArray("Q2") << QByteArray() << O{{"job-sheets", "none,none"}, {"landscape", "true"}};
    // clang-format on
}

void TestPrintDestination::options()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, instance);
    QFETCH(qarn::PrintOptions, options);
    // The two environment values stay empty, since the printer is already given by name and
    // instance.
    QCOMPARE(qarn::destinationOptions({{}, {}, user, system}, name, instance), options);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPrintDestination)
#include "tst_printdestination.moc"
