/*
 * Holds qarn::planTrade against worked examples, expected failures and randomly made trades. A
 * Trade turns a line of "key=text" items into planner entries, and shown() and picked() cut the
 * result down to the figures a row names. The random trades are judged by a second calculation of
 * costs and limits in exact GMP fractions, so no rounding blurs a comparison with the budget. The
 * last test feeds malformed and extreme texts to the fields and asks for a full plan or one named
 * failure. Entries hold views, so the strings behind them must live until planTrade returns.
 */
#include <QtTest>

#include <gmpxx.h>
#include <random>
#include <string>
#include <vector>

#include "calc/riskplanner.h"

using qarn::PlannerEntries;
using qarn::PlannerFailure;
using qarn::PlannerField;
using qarn::PlannerFigure;
using qarn::PlannerResult;

// Lets the failure and field columns of failures_data() be stored in a QVariant.
Q_DECLARE_METATYPE(qarn::PlannerFailure)
Q_DECLARE_METATYPE(qarn::PlannerField)

namespace
{

// A trade written as the command line takes it, "equity=50000 risk=1 ...":
// the texts it holds and the entries that point into them.
class Trade
{
public:
    explicit Trade(const QString& keys)
    {
        // Empty parts are dropped, so a row may be joined from pieces that end or begin with a
        // space.
        const QStringList items = keys.split(' ', Qt::SkipEmptyParts);
        m_texts.reserve(size_t(items.size()));
        for (const QString& item : items) {
            const qsizetype equals = item.indexOf('=');
            const std::string key = item.left(equals).toStdString();
            const std::optional<PlannerField> field = qarn::plannerFieldByKey(key);
            // A mistyped key in a table stops the run at once; otherwise the row would test a plan
            // that lacks the field.
            if (!field)
                qFatal("no planner field has the key %s", key.c_str());
            // "risk" and "risk-amount" name the same field. The key alone tells whether its text
            // is a percentage of equity or an amount of money.
            if (key == qarn::riskAmountKey)
                m_entries.riskUnit = qarn::RiskUnit::Amount;
            m_texts.push_back(item.mid(equals + 1).toStdString());
            // The view points at the string inside the vector, not at a temporary, and so lives as
            // long as the Trade.
            m_entries[*field] = m_texts.back();
        }
    }

    // The separator is chosen per call, so one Trade can be planned under both decimal marks.
    [[nodiscard]] PlannerResult plan(const char* separator = ".") const
    {
        return qarn::planTrade(m_entries, separator);
    }

private:
    std::vector<std::string> m_texts; // reserved up front: the views stay valid
    PlannerEntries m_entries;
};

// The figures a plan shows, as "key=text|key=text", the note last.
QString shown(const PlannerResult& result)
{
    QStringList items;
    // The order is that of plannerFigures(), whatever the order of the keys in the trade.
    for (const qarn::PlannerFigureInfo& info : qarn::plannerFigures()) {
        // A figure the plan does not have, such as the row of a target not entered, is left out
        // instead of listed with an empty text.
        if (result.shows(info.figure))
            items << QString::fromStdString(std::string(info.cliKey) + "=" +
                                            result[info.figure].text);
    }
    if (!result.note.empty())
        items << QString::fromStdString("note=" + result.note);
    return items.join('|');
}

// Keeps of `all` ("key=text|...") only the keys `expected` names, in its order.
QString picked(const QString& all, const QString& expected)
{
    QStringList items;
    // A figure's text must not contain "|", or it would be split here.
    const QStringList have = all.split('|');
    for (const QString& want : expected.split('|')) {
        // The "=" stays in the key, so "risk=" does not also pick "risk-percent=1.00". Text after
        // it is ignored, which lets a caller pass bare keys such as "risk=|break-even=".
        const QString key = want.left(want.indexOf('=') + 1);
        // A key the plan does not show adds nothing, so the joined text comes out shorter than the
        // expected one and the comparison fails.
        for (const QString& item : have) {
            if (item.startsWith(key))
                items << item;
        }
    }
    return items.join('|');
}

// The figures of the two worked examples, on a long and mirrored on a short.
const QString firstExample = "equity=50000 risk=1 entry=30 stop=28.80 per-share=0.005 "
                             "minimum=1.00 max-position=25 volume=500 target1=33";
// No fees: 500 of budget over 1.00 a share gives 500 shares, sold as 250, 150 and 100.
const QString secondExample = "equity=50000 risk=1 entry=20 stop=19 target1=22 share1=50 "
                              "target2=24 share2=30 target3=26 share3=20";
const QString secondShort = "equity=50000 risk=1 entry=20 stop=21 target1=18 share1=50 "
                            "target2=16 share2=30 target3=14 share3=20";

} // namespace

// The slots ending in "_data" fill the tables of plan() and failures(). The other tests build
// their trades themselves.
class TestRiskPlanner : public QObject
{
    Q_OBJECT

private slots:
    void tables();
    void plan_data();
    void plan();
    void failures_data();
    void failures();
    void decimalComma();
    void valuesBesideTexts();
    void randomTrades();
    void oddTexts();
};

