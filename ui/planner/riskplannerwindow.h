#pragma once

// The Risk Planner: a window of its own beside the main window that sizes a
// trade by a chosen risk budget, net of commissions, over up to four
// targets. Its slots stay thin: the field texts go to calc/'s planTrade,
// the figures it gives come back into the labels, a failure goes to the
// error box with the focus on the field it names. "To Plan" and "To Stop"
// hand the plan to a page of the main window (toPage); Copy Results and a
// screen reader see the planner as they see a page.

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "calc/pages.h"
#include "calc/riskplanner.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace Ui
{
class RiskPlannerWindow;
}

namespace qarn
{

class Announcement;
class ErrorReporter;
struct TableCell;
using TableRow = QList<TableCell>;

class RiskPlannerWindow final : public QWidget
{
    Q_OBJECT

public:
    // A window of `mainWindow`'s, above it and closed with it.
    // `decimalSeparator` is the one the pages read and show.
    RiskPlannerWindow(QWidget* mainWindow, ErrorReporter& errors, std::string decimalSeparator);
    ~RiskPlannerWindow() override;

    // Shows the window, or raises it where it is, with the keyboard.
    void open();

    [[nodiscard]] QLineEdit* field(PlannerField which) const;
    [[nodiscard]] QLabel* figure(PlannerFigure which) const;
    [[nodiscard]] QComboBox* riskUnit() const;
    // Every edit box, in tab order, and the choice of the risk's unit: what
    // Remember Entries keeps.
    [[nodiscard]] QList<QWidget*> entries() const;

    // The planner's inputs and results as a table, for the clipboard; the
    // results only while the fields hold what they were calculated from.
    [[nodiscard]] QList<TableRow> table() const;

public slots:
    void calculateClicked();
    void toPlanClicked();
    void toStopClicked();
    void copyResults();

signals:
    // The page's fields are to take `texts`, in reading order, and the page
    // is to be calculated.
    void toPage(qarn::Page page, const QStringList& texts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPress(QWidget* sender, const QKeyEvent& key);
    // Calculates; the plan when it worked, else none (the error box told why).
    [[nodiscard]] std::optional<PlannerResult> calculate();
    // To Plan, or To Stop on the page of the plan's side.
    void sendToPage(bool toStop);
    void showResult(const PlannerResult& result);
    void fail(const QString& message, QLineEdit* focus);
    void nameResults(bool failed);
    void createConnections();
    void offerCopy();
    // Every field's text and the risk's unit, as they stand.
    [[nodiscard]] QStringList entryTexts() const;

    std::unique_ptr<Ui::RiskPlannerWindow> ui;
    ErrorReporter& m_errors;
    std::string m_decimalSeparator;
    std::array<QLineEdit*, plannerFieldCount> m_fields{};
    std::array<QLabel*, plannerFigureCount> m_figures{};
    QAction* m_copy = nullptr;
    Announcement* m_announcement = nullptr;
    QStringList m_calculatedFrom; // the entries of the results shown, if any
};

} // namespace qarn
