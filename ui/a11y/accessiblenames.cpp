#include "ui/a11y/accessiblenames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/a11y/pagecaptions.h"

namespace qarn
{

void nameControls(const PageCaptions& page)
{
    page.page()->setAccessibleName(page.tabName());
    for (const PageCaptions::Input& input : page.inputs())
        input.edit->setAccessibleName(input.caption);
    for (QLabel* label : page.page()->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            label->setAccessibleName(QStringLiteral("Qarn Calc logo"));
    nameResults(page);
}

void nameResults(const PageCaptions& page)
{
    QStringList all;
    for (const PageCaptions::Result& result : page.results()) {
        const QString spoken = spokenResult(result.caption(), result.value());
        if (result.label->accessibleName() != spoken)
            result.label->setAccessibleName(spoken);
        if (!result.value().isEmpty())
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