void TestRiskPlanner::tables()
{
    // Ties the tables to the counts, so that a field or figure added to one and not the other is
    // noticed.
    QCOMPARE(qarn::plannerFields().size(), size_t(qarn::plannerFieldCount));
    QCOMPARE(qarn::plannerFigures().size(), size_t(qarn::plannerFigureCount));
    // The row index counts from 0 while captions and keys count from 1: 2 is Target 3, and 3 below
    // is "target4-r".
    QCOMPARE(qarn::plannerFieldInfo(qarn::targetShareField(2)).caption,
             std::string_view("Target 3 % of Shares"));
    QCOMPARE(qarn::plannerFigureInfo(qarn::targetRFigure(3)).cliKey, std::string_view("target4-r"));
    QCOMPARE(qarn::plannerFieldByKey("risk-amount"), std::optional(PlannerField::Risk));
    // Keys must match in case.
    QCOMPARE(qarn::plannerFieldByKey("Equity"), std::nullopt);
    for (const qarn::PlannerFieldInfo& info : qarn::plannerFields()) {
        // The way from field to key and back must end at the same field, which would fail for one
        // of two fields sharing a key.
        QCOMPARE(qarn::plannerFieldByKey(info.cliKey), std::optional(info.field));
        QVERIFY(!info.description.empty());
    }
}

