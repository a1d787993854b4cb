#pragma once

// The main window: eight calculator pages on a page control, the menu, and
// the Enter walk through each page's fields. A page's "Calculate" hands the
// field texts to calc/, shows the labels it gets back, then reports the
// failure, if any, through the error box. The desktop is reached only
// through the platform seams handed in.

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/pages.h"
#include "ui/pages/pagecaptions.h"

class QCloseEvent;
class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QShowEvent;

namespace Ui
{
class TQarnCalcMain;
}

namespace qarn
{

class CalculatedEntries;
class CopyResults;
class ErrorReporter;
class PagePrinter;
class RememberedEntries;
class RiskPlannerWindow;
class Shell;
class SpokenPages;
struct EntriesPlace;

struct MainWindowServices {
    ErrorReporter& errors;
    Shell& shell;
    PagePrinter& printer; // File, Print
    std::function<void()>
        formCreate; // run at the end of construction (the start-up pause); may be empty
};

} // namespace qarn

class TQarnCalcMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TQarnCalcMain(const qarn::MainWindowServices& services, QWidget* parent = nullptr);
    ~TQarnCalcMain() override;

    // About, About shows this window modally; nothing happens while unset.
    void setAboutBox(QDialog* aboutBox);

    // Remember Entries on the Mode menu item, kept at `place`: what was kept
    // comes back at once, and closing the window keeps the entries. Called
    // once, before the first showing; the entries are a child of the window.
    qarn::RememberedEntries& rememberEntries(const qarn::EntriesPlace& place);

    // Puts `texts` into the page's fields in reading order, turns to the page,
    // takes the keyboard and calculates the page, as its "Calculate" does.
    void fillPage(qarn::Page page, const QStringList& texts);

    // The Risk Planner, a window of this one's (made hidden with it).
    [[nodiscard]] qarn::RiskPlannerWindow& planner() const { return *m_planner; }

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void StayOnTop1Click();
    void Print1Click();
    void Exit1Click();
    void SelvoQarncom1Click();
    void AboutClick();
    void Disclaimer1Click();
    void OnlineHelp1Click();
    void Handbook1Click();
    void RiskPlanner1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A page's number fields and result labels, in the order calc/ reads and
    // shows them.
    struct PageControls {
        std::array<QLineEdit*, qarn::maxFields> fields{};
        std::array<QLabel*, qarn::maxLabels> labels{};
    };

    void FormCreate();
    // Stay On Top is offered only where the desktop can keep the window above.
    void offerStayOnTop(bool available);
    void showWhyItemsAreDisabled();
    bool KeyPress(QWidget* sender, const QKeyEvent& key);
    void calculate(qarn::Page page);
    void findPageControls();
    void createConnections();
    // Ctrl+PgDn and Ctrl+PgUp: the next and previous page, round from the
    // last to the first as Ctrl+Tab does.
    void turnPage(int step);
    void keepFocusOnPage();
    // The Plan and Size pages' command that opens the planner filled from
    // the page.
    void offerPlanner();
    void planFromPage(qarn::Page page);
    // A web page through the shell; a failure is reported in the error box.
    void openLink(const QString& target);

    std::unique_ptr<Ui::TQarnCalcMain> ui;
    qarn::ErrorReporter& m_errors;
    qarn::Shell& m_shell;
    qarn::PagePrinter& m_printer;
    std::function<void()> m_formCreate;
    QDialog* m_aboutBox = nullptr;
    // Help, Handbook: a window of its own, a child of this one, made when first asked.
    QWidget* m_handbook = nullptr;
    std::string m_decimalSeparator;
    std::array<PageControls, qarn::pageCount> m_pages{};
    std::vector<qarn::PageCaptions> m_captions;      // the pages in tab order
    qarn::CalculatedEntries* m_calculated = nullptr; // a child of the window
    qarn::CopyResults* m_copyResults = nullptr;      // a child of the window
    qarn::SpokenPages* m_spoken = nullptr;           // a child of the page control
    qarn::RememberedEntries* m_entries = nullptr;    // a child of the window; none when not asked
    qarn::RiskPlannerWindow* m_planner = nullptr;    // a window of this one's
};
