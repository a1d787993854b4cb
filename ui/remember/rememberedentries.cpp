#include "ui/remember/rememberedentries.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "calc/numberfield.h"
#include "calc/pages.h"
#include "ui/widgets/calculatedentries.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/errorbox.h"
#include "ui/widgets/resultlabel.h"

namespace qarn
{

namespace
{

// A result is a number as calc/ shows it or "N/A"; well above the longest.
constexpr qsizetype maxResultLength = 64;

// Result labels show plain text, so a restored result needs no shape of
// today's numbers (a later program may show them otherwise): only to fit a
// label, with no control or format character (a line break, a direction mark
// that would show "2.00" as "00.2").
bool showableResult(const QString& text)
{
    if (text.size() > maxResultLength)
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

// The pages whose fields or results differ between `now` and `before`, each
// whole: a page's results belong to its fields, so they go together.
RememberedState changedPages(const RememberedState& now, const RememberedState& before,
                             const QHash<QString, int>& pageOf)
{
    QSet<int> pages;
    for (const auto* texts : {&now.fields, &now.results}) {
        const auto* old = texts == &now.fields ? &before.fields : &before.results;
        for (auto it = texts->cbegin(); it != texts->cend(); ++it) {
            if (old->value(it.key()) != it.value() || !old->contains(it.key()))
                pages.insert(pageOf.value(it.key(), -1));
        }
    }
    RememberedState changed;
    for (auto it = now.fields.cbegin(); it != now.fields.cend(); ++it) {
        if (pages.contains(pageOf.value(it.key(), -1)))
            changed.fields.insert(it.key(), it.value());
    }
    for (auto it = now.results.cbegin(); it != now.results.cend(); ++it) {
        if (pages.contains(pageOf.value(it.key(), -1)))
            changed.results.insert(it.key(), it.value());
    }
    if (now.page != before.page)
        changed.page = now.page;
    return changed;
}

// Leaves out of `changed` every page holding a field too long to keep, and
// names the first such field.
QString withoutOverlongPages(RememberedState& changed, const QHash<QString, int>& pageOf)
{
    QString overlong;
    QSet<int> pages;
    for (auto it = changed.fields.cbegin(); it != changed.fields.cend(); ++it) {
        if (it.value().size() > EntriesFile::maxTextLength) {
            pages.insert(pageOf.value(it.key(), -1));
            if (overlong.isEmpty() || it.key() < overlong)
                overlong = it.key();
        }
    }
    for (auto* texts : {&changed.fields, &changed.results})
        texts->removeIf(
            [&](const auto& entry) { return pages.contains(pageOf.value(entry.key(), -1)); });
    return overlong;
}

} // namespace

RememberedEntries::RememberedEntries(QWidget& window, QAction& item, QTabWidget& pages,
                                     const EntriesPlace& place, ErrorReporter& errors,
                                     std::string decimalSeparator, CalculatedEntries& calculated)
    : QObject(&window), m_file(place.path), m_errors(errors), m_window(window), m_item(item),
      m_pages(pages), m_decimalSeparator(std::move(decimalSeparator)), m_calculated(calculated)
{
    for (QLineEdit* edit : m_pages.findChildren<QLineEdit*>()) {
        if (!edit->objectName().isEmpty())
            m_fields.append(edit);
    }
    for (const PageInfo& info : allPages()) {
        for (const std::string_view name : info.labels)
            m_results.append(controlNamed<QLabel>(&m_pages, name));
    }
    m_names.pageCount = m_pages.count();
    m_names.maxResultLength = maxResultLength;
    m_names.maxFieldLength = EntriesFile::maxTextLength;
    for (const QLineEdit* edit : m_fields)
        m_names.fields.append(edit->objectName());
    for (const QLabel* label : m_results)
        m_names.results.append(label->objectName());
    for (int page = 0; page < m_pages.count(); ++page) {
        const QWidget* sheet = m_pages.widget(page);
        for (const QWidget* control : std::as_const(m_fields))
            if (sheet->isAncestorOf(control))
                m_pageOf.insert(control->objectName(), page);
        for (const QWidget* control : std::as_const(m_results))
            if (sheet->isAncestorOf(control))
                m_pageOf.insert(control->objectName(), page);
    }

    if (place.path.isEmpty() && place.failure) {
        // Nowhere to keep anything: the item says why instead.
        m_item.setEnabled(false);
        const QString why = entriesUnavailableMessage(*place.failure);
        m_item.setToolTip(why);
        m_item.setStatusTip(why);
        return;
    }
    // One look when the folder is not there; else leftovers go first.
    if (m_file.tidyFolder() && m_file.exists()) {
        m_item.setChecked(true);
        restore();
    }
    m_saved = current();
    connect(&m_item, &QAction::toggled, this, &RememberedEntries::toggled);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this,
                &RememberedEntries::saveAtSessionEnd);
    }
}

bool RememberedEntries::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Show && m_unreadBecause) {
        m_window.removeEventFilter(this);
        QTimer::singleShot(0, this, [this, error = *std::exchange(m_unreadBecause, {})] {
            tell(EntriesStep::Read, error, Telling::Box);
        });
    }
    return QObject::eventFilter(watched, event);
}