// Hand-aligned table: one row a case; `expected` names only the figures the
// case is about.
// clang-format off
void TestRiskPlanner::plan_data()
{
    QTest::addColumn<QString>("trade");
    QTest::addColumn<QString>("expected");

    // A share loses 1.20 plus 0.005 on each of two orders, 1.21 in all: 500 / 1.21 = 413.2, so 413
    // shares and a risk of 499.73. The reward is 413 x 3 - 4.13 = 1234.87, and 1234.87 / 499.73 =
    // 2.47. The gross ratio leaves the fees out: 3 / 1.2 = 2.50.
    QTest::newRow("first example") << firstExample
        << "side=Long|shares=413|limited-by=risk budget|risk=499.73|risk-percent=1.00|value=12390.00|"
           "value-percent=24.78|costs=4.13|target1-shares=413|target1-r=2.50|reward=1234.87|ratio=2.47|"
           "gross-ratio=2.50|average-exit=33.00|break-even=30.01";
    QTest::newRow("first example, short") << "equity=50000 risk=1 entry=30 stop=31.20 per-share=0.005 "
                                             "minimum=1.00 max-position=25 volume=500 target1=27"
        << "side=Short|shares=413|limited-by=risk budget|risk=499.73|costs=4.13|target1-r=2.50|"
           "reward=1234.87|average-exit=27.00|break-even=29.99";
    // The average exit weighs the targets by their shares: (250 x 22 + 150 x 24 + 100 x 26) / 500
    // = 23.40.
    QTest::newRow("second example") << secondExample
        << "side=Long|shares=500|risk=500.00|target1-shares=250|target1-r=2.00|target2-shares=150|"
           "target2-r=4.00|target3-shares=100|target3-r=6.00|reward=1700.00|ratio=3.40|gross-ratio=3.40|"
           "average-exit=23.40|break-even=20.00";
    QTest::newRow("second example, short") << secondShort
        << "side=Short|shares=500|risk=500.00|target1-shares=250|target1-r=2.00|target2-shares=150|"
           "target2-r=4.00|target3-shares=100|target3-r=6.00|reward=1700.00|ratio=3.40|gross-ratio=3.40|"
           "average-exit=16.60|break-even=20.00";

    // Each limit binding, and the ties going to the first in order.
    QTest::newRow("position cap") << "equity=50000 risk=1 entry=30 stop=28.80 max-position=20"
        << "shares=333|limited-by=position cap|value=9990.00|value-percent=19.98|risk=399.60";
    // The liquidity limit is 1.2 times the volume entered: 100 gives 120 shares.
    QTest::newRow("liquidity") << "equity=50000 risk=1 entry=30 stop=28.80 volume=100"
        << "shares=120|limited-by=liquidity";
    QTest::newRow("liquidity, short") << "equity=50000 risk=1 entry=30 stop=31.20 volume=100"
        << "side=Short|shares=120|limited-by=liquidity";
    // 500 / 1 and 10000 / 20 are both 500, and 416.6667 x 1.2 = 500.00004 also comes down to 500
    // whole shares. The risk budget is named first.
    QTest::newRow("tie of all three") << "equity=50000 risk=1 entry=20 stop=19 max-position=20 volume=416.6667"
        << "shares=500|limited-by=risk budget";
    QTest::newRow("tie of cap and liquidity") << "equity=50000 risk=1 entry=20 stop=19 max-position=10 volume=208.3334"
        << "shares=250|limited-by=position cap";

    // Steps: 416.67 shares by risk, rounded down to the step.
    QTest::newRow("step 1") << "equity=50000 risk=1 entry=30 stop=28.80"
        << "shares=416|risk=499.20";
    QTest::newRow("step 100") << "equity=50000 risk=1 entry=30 stop=28.80 step=100"
        << "shares=400|risk=480.00";
    // 416.66 x 1.2 = 499.992, shown as 499.99.
    QTest::newRow("step 0.01") << "equity=50000 risk=1 entry=30 stop=28.80 step=0.01"
        << "shares=416.66|risk=499.99";
    // 416.6666 x 1.2 = 499.99992 is below the budget but shows as 500.00, so a shown risk equal to
    // the budget need not be an exact one.
    QTest::newRow("step 0.0001") << "equity=50000 risk=1 entry=30 stop=28.80 step=0.0001"
        << "shares=416.6666|risk=500.00|value=12500.00|value-percent=25.00";
    // The decimals shown follow the step's value, not its text: the last zero of 0.50 adds none.
    QTest::newRow("step 0.50 shows one decimal") << "equity=50000 risk=1 entry=30 stop=28.80 step=0.50"
        << "shares=416.5";
    // 100 / 0.10 is exactly 1000. In doubles 10.05 - 9.95 comes out slightly above 0.10, and
    // rounding down would lose a share.
    QTest::newRow("budget met to the cent") << "risk-amount=100 equity=10000 entry=10.05 stop=9.95"
        << "shares=1000|risk=100.00|risk-percent=1.00";
    QTest::newRow("budget met to the cent, short") << "equity=10000 risk=1 entry=9.95 stop=10.05"
        << "side=Short|shares=1000|risk=100.00";

    // Per-share 0.005 with a minimum of 1 cross at 200 shares; L(n) = n + 2
    // below, 1.01 n above. Under a minimum of 2, 150 shares break even at
    // 10 +/- 4 / 150, not at the per-share schedule's 10 +/- 2.75 / 150.
    QTest::newRow("minimum regime") << "equity=100000 risk-amount=154 entry=10 stop=9 per-share=0.005 minimum=2"
        << "shares=150|risk=154.00|costs=4.00|break-even=10.03";
    QTest::newRow("minimum regime, short") << "equity=100000 risk-amount=154 entry=10 stop=11 per-share=0.005 minimum=2"
        << "side=Short|shares=150|risk=154.00|break-even=9.97";
    // 150 x 0.005 = 0.75 is under the minimum, so each of the two orders costs 1: 150 + 2 = 152.
    QTest::newRow("below the crossing") << "equity=100000 risk-amount=152 entry=10 stop=9 per-share=0.005 minimum=1"
        << "shares=150|risk=152.00|costs=2.00";
    QTest::newRow("at the crossing") << "equity=100000 risk-amount=202 entry=10 stop=9 per-share=0.005 minimum=1"
        << "shares=200|risk=202.00|costs=2.00";
    // 201 x 0.005 = 1.005 has passed the minimum: 201 x 1.01 = 203.01, the whole budget.
    QTest::newRow("one past the crossing") << "equity=100000 risk-amount=203.01 entry=10 stop=9 per-share=0.005 minimum=1"
        << "shares=201|risk=203.01|costs=2.01";
    QTest::newRow("per-share regime") << "equity=100000 risk-amount=303 entry=10 stop=9 per-share=0.005 minimum=1"
        << "shares=300|risk=303.00|costs=3.00|break-even=10.01";
    QTest::newRow("per-share regime, short") << "equity=100000 risk-amount=303 entry=10 stop=11 per-share=0.005 minimum=1"
        << "side=Short|shares=300|risk=303.00|break-even=9.99";
    // The fee falls due on entry and on exit: 100 + 2 x 5 = 110. Break-even spreads the 10 over
    // 100 shares.
    QTest::newRow("per order") << "equity=100000 risk-amount=110 entry=10 stop=9 per-order=5"
        << "shares=100|risk=110.00|costs=10.00|break-even=10.10";
    // 0.05 % of 10 and of 9 on 10 shares: 0.095 at the stop, half a cent.
    QTest::newRow("half a cent, away from zero") << "equity=100000 risk-amount=10.095 entry=10 stop=9 percent=0.05"
        << "shares=10|risk=10.10|costs=0.10";
    QTest::newRow("half a cent, short") << "equity=100000 risk-amount=10.095 entry=9 stop=10 percent=0.05"
        << "side=Short|shares=10|risk=10.10|costs=0.10";
    // 0.01 gained less 0.012 in fees: a loss of a fifth of a cent.
    QTest::newRow("no minus on 0.00") << "equity=100000 risk-amount=1.012 entry=10 stop=9 per-share=0.006 target1=10.01"
        << "shares=1|reward=0.00|ratio=0.00|break-even=10.02";
    // A share loses 2 + 0.05 + 0.048 = 2.098, so 1000 pays for 476. Break-even solves x - 50 =
    // 0.001 x (50 + x), about 50.1001, and shows 50.11: on a long it is rounded up to the cent, so
    // that the shown price covers the fees.
    QTest::newRow("percentage fee") << "equity=100000 risk=1 entry=50 stop=48 percent=0.1 target1=54"
        << "shares=476|risk=998.65|costs=46.65|reward=1854.50|break-even=50.11";
    // The mirrored equation gives about 49.9001. On a short the shown price is rounded down, to
    // 49.90.
    QTest::newRow("percentage fee, short") << "equity=100000 risk=1 entry=50 stop=52 percent=0.1"
        << "side=Short|shares=475|break-even=49.90";

    // A budget below one step.
    QTest::newRow("below one step") << "equity=1000 risk=1 entry=20 stop=19 step=100 minimum=1 target1=22"
        << "shares=0|limited-by=risk budget|risk=0.00|costs=0.00|target1-shares=0|target1-r=2.00|reward=0.00|"
           "ratio=N/A|gross-ratio=N/A|average-exit=N/A|break-even=N/A|"
           "note=One step (100 shares) would need a risk budget of 102.00";
    // 20 - 18.333 = 1.667 against a budget of 1. The note writes "share" in the singular for a
    // step of 1.
    QTest::newRow("below one share") << "equity=1000 risk=0.1 entry=20 stop=18.333"
        << "shares=0|break-even=N/A|note=One step (1 share) would need a risk budget of 1.67";
    QTest::newRow("no targets") << "equity=50000 risk=1 entry=20 stop=19"
        << "shares=500|reward=N/A|ratio=N/A|gross-ratio=N/A|average-exit=N/A|break-even=20.00";

    // Splits by the largest remainder: 166.6665, 166.6665 and 166.667 get
    // one step each to the third and (a tie) the first.
    QTest::newRow("thirds") << "equity=50000 risk=1 entry=20 stop=19 target1=22 share1=33.3333 "
                               "target2=24 share2=33.3333 target3=26 share3=33.3334"
        << "shares=500|target1-shares=167|target2-shares=166|target3-shares=167";
    // Each half is 250.5. The remainders tie and the odd share goes to the first row. The average,
    // (251 x 22 + 250 x 24) / 501 = 22.998, shows as 23.00.
    QTest::newRow("halves of an odd count") << "equity=50000 risk-amount=501 entry=20 stop=19 "
                                               "target1=22 share1=50 target2=24 share2=50"
        << "shares=501|target1-shares=251|target2-shares=250|average-exit=23.00";
    // In steps of 100 the rows are due 1.25, 1.25 and 2.5. Rounded down they make 4 of the 5
    // steps, and the last one goes to the largest remainder, the third row.
    QTest::newRow("split on the step") << "equity=50000 risk=1 entry=20 stop=19 step=100 "
                                          "target1=22 share1=25 target2=24 share2=25 target3=26 share3=50"
        << "shares=500|target1-shares=100|target2-shares=100|target3-shares=300";
    // Target rows need not follow one another; an empty row between them is passed over.
    QTest::newRow("rows with a gap") << "equity=50000 risk=1 entry=20 stop=19 target2=22 share2=40 target4=24 share4=60"
        << "target2-shares=200|target2-r=2.00|target4-shares=300|target4-r=4.00|average-exit=23.20";
    QTest::newRow("one target, its 100 given") << "equity=50000 risk=1 entry=20 stop=19 target3=25 share3=100"
        << "target3-shares=500|target3-r=5.00";
}
// clang-format on

