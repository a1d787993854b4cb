/*
 * Checks the text conversions between the planner and a page: a number shortened to fit a page's
 * field, a page's number taken times a thousand, and a text cut to ten characters. A function
 * ending in _data fills the rows, and the function of the same name without it runs once for each
 * of them. The functions under test work on std::string, so the texts are converted from and to
 * QString around each call.
 */
#include <QTest>

#include "ui/planner/pagetexts.h"

class TestPageTexts : public QObject
{
    Q_OBJECT

private slots:
    void pageNumberText_data();
    void pageNumberText();
    void thousandsText_data();
    void thousandsText();
    void pageFieldText();
};

void TestPageTexts::pageNumberText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("sent");

    // clang-format off
    QTest::newRow("whole")               << "30"            << "." << true  << "30";
    QTest::newRow("trailing zero")       << "28.80"         << "." << true  << "28.8";
    QTest::newRow("blanks, sign, exp")   << " +3e1 "        << "." << true  << "30";
    QTest::newRow("negative")            << "-0.50"         << "." << true  << "-0.5";
    QTest::newRow("zero")                << "-0.000"        << "." << true  << "0";
    // A separator without digits counts as zero, while the empty text further down is refused.
    QTest::newRow("lone separator")      << "."             << "." << true  << "0";
    QTest::newRow("leading zeros")       << "007.25"        << "." << true  << "7.25";
    QTest::newRow("comma")               << "28,80"         << "," << true  << "28,8";
    QTest::newRow("ten characters")      << "1234567.89"    << "." << true  << "1234567.89";
    // Plain notation takes 12 characters, over the limit of ten, so the exponent form with 5 is
    // sent.
    QTest::newRow("exponent fits")       << "0.0000000001"  << "." << true  << "1E-10";
    QTest::newRow("large exponent")      << "123000000000"  << "." << true  << "1.23E11";

    // Thirteen characters plain and fifteen as 1.23456789012E4: the number is refused, not rounded
    // to fit.
    QTest::newRow("too long either way") << "12345.6789012" << "." << false << "";
    QTest::newRow("not a number")        << "abc"           << "." << false << "";
    QTest::newRow("other separator")     << "28.80"         << "," << false << "";
    QTest::newRow("empty")               << ""              << "." << false << "";
    // clang-format on
}

void TestPageTexts::pageNumberText()
{
    QFETCH(QString, typed);
    QFETCH(QString, separator);
    QFETCH(bool, fits);
    QFETCH(QString, sent);

    const auto text = qarn::pageNumberText(typed.toStdString(), separator.toStdString());
    // A mismatch returns here, so the text is dereferenced only when there is one. In refused rows
    // "sent" is not compared.
    QCOMPARE(text.has_value(), fits);
    if (fits)
        QCOMPARE(QString::fromStdString(*text), sent);
}

void TestPageTexts::thousandsText_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("planner");

    // clang-format off
    QTest::newRow("whole")        << "50"          << "50000";
    QTest::newRow("fraction")     << "1.5"         << "1500";
    QTest::newRow("small")        << "0.0005"      << "0.5";
    QTest::newRow("zero")         << "0"           << "0";
    // The cut comes before the multiplication: 12345678901 becomes 1234567890, then 1234567890000,
    // and the product may be longer than ten characters.
    QTest::newRow("cut at ten")   << "12345678901" << "1234567890000";
    QTest::newRow("not a number") << "abc"         << "abc";
    // clang-format on
}

void TestPageTexts::thousandsText()
{
    QFETCH(QString, page);
    QFETCH(QString, planner);

    QCOMPARE(QString::fromStdString(qarn::thousandsText(page.toStdString(), ".")), planner);
}

void TestPageTexts::pageFieldText()
{
    // Characters, not bytes: "é" is two bytes and one character.
    QCOMPARE(QString::fromStdString(qarn::pageFieldText("éééééééééééé")),
             QStringLiteral("éééééééééé"));
    QCOMPARE(QString::fromStdString(qarn::pageFieldText("28.80")), QStringLiteral("28.80"));
}

QTEST_GUILESS_MAIN(TestPageTexts)
#include "tst_pagetexts.moc"
