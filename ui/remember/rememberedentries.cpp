#include "ui/remember/rememberedentries.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>

#include "calc/pages.h"
#include "ui/controls.h"
#include "ui/errorbox.h"

namespace qarn
{

namespace
{

// A result is a number as calc/ shows it or "N/A"; well above the longest.
constexpr qsizetype maxResultLength = 64;

// A label would take markup as rich text, and rich text can name files to
// load: a restored result must have a shape the program shows (a number
// with its sign, separator and exponent, or "N/A"), nothing else.
bool showableResult(QString text)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("|N/A|-?[0-9]+([.,][0-9]+)?(E-?[0-9]+)?")));
    return shape.match(text.replace(QLocale().decimalPoint(), QStringLiteral("."))).hasMatch();
}

// The entries of `now` that differ from `before`.
RememberedState difference(const RememberedState& now, const RememberedState& before)
{
    RememberedState changed;
    for (auto it = now.fields.cbegin(); it != now.fields.cend(); ++it) {
        if (before.fields.value(it.key()) != it.value() || !before.fields.contains(it.key()))
            changed.fields.insert(it.key(), it.value());
    }
    for (auto it = now.results.cbegin(); it != now.results.cend(); ++it) {
        if (before.results.value(it.key()) != it.value() || !before.results.contains(it.key()))
            changed.results.insert(it.key(), it.value());
    }
    if (now.page != before.page)
        changed.page = now.page;
    return changed;
}

} // namespace

RememberedEntries::RememberedEntries(QWidget& window, QAction& item, QTabWidget& pages,
                                     const EntriesPlace& place, ErrorReporter& errors)
    : QObject(&window), m_file(place.path), m_errors(errors), m_window(window), m_item(item),
      m_pages(pages)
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
    for (const QLineEdit* edit : m_fields) {
        m_names.fields.append(edit->objectName());
        m_names.maxFieldLength = std::max(m_names.maxFieldLength, qsizetype(edit->maxLength()));
    }
    for (const QLabel* label : m_results)
        m_names.results.append(label->objectName());

    if (place.path.isEmpty() && !place.reason.isEmpty()) {
        // Nowhere to keep anything: the item says why instead.
        m_item.setEnabled(false);
        const QString why = QStringLiteral("Remember Entries is unavailable: %1").arg(place.reason);
        m_item.setToolTip(why);
        m_item.setStatusTip(why);
        return;
    }
    if (m_file.exists()) {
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
        tell(QStringLiteral("delete"), *failure, Telling::Box);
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
    const RememberedState changed = difference(now, m_saved);
    if (changed.isEmpty() && missing == EntriesFile::Missing::LeaveAbsent)
        return;
    if (const auto failure = m_file.merge(m_names, changed, missing)) {
        tell(QStringLiteral("save the entries to"), *failure, telling);
        return;
    }
    m_saved = now;
}

void RememberedEntries::tell(const QString& what, const QString& reason, Telling telling)
{
    // Once a run: the program goes on without the saving.
    if (m_told)
        return;
    m_told = true;
    const QString message = QStringLiteral("Remember Entries: cannot %1 %2: %3")
                                .arg(what, QDir::toNativeSeparators(m_file.path()), reason);
    qWarning().noquote() << message;
    if (telling == Telling::Box)
        m_errors.showError(message);
}

RememberedState RememberedEntries::current() const
{
    RememberedState state;
    for (const QLineEdit* edit : m_fields)
        state.fields.insert(edit->objectName(), edit->text());
    for (const QLabel* label : m_results)
        state.results.insert(label->objectName(), label->text());
    state.page = m_pages.currentIndex();
    return state;
}

void RememberedEntries::restore()
{
    const RememberedState state = m_file.load(m_names);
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
        m_pages.setCurrentIndex(*state.page);
    // As at any first showing, typing in the focused field replaces its text.
    if (auto* edit = qobject_cast<QLineEdit*>(m_window.focusWidget()))
        edit->selectAll();
}

} // namespace qarn