void TestRiskPlanner::plan()
{
    QFETCH(QString, trade);
    QFETCH(QString, expected);
    // The Trade and its texts are gone after this statement, so whatever the result quotes has to
    // be its own copy.
    const PlannerResult result = Trade(trade).plan();
    // Comparing the message, not just ok(), puts the planner's reason into the report when a row
    // fails.
    QCOMPARE(QString::fromStdString(result.message()), QString());
    QCOMPARE(picked(shown(result), expected), expected);
}

// clang-format off
void TestRiskPlanner::failures_data()
{
    QTest::addColumn<QString>("trade");
    QTest::addColumn<PlannerFailure>("failure");
    QTest::addColumn<PlannerField>("field");
    QTest::addColumn<QString>("message");

    // Ends in a space so that a row can append its own field.
    const QString good = "equity=50000 risk=1 entry=20 stop=19 ";
    const QString hugeText = "equity=" + QString(100000, '7');
    const QString longFraction = "equity=1." + QString(100000, '0');

    QTest::newRow("no equity")          << "risk=1 entry=20 stop=19"           << PlannerFailure::Missing << PlannerField::Equity << "Equity: must be given";
    QTest::newRow("no risk")            << "equity=50000 entry=20 stop=19"     << PlannerFailure::Missing << PlannerField::Risk << "Risk: must be given";
    QTest::newRow("no stop")            << "equity=50000 risk=1 entry=20"      << PlannerFailure::Missing << PlannerField::StopLoss << "Stop Loss: must be given";
    QTest::newRow("not a number")       << "equity=5O000 risk=1 entry=20 stop=19" << PlannerFailure::InvalidText << PlannerField::Equity << "Equity: '5O000' is not a valid floating point value";
    QTest::newRow("equity 0")           << "equity=0 risk=1 entry=20 stop=19"  << PlannerFailure::NotPositive << PlannerField::Equity << "Equity: must be greater than 0";
    QTest::newRow("negative entry")     << "equity=50000 risk=1 entry=-20 stop=19" << PlannerFailure::NotPositive << PlannerField::EntryPrice << "Entry Price: must be greater than 0";
    // Exactly 100 is allowed; the tooManyShares row below uses it.
    QTest::newRow("risk above 100 %")   << "equity=50000 risk=100.01 entry=20 stop=19" << PlannerFailure::PercentAbove100 << PlannerField::Risk << "Risk: must be at most 100";
    // The prices are compared as values, so "20.00" equals "20".
    QTest::newRow("stop at entry")      << "equity=50000 risk=1 entry=20 stop=20.00" << PlannerFailure::StopAtEntry << PlannerField::StopLoss << "Stop Loss: must differ from Entry Price";
    QTest::newRow("negative per share") << good + "per-share=-0.01"            << PlannerFailure::Negative << PlannerField::CommissionPerShare << "Commission per Share: must be 0 or more";
    // Unlike the risk and the position cap, this percentage must stay below 100. A long's
    // break-even divides by 1 - percent / 100, which is zero at 100.
    QTest::newRow("percent of 100")     << good + "percent=100"                << PlannerFailure::PercentNotBelow100 << PlannerField::CommissionPercent << "Commission % of Value: must be below 100";
    QTest::newRow("negative minimum")   << good + "minimum=-1"                 << PlannerFailure::Negative << PlannerField::MinimumPerOrder << "Minimum per Order: must be 0 or more";
    QTest::newRow("step 0")             << good + "step=0"                     << PlannerFailure::NotPositive << PlannerField::ShareStep << "Share Step: must be greater than 0";
    QTest::newRow("step of 5 decimals") << good + "step=0.00001"               << PlannerFailure::StepDecimals << PlannerField::ShareStep << "Share Step: must have at most 4 decimals";
    QTest::newRow("max position 0")     << good + "max-position=0"             << PlannerFailure::NotPositive << PlannerField::MaxPosition << "Max Position % of Equity: must be greater than 0";
    QTest::newRow("max position 101")   << good + "max-position=101"           << PlannerFailure::PercentAbove100 << PlannerField::MaxPosition << "Max Position % of Equity: must be at most 100";
    QTest::newRow("volume 0")           << good + "volume=0"                   << PlannerFailure::NotPositive << PlannerField::AvgVolume << "Avg Volume: must be greater than 0";
    QTest::newRow("target below a long") << good + "target1=19.5"              << PlannerFailure::TargetWrongSide << PlannerField::Target1Price << "Target 1 Price: must be above Entry Price on a long";
    // A target equal to the entry counts as lying on the wrong side, and the failure names the row
    // it is in.
    QTest::newRow("target at the entry") << good + "target1=22 share1=50 target2=20 share2=50" << PlannerFailure::TargetWrongSide << PlannerField::Target2Price << "Target 2 Price: must be above Entry Price on a long";
    QTest::newRow("target above a short") << "equity=50000 risk=1 entry=20 stop=21 target1=22" << PlannerFailure::TargetWrongSide << PlannerField::Target1Price << "Target 1 Price: must be below Entry Price on a short";
    // The field named is the one to fill in, the missing price, not the share that was given.
    QTest::newRow("share without price") << good + "target1=22 share1=50 share2=50" << PlannerFailure::ShareWithoutPrice << PlannerField::Target2Price << "Target 2 Price: must be given with its % of Shares";
    QTest::newRow("share missing")      << good + "target1=22 share1=50 target2=24" << PlannerFailure::ShareMissing << PlannerField::Target2Share << "Target 2 % of Shares: must be given when more than one target is";
    QTest::newRow("share 0")            << good + "target1=22 share1=0"        << PlannerFailure::NotPositive << PlannerField::Target1Share << "Target 1 % of Shares: must be greater than 0";
    // 3 x 33.3333 = 99.9999. The sum must be exactly 100, with no tolerance for rounded thirds.
    QTest::newRow("sum below 100")      << good + "target1=22 share1=33.3333 target2=24 share2=33.3333 target3=26 share3=33.3333" << PlannerFailure::SharesNot100 << PlannerField::Target1Share << "Target 1 % of Shares: the targets' percentages add up to 99.9999, not 100";
    // The failure names the first row in use, here the second, since row 1 is empty.
    QTest::newRow("sum above 100")      << good + "target2=22 share2=60 target3=24 share3=50" << PlannerFailure::SharesNot100 << PlannerField::Target2Share << "Target 2 % of Shares: the targets' percentages add up to 110, not 100";
    QTest::newRow("one target, not all") << good + "target1=22 share1=90"      << PlannerFailure::SharesNot100 << PlannerField::Target1Share << "Target 1 % of Shares: the targets' percentages add up to 90, not 100";
    QTest::newRow("equity 1e300")       << "equity=1e300 risk=1 entry=20 stop=19" << PlannerFailure::TooLarge << PlannerField::Equity << "Equity: must be at most 1000000000000";
    QTest::newRow("a hundred thousand digits") << hugeText + " risk=1 entry=20 stop=19" << PlannerFailure::TooLarge << PlannerField::Equity << "Equity: must be at most 1000000000000";
    // An empty message marks a row that must succeed. Its failure and field only fill the columns
    // and are not compared.
    QTest::newRow("a long fraction of zeros") << longFraction + " risk=1 entry=20 stop=19" << PlannerFailure::Missing << PlannerField::Equity << "";
    QTest::newRow("too precise")        << "equity=50000 risk=1 entry=20 stop=1e-11" << PlannerFailure::TooPrecise << PlannerField::StopLoss << "Stop Loss: must have at most 10 decimals";
    // 1E12 of risk over 1E-10 a share would be 1E22 shares, although each entry is within its own
    // limits.
    QTest::newRow("too many shares")    << "equity=1e12 risk=100 entry=2e-10 stop=1e-10" << PlannerFailure::TooManyShares << PlannerField::Risk << "Risk: the plan would hold more than 1000000000000 shares";
    // The bound is exact: one cent above it is refused.
    QTest::newRow("just above 10^12")   << "equity=1000000000000.01 risk=1 entry=20 stop=19" << PlannerFailure::TooLarge << PlannerField::Equity << "Equity: must be at most 1000000000000";
}
// clang-format on