void RememberedEntries::keepPlanner(const QList<QWidget*>& entries)
{
    m_planner = entries;
    for (const QWidget* entry : entries)
        m_names.planner.append(entry->objectName());
    if (m_item.isChecked() && m_file.exists()) {
        const RememberedState kept = m_file.load(m_names).state;
        for (QWidget* entry : std::as_const(m_planner)) {
            const auto it = kept.planner.constFind(entry->objectName());
            if (it == kept.planner.cend())
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(entry))
                edit->setText(*it);
            // A choice takes only one of its own items.
            else if (auto* choice = qobject_cast<QComboBox*>(entry);
                     choice && choice->findText(*it) >= 0)
                choice->setCurrentIndex(choice->findText(*it));
        }
    }
    m_saved.planner = current().planner;
}

void RememberedEntries::windowClosing()
{
    if (m_item.isChecked())
        save(EntriesFile::Missing::LeaveAbsent, Telling::Box);
}

void RememberedEntries::saveAtSessionEnd()
{
    if (m_item.isChecked())
        save(EntriesFile::Missing::LeaveAbsent, Telling::StandardErrorOnly);
}

void RememberedEntries::toggled(bool checked)
{
    // Saved at once, so the check mark is kept even if the program never
    // closes normally.
    if (checked) {
        m_saved = {};
        save(EntriesFile::Missing::Create, Telling::Box);
    } else if (const auto failure = m_file.remove()) {
        tell(EntriesStep::Delete, *failure, Telling::Box);
    }
    showTruth();
}

void RememberedEntries::showTruth()
{
    // The file is the check mark, whatever became of the attempt.
    const QSignalBlocker quiet(&m_item);
    m_item.setChecked(m_file.exists());
}

void RememberedEntries::save(EntriesFile::Missing missing, Telling telling)
{
    const RememberedState now = current();
    RememberedState changed = changedPages(now, m_saved, m_pageOf);
    // The planner's section goes whole, as a page does, unless a field is
    // too long to keep.
    if (now.planner != m_saved.planner &&
        std::ranges::none_of(now.planner, [](const QString& text) {
            return text.size() > EntriesFile::maxTextLength;
        }))
        changed.planner = now.planner;
    const QString overlong = withoutOverlongPages(changed, m_pageOf);
    if (changed.isEmpty() && overlong.isEmpty() && missing == EntriesFile::Missing::LeaveAbsent)
        return;
    if (const auto failure = m_file.merge(m_names, changed, missing)) {
        tell(EntriesStep::Save, *failure, telling);
        return;
    }
    m_saved = now;
    if (!overlong.isEmpty())
        tell(EntriesStep::Save, {EntriesFailure::FieldTooLong, overlong}, telling);
}

void RememberedEntries::tell(EntriesStep step, const EntriesError& error, Telling telling)
{
    // Once a run: the program goes on without the saving.
    if (m_told)
        return;
    m_told = true;
    const QString message = entriesFailureMessage(step, m_file.path(), error);
    qWarning().noquote() << message;
    if (telling == Telling::Box)
        m_errors.showError(message);
}

RememberedState RememberedEntries::current() const
{
    RememberedState state;
    for (const QLineEdit* edit : m_fields)
        state.fields.insert(edit->objectName(), edit->text());
    // Results that no longer belong to the fields beside them are kept
    // blank, so a start never shows them with entries that did not give them.
    qsizetype at = 0; // m_results holds every page's labels in turn
    for (const PageInfo& info : allPages()) {
        const std::size_t belonging = m_calculated.belonging(info.page);
        for (std::size_t k = 0; k < info.labels.size(); ++k) {
            const QLabel* label = m_results[at++];
            state.results.insert(label->objectName(), k < belonging ? label->text() : QString());
        }
    }
    state.page = m_pages.currentIndex();
    for (const QWidget* entry : m_planner) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(entry))
            state.planner.insert(entry->objectName(), edit->text());
        else if (const auto* choice = qobject_cast<const QComboBox*>(entry))
            state.planner.insert(entry->objectName(), choice->currentText());
    }
    return state;
}

void RememberedEntries::restore()
{
    const LoadedEntries loaded = m_file.load(m_names);
    if (loaded.failure) {
        // Told once the window is up: the start does not wait on the box.
        m_unreadBecause = *loaded.failure;
        m_window.installEventFilter(this);
    }
    const RememberedState& state = loaded.state;
    for (QLineEdit* edit : m_fields) {
        // The edit box applies its own rules (length, capitals) as to typing.
        const auto it = state.fields.constFind(edit->objectName());
        if (it != state.fields.cend())
            edit->setText(*it);
    }
    // Kept results were calculated from the fields kept beside them, the
    // labels set first to last; one kept blank leaves its label as designed.
    qsizetype at = 0;
    for (const PageInfo& info : allPages()) {
        std::size_t restored = 0;
        for (std::size_t k = 0; k < info.labels.size(); ++k) {
            QLabel* label = m_results[at++];
            const auto it = state.results.constFind(label->objectName());
            if (it == state.results.cend() || it->trimmed().isEmpty() || !showableResult(*it))
                continue;
            showResult(label, *it, readShownNumber(it->toStdString(), m_decimalSeparator));
            if (restored == k)
                ++restored;
        }
        if (restored > 0)
            m_calculated.calculated(info.page, restored);
    }
    // The page control takes the focus along to the new page's first field.
    if (state.page)
        m_pages.setCurrentIndex(*state.page);
    // As at any first showing, typing in the focused field replaces its text.
    if (auto* edit = qobject_cast<QLineEdit*>(m_window.focusWidget()))
        edit->selectAll();
}

} // namespace qarn
