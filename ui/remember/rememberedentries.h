#pragma once

// Remember Entries: a checkable item at the end of the Mode menu, off by
// default. While checked, closing the window keeps the text of every edit
// box, every result label and the page shown, and the next start puts them
// back before the window first shows. Unchecking deletes what was kept. The
// kept file doubles as the check mark, so an unchecked program reads and
// writes nothing. A save writes only the pages this copy of the program
// changed, each whole (fields and results together, so the results shown at
// a start belong to the entries shown), so two copies open at once both keep
// theirs. A page's results are kept only while they belong to its fields as
// they stand (CalculatedEntries); otherwise its fields go alone, and the next
// start shows them without results.

#include <QObject>

#include <optional>
#include <string>

#include "ui/remember/entriesfile.h"

class QAction;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace qarn
{

class CalculatedEntries;
class ErrorReporter;

class RememberedEntries final : public QObject
{
public:
    // Restores what `place` holds into the edit boxes and result labels of
    // `pages` at once, if it exists, and takes over the menu item `item`.
    // Failures to save or delete go to `errors`, once a run. A child of
    // `window`, whose focused field it leaves selected after restoring.
    // `decimalSeparator` is the window's, which its results show;
    // `calculated` says whose results belong to their entries, and learns
    // that of the pages restored with results.
    RememberedEntries(QWidget& window, QAction& item, QTabWidget& pages, const EntriesPlace& place,
                      ErrorReporter& errors, std::string decimalSeparator,
                      CalculatedEntries& calculated);

    // Keeps `entries` too (the Risk Planner's edit boxes and its choices, by
    // name), in a section of their own, and puts back what was kept of them
    // at once. Results of the planner are not kept: it calculates anew.
    void keepPlanner(const QList<QWidget*>& entries);

    // The window is closing: saves while the item is checked, telling a
    // failure in the error box.
    void windowClosing();

    // Saves as closing the window does, at the end of the desktop session or
    // on a signal to end, when no one is there to read a message.
    void saveAtSessionEnd();

protected:
    // Tells why the file could not be read once the window shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Telling { Box, StandardErrorOnly };

    void toggled(bool checked);
    void save(EntriesFile::Missing missing, Telling telling);
    void restore();
    void tell(EntriesStep step, const EntriesError& error, Telling telling);
    void showTruth();
    [[nodiscard]] RememberedState current() const;
    [[nodiscard]] RememberedState changes() const;

    EntriesFile m_file;
    ErrorReporter& m_errors;
    QWidget& m_window;
    QAction& m_item;
    QTabWidget& m_pages;
    std::string m_decimalSeparator;
    CalculatedEntries& m_calculated;
    QList<QLineEdit*> m_fields;
    QList<QLabel*> m_results;
    QList<QWidget*> m_planner; // edit boxes and choices
    RememberedNames m_names;
    QHash<QString, int> m_pageOf; // the page of each field and result
    RememberedState m_saved;      // as loaded or last saved by this copy
    bool m_told = false;
    std::optional<EntriesError> m_unreadBecause; // why the file was not read, until told
};

} // namespace qarn
