#include "ui/remember/rememberedentries.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "calc/pages.h"
#include "ui/controls.h"

namespace qarn
{

namespace
{

constexpr std::string_view itemName = "RememberEntries1";
constexpr std::string_view pageControlName = "PageControl1";

// A result is a number as calc/ shows it or "N/A"; well above the longest.
constexpr qsizetype maxResultLength = 64;

// A label would take markup as rich text, and rich text can name files to
// load; results never hold markup or control characters.
bool showableResult(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('<') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace

RememberedEntries::RememberedEntries(QWidget* window, EntriesFile file)
    : QObject(window), m_file(std::move(file)), m_window(window),
      m_item(controlNamed<QAction>(window, itemName)),
      m_pages(controlNamed<QTabWidget>(window, pageControlName))
{
    for (QLineEdit* edit : m_pages->findChildren<QLineEdit*>()) {
        if (!edit->objectName().isEmpty())
            m_fields.append(edit);
    }
    for (const PageInfo& info : allPages()) {
        for (const std::string_view name : info.labels)
            m_results.append(controlNamed<QLabel>(m_pages, name));
    }

    if (m_file.exists()) {
        m_item->setChecked(true);
        restore();
    }
    connect(m_item, &QAction::toggled, this, &RememberedEntries::toggled);
    m_window->installEventFilter(this);
}

bool RememberedEntries::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_item->isChecked())
        save();
    return QObject::eventFilter(watched, event);
}

void RememberedEntries::toggled(bool checked)
{
    // Saved at once, so the check mark is kept even if the program never
    // closes normally.
    if (checked)
        save();
    else
        m_file.remove();
}

void RememberedEntries::save()
{
    const auto failure = m_file.save(current());
    // One line per run: the program goes on without the saving.
    if (failure && !m_warned) {
        m_warned = true;
        qWarning().noquote() << QStringLiteral("Remember Entries: %1: %2")
                                    .arg(QDir::toNativeSeparators(m_file.path()), *failure);
    }
}

RememberedState RememberedEntries::current() const
{
    RememberedState state;
    for (const QLineEdit* edit : m_fields)
        state.fields.insert(edit->objectName(), edit->text());
    for (const QLabel* label : m_results)
        state.results.insert(label->objectName(), label->text());
    state.page = m_pages->currentIndex();
    return state;
}

void RememberedEntries::restore()
{
    RememberedNames names;
    names.pageCount = m_pages->count();
    names.maxResultLength = maxResultLength;
    for (const QLineEdit* edit : m_fields) {
        names.fields.append(edit->objectName());
        names.maxFieldLength = std::max(names.maxFieldLength, qsizetype(edit->maxLength()));
    }
    for (const QLabel* label : m_results)
        names.results.append(label->objectName());

    const RememberedState state = m_file.load(names);
    for (QLineEdit* edit : m_fields) {
        // The edit box applies its own rules (length, capitals) as to typing.
        const auto it = state.fields.constFind(edit->objectName());
        if (it != state.fields.cend())
            edit->setText(*it);
    }
    for (QLabel* label : m_results) {
        const auto it = state.results.constFind(label->objectName());
        if (it != state.results.cend() && showableResult(*it))
            setFittedText(label, *it);
    }
    // The page control takes the focus along to the new page's first field.
    if (state.page)
        m_pages->setCurrentIndex(*state.page);
    // As at any first showing, typing in the focused field replaces its text.
    if (auto* edit = qobject_cast<QLineEdit*>(m_window->focusWidget()))
        edit->selectAll();
}

} // namespace qarn