void TestRiskPlanner::failures()
{
    QFETCH(QString, trade);
    QFETCH(PlannerFailure, failure);
    QFETCH(PlannerField, field);
    QFETCH(QString, message);
    const PlannerResult result = Trade(trade).plan();
    if (message.isEmpty()) {
        // A value with only zeros after its point is read whole, however long.
        QVERIFY2(result.ok(), result.message().c_str());
        // Leaves before the filler columns of such a row are compared.
        return;
    }
    QCOMPARE(result.failure, failure);
    QCOMPARE(result.field, field);
    QCOMPARE(QString::fromStdString(result.message()), message);
    // A failed plan shows no figure at all, not even those that could be worked out before the
    // failure.
    for (const qarn::PlannerShown& figure : result.figures)
        QVERIFY(figure.text.empty());
}

void TestRiskPlanner::decimalComma()
{
    // The shares add up to 33,3333 + 66,6666 = 99,9999, so this trade fails under either mark,
    // each time for another reason.
    const Trade trade("equity=50000 risk=1 entry=30 stop=28,80 per-share=0,005 minimum=1 "
                      "target1=33 share1=33,3333 target2=34 share2=66,6666");
    // The sum in the message is written with the comma the texts were read with.
    const PlannerResult sum = trade.plan(",");
    QCOMPARE(QString::fromStdString(sum.message()),
             "Target 1 % of Shares: the targets' percentages add up to 99,9999, not 100");
    const PlannerResult point = trade.plan(".");
    // Under a point the comma is no decimal mark, so the stop is refused before the shares are
    // added up.
    QCOMPARE(point.failure, PlannerFailure::InvalidText);
    QCOMPARE(QString::fromStdString(point.message()),
             "Stop Loss: '28,80' is not a valid floating point value");
    // replace() changes its string in place, so it works on a copy of the shared example. The keys
    // contain no point and stay intact.
    const PlannerResult first = Trade(QString(firstExample).replace('.', ',')).plan(",");
    QCOMPARE(picked(shown(first), "risk=|break-even="), "risk=499,73|break-even=30,01");
}

