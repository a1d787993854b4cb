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

void nameControls(const PageCaptions& page)
{
    page.page()->setAccessibleName(page.tabName());
    // Read as the page tab it is, not as a layout filler a reader skips.
    setAccessibleRole(page.page(), QAccessible::PageTab);
    exposeGrid(page);
    for (const PageCaptions::Input& input : page.inputs()) {
        input.edit->setAccessibleName(input.caption);
        // "in thousands", where the page prints ",000" beside the field.
        const std::string_view unit = input.note.unit;
        if (!unit.empty())
            input.edit->setAccessibleDescription(
                QString::fromUtf8(unit.data(), qsizetype(unit.size())));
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
