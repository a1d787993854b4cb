#include "ui/a11y/accessiblenames.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/a11y/accessiblegrid.h"
#include "ui/a11y/accessibleroles.h"
#include "ui/pages/pagecaptions.h"

namespace qarn
{

namespace
{

// The ",000" printed right of a field entered in thousands.
bool showsThousands(const QLineEdit* edit, const QList<QLabel*>& labels)
{
    const QRect field = edit->geometry();
    for (const QLabel* label : labels) {
        const QRect unit = label->geometry();
        if (label->text() == QLatin1String(",000") && unit.left() >= field.right() &&
            unit.top() <= field.bottom() && unit.bottom() >= field.top())
            return true;
    }
    return false;
}

} // namespace

void nameControls(const PageCaptions& page)
{
    page.page()->setAccessibleName(page.tabName());
    // Read as the page tab it is, not as a layout filler a reader skips.
    setAccessibleRole(page.page(), QAccessible::PageTab);
    exposeGrid(page);
    const QList<QLabel*> labels = page.page()->findChildren<QLabel*>();
    for (const PageCaptions::Input& input : page.inputs()) {
        input.edit->setAccessibleName(input.caption);
        if (showsThousands(input.edit, labels))
            input.edit->setAccessibleDescription(QStringLiteral("in thousands"));
    }
    for (QLabel* label : page.page()->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            label->setAccessibleName(QStringLiteral("Qarn Calc logo"));
    nameResults(page);
}

void nameResults(const PageCaptions& page, std::optional<qsizetype> failedAfter)
{
    QStringList all;
    // After a failure, the results it showed follow the note; the rest on
    // screen are from an earlier calculation and are not described.
    if (failedAfter)
        all << QStringLiteral("Last calculation failed");
    qsizetype index = 0;
    for (const PageCaptions::Result& result : page.results()) {
        const QString spoken = spokenResult(result.caption(), result.value());
        if (result.label->accessibleName() != spoken)
            result.label->setAccessibleName(spoken);
        const bool current = !failedAfter || index++ < *failedAfter;
        if (!result.value().isEmpty() && current)
            all << spoken;
    }
    if (QPushButton* button = page.calculateButton()) {
        const QString description = all.join(QStringLiteral("; "));
        if (button->accessibleDescription() != description)
            button->setAccessibleDescription(description);
    }
}

QString spokenResult(const QString& caption, const QString& value)
{
    return value.isEmpty() ? caption : caption + u' ' + value;
}

} // namespace qarn