void TestRiskPlanner::valuesBesideTexts()
{
    const PlannerResult result = Trade(firstExample).plan();
    QCOMPARE(result[PlannerFigure::Shares].value, std::optional(413.0));
    // The exact value, not its shown rounding: 413 x 1.2 + 2 x 2.065.
    QCOMPARE(result[PlannerFigure::RiskAtStop].value, std::optional(499.73));
    // 1 / 1.2 = 5 / 6 exactly: the double nearest it.
    const PlannerResult sixths = Trade("equity=50000 risk=1 entry=30 stop=28.80 target1=31").plan();
    // The text is rounded to two decimals, while the value below keeps the full quotient.
    QCOMPARE(sixths[PlannerFigure::Target1R].text, "0.83");
    // Optionals are compared with ==, without the tolerance QCOMPARE gives bare doubles, so the
    // value must match to the last bit.
    QCOMPARE(sixths[PlannerFigure::Target1R].value, std::optional(5.0 / 6.0));
    QCOMPARE(result[PlannerFigure::BreakEvenExit].value, std::optional(30.01));
    // The side is a word and carries no number.
    QCOMPARE(result[PlannerFigure::Side].value, std::nullopt);
    QCOMPARE(result[PlannerFigure::LimitedBy].text, "risk budget");
}

namespace
{

using Rational = mpq_class;

// Reads a decimal as a fraction without passing through a double. Signs, exponents and "N/A" end
// the run, so it must be given none of them.
Rational exact(const std::string& text)
{
    // Texts here are plain decimals with a point.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        qFatal("not a plain decimal: '%s'", text.c_str());
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return Rational(mpz_class(text, 10));
    // Without its point "12.50" is 1250, and the two digits after the point make the scale 100.
    const std::string digits = text.substr(0, point) + text.substr(point + 1);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, text.size() - point - 1);
    // Base 10 is given because GMP would otherwise take a leading zero for octal, and "0.0050"
    // becomes the digits "00050".
    Rational q(mpz_class(digits, 10), scale);
    // GMP expects fractions in lowest terms for arithmetic and comparison, and a fraction built
    // from two integers is not reduced by itself: 1250/100 becomes 25/2.
    q.canonicalize();
    return q;
}

// The plan's costs computed here again, from the definitions.
struct Schedule {
    Rational perShare, perOrder, percent, minimum;

    // The fee of one order for n shares at a price. A trade pays it twice, at the entry and at the
    // exit.
    [[nodiscard]] Rational fee(const Rational& n, const Rational& price) const
    {
        // Without shares there is no order, so the minimum does not apply and a plan of 0 shares
        // loses nothing.
        if (n == 0)
            return 0;
        const Rational linear = perOrder + perShare * n + percent / 100 * n * price;
        // With 0.005 a share and a minimum of 2, 150 shares come to 0.75 and are charged 2.
        return linear > minimum ? linear : minimum;
    }
};

// Draws a whole number of units from low to high, both included, and writes it with the given
// decimals. Equal bounds just format a known number. The units must not be negative.
std::string decimal(std::mt19937& random, int low, int high, int decimals)
{
    const int units = std::uniform_int_distribution<int>(low, high)(random);
    // The units as a count of hundredths (or ten-thousandths ...), written out.
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, unsigned(decimals));
    const mpz_class whole = units / scale;
    // Adding the scale keeps leading zeros: 1205 units of a hundredth leave 5, 5 + 100 is "105",
    // and without its first digit that is "05", for "12.05".
    const std::string fraction = mpz_class(units % scale + scale).get_str().substr(1);
    return decimals == 0 ? whole.get_str() : whole.get_str() + "." + fraction;
}

} // namespace

