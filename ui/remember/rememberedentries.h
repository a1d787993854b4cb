#pragma once

// Remember Entries: a checkable item at the end of the Mode menu, off by
// default. While checked, closing the window keeps the text of every edit
// box, every result label and the page shown, and the next start puts them
// back before the window first shows. Unchecking deletes what was kept. The
// kept file doubles as the check mark, so an unchecked program reads and
// writes nothing.

#include <QObject>

#include "ui/remember/entriesfile.h"

class QAction;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace qarn
{

class RememberedEntries final : public QObject
{
public:
    // Restores what `file` holds into `window` at once, if it exists, and
    // takes over the window's "RememberEntries1" menu item.
    RememberedEntries(QWidget* window, EntriesFile file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggled(bool checked);
    void save();
    void restore();
    [[nodiscard]] RememberedState current() const;

    EntriesFile m_file;
    QWidget* m_window;
    QAction* m_item;
    QTabWidget* m_pages;
    QList<QLineEdit*> m_fields;
    QList<QLabel*> m_results;
    bool m_warned = false;
};

} // namespace qarn