// Random trades from a fixed seed, each held against the definitions: the
// shares lose no more than the budget, one step more would lose more unless
// another limit binds, no limit is broken, the rows add up, and for small
// counts the shares are those a walk over every multiple finds.
void TestRiskPlanner::randomTrades()
{
    // The seed makes a failure repeat. The standard fixes the generator's numbers but not how a
    // distribution uses them, so another standard library may make other trades. Adding or moving
    // a draw also changes the trades that follow.
    std::mt19937 random(34);
    const char* steps[] = {"1", "100", "0.01", "0.0001", "5"};
    int walked = 0;
    // Indexed by the value of ShareLimit.
    int byEachLimit[3] = {};
    for (int trial = 0; trial < 3000; ++trial) {
        const auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(1, 100)(random) <= percent;
        };
        const std::string equity = decimal(random, 1000, 1000000, 0);
        const std::string risk = decimal(random, 10, 500, 2);
        const std::string entry = decimal(random, 100, 50000, 2);
        // Reads the cents back from the text: "12.05" gives 12 x 100 + 5 = 1205. It relies on the
        // entry having exactly two decimals.
        const int entryCents = std::stoi(entry.substr(0, entry.size() - 3)) * 100 +
                               std::stoi(entry.substr(entry.size() - 2));
        const bool isLong = chance(50);
        // At least one cent and at most a fifth of the entry, so the stop differs from the entry
        // and stays positive.
        const int distance =
            std::uniform_int_distribution<int>(1, std::max(1, entryCents / 5))(random);
        const std::string stop = decimal(random, entryCents + (isLong ? -distance : distance),
                                         entryCents + (isLong ? -distance : distance), 2);
        // An empty text is a field not given, which leaves the plan without that fee or limit.
        const std::string perShare = chance(60) ? decimal(random, 0, 100, 4) : "";
        const std::string perOrder = chance(30) ? decimal(random, 0, 1000, 2) : "";
        const std::string percent = chance(30) ? decimal(random, 0, 50, 2) : "";
        const std::string minimum = chance(60) ? decimal(random, 0, 500, 2) : "";
        const std::string step = steps[std::uniform_int_distribution<int>(0, 4)(random)];
        const std::string maxPosition = chance(30) ? decimal(random, 1, 100, 0) : "";
        const std::string volume = chance(30) ? decimal(random, 1, 100000, 1) : "";
        const int rows = std::uniform_int_distribution<int>(0, 4)(random);
        std::vector<std::string> targetTexts;
        std::vector<int> percents;
        int left = 100;
        for (int row = 0; row < rows; ++row) {
            const int cents =
                std::uniform_int_distribution<int>(1, std::max(1, entryCents / 2))(random);
            targetTexts.push_back(decimal(random, entryCents + (isLong ? cents : -cents),
                                          entryCents + (isLong ? cents : -cents), 2));
            // The last row takes what is left, so the percentages add up to 100. An earlier row
            // leaves at least 1 for each row after it: with four rows the first draws at most 97.
            const int share =
                row == rows - 1
                    ? left
                    : std::uniform_int_distribution<int>(1, left - (rows - 1 - row))(random);
            percents.push_back(share);
            left -= share;
        }
        if (!isLong) {
            // A short's targets lie between 0 and the entry.
            bool positive = true;
            for (const std::string& t : targetTexts)
                positive = positive && exact(t) > 0;
            if (!positive)
                continue;
        }

        // Filled completely before the entries take views of it, since a growing vector would move
        // the strings.
        std::vector<std::string> shareTexts;
        for (int share : percents)
            shareTexts.push_back(std::to_string(share));
        PlannerEntries entries;
        entries[PlannerField::Equity] = equity;
        entries[PlannerField::Risk] = risk;
        entries[PlannerField::EntryPrice] = entry;
        entries[PlannerField::StopLoss] = stop;
        entries[PlannerField::CommissionPerShare] = perShare;
        entries[PlannerField::CommissionPerOrder] = perOrder;
        entries[PlannerField::CommissionPercent] = percent;
        entries[PlannerField::MinimumPerOrder] = minimum;
        entries[PlannerField::ShareStep] = step;
        entries[PlannerField::MaxPosition] = maxPosition;
        entries[PlannerField::AvgVolume] = volume;
        for (int row = 0; row < rows; ++row) {
            entries[qarn::targetPriceField(row)] = targetTexts[size_t(row)];
            entries[qarn::targetShareField(row)] = shareTexts[size_t(row)];
        }
        const PlannerResult result = qarn::planTrade(entries, ".");
        // Names the trade in each failure report below.
        const std::string trade =
            equity + " " + risk + "% " + entry + " -> " + stop + " step " + step;
        QVERIFY2(result.ok(), (trade + ": " + result.message()).c_str());

        const auto value = [](const std::string& text) {
            return text.empty() ? Rational(0) : exact(text);
        };
        const Schedule costs{value(perShare), value(perOrder), value(percent), value(minimum)};
        const Rational e = exact(entry), s = exact(stop), unit = exact(step);
        // The risk is a percentage here, because the entries keep their default unit.
        const Rational budget = exact(equity) * exact(risk) / 100;
        const Rational d = abs(e - s);
        // The return type is spelled out because GMP's operators yield expression objects that
        // refer to their operands. Deduced, the result would refer to fees already destroyed.
        const auto loss = [&](const Rational& n) -> Rational {
            return n * d + costs.fee(n, e) + costs.fee(n, s);
        };
        // The text shows as many decimals as the step needs, so reading it back gives the exact
        // count and not a rounded one.
        const Rational shares = exact(result[PlannerFigure::Shares].text);
        const Rational more = shares + unit;
        QVERIFY2(loss(shares) <= budget, trade.c_str());
        mpz_class multiple;
        mpz_fdiv_r(multiple.get_mpz_t(), Rational(shares / unit).get_num_mpz_t(),
                   Rational(shares / unit).get_den_mpz_t());
        // The quotient is in lowest terms, so its denominator is 1 exactly when the shares are a
        // multiple of the step.
        QVERIFY2(Rational(shares / unit).get_den() == 1, trade.c_str());
        // True when one step more would break the cap, even if the budget would stop it as well.
        const bool capBinds =
            !maxPosition.empty() && more * e > exact(equity) * exact(maxPosition) / 100;
        // 6/5 is the 1.2 of the liquidity limit as an exact fraction.
        const bool liquidityBinds = !volume.empty() && more > exact(volume) * Rational(6, 5);
        if (!maxPosition.empty())
            QVERIFY2(shares * e <= exact(equity) * exact(maxPosition) / 100, trade.c_str());
        if (!volume.empty())
            QVERIFY2(shares <= exact(volume) * Rational(6, 5), trade.c_str());
        QVERIFY2(loss(more) > budget || capBinds || liquidityBinds, trade.c_str());
        // The limit named is the first in order that forbids one step more: the cap only if the
        // budget would still allow it, liquidity only if both others would.
        switch (result.limitedBy) {
        case qarn::ShareLimit::RiskBudget:
            QVERIFY2(loss(more) > budget, trade.c_str());
            break;
        case qarn::ShareLimit::PositionCap:
            QVERIFY2(capBinds && loss(more) <= budget, trade.c_str());
            break;
        case qarn::ShareLimit::Liquidity:
            QVERIFY2(liquidityBinds && !capBinds && loss(more) <= budget, trade.c_str());
            break;
        }
        ++byEachLimit[int(result.limitedBy)];

        // The bound of 2000 steps keeps the walk short. Other limits are left out because it knows
        // the budget alone.
        if (result.limitedBy == qarn::ShareLimit::RiskBudget && shares / unit <= 2000) {
            Rational walk = 0;
            // The loss grows with each step, so the first multiple over the budget ends the search
            // and the one before it is the largest that fits. No division is involved that could
            // share an error with the planner.
            while (loss(walk + unit) <= budget)
                walk += unit;
            QCOMPARE(shares, walk);
            ++walked;
        }

        Rational rowSum = 0;
        for (int row = 0; row < rows; ++row) {
            const Rational rowShares = exact(result[qarn::targetSharesFigure(row)].text);
            rowSum += rowShares;
            // Each row is its share floored to the step, or one step more.
            const Rational floorShare = shares * percents[size_t(row)] / 100;
            // floorShare holds the exact share, not yet rounded. 12 shares at 30 % give 3.6 with a
            // step of 1: 3 and 4 pass, while 2 and 5 fail.
            QVERIFY2(rowShares <= floorShare + unit && rowShares + unit > floorShare,
                     trade.c_str());
        }
        // Without targets the sum stays 0 and says nothing about the shares.
        if (rows > 0)
            QVERIFY2(rowSum == shares, trade.c_str());
    }
    // The generator reaches every limit and enough small counts to walk.
    QVERIFY(walked > 300);
    // Guards against a change of the ranges that would leave a branch above hardly tested while
    // the test still passes.
    QVERIFY(byEachLimit[0] > 100 && byEachLimit[1] > 100 && byEachLimit[2] > 100);
}

// Odd texts in every field, a fixed seed: each plan either shows every
// figure or names one failure with its field, and never takes long.
void TestRiskPlanner::oddTexts()
{
    // clang-format off
    const std::vector<std::string> odd = {
        "", " ", "+", "-", ".", "1e", "1,5", "abc", "0", "-0", "0.000", "1e400", "-1e400",
        "1e-400", "9e4999", "1e12", "1e-10", "1e-11", "100.00001", " 25 ", "2 5", "0x10", "inf",
        "nan", std::string(5000, '9'), "0." + std::string(5000, '0') + "1", "\xc3\xa9"};
    // Three times in four a field takes a plain value, so that many plans
    // get past their first fields.
    const std::vector<std::string> plain = {"0.5", "1", "20", "19.99", "21", "33", "99.999", "100"};
    // clang-format on
    std::mt19937 random(4);
    // Returns a reference into the list, not a copy: the entries keep views of these strings, and
    // a returned copy would be gone before the plan is made.
    const auto pick = [&random](const std::vector<std::string>& from) -> const std::string& {
        // The upper bound of the distribution is included, hence the size less one.
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    int planned = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        PlannerEntries entries;
        for (std::string_view& text : entries.texts)
            text = pick(random() % 4 != 0 ? plain : odd);
        // Most plans have no target or one, whose percentages add up.
        for (int field = int(PlannerField::Target1Price); field < qarn::plannerFieldCount;
             ++field) {
            // An empty view is a field not given. One target field in eight keeps its text.
            if (random() % 8 != 0)
                entries.texts[size_t(field)] = {};
        }
        if (random() % 2 != 0)
            entries.riskUnit = qarn::RiskUnit::Amount;
        const PlannerResult result = qarn::planTrade(entries, ".");
        // A failure is a valid outcome here, provided its message begins with the caption of the
        // field it names.
        if (!result.ok()) {
            QVERIFY(result.message().starts_with(
                std::string(qarn::plannerFieldInfo(result.field).caption) + ": "));
            continue;
        }
        // Text and shows() must agree both ways: no shown figure is empty and no hidden one has a
        // text.
        for (const qarn::PlannerFigureInfo& info : qarn::plannerFigures())
            QCOMPARE(result[info.figure].text.empty(), !result.shows(info.figure));
        ++planned;
    }
    // Guards against lists so odd that almost no trial reaches the check of the figures. The count
    // is printed when it falls short.
    QVERIFY2(planned > 200, std::to_string(planned).c_str());
}

// Like the planner itself, the tests need no window, so QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestRiskPlanner)
#include "tst_riskplanner.moc"
