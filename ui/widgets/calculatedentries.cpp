/*
 * Snapshots a page's field texts when its results are set, and later compares them with the
 * current texts to tell how many results still belong.
 */
#include "ui/widgets/calculatedentries.h"

#include <QLineEdit>

#include "ui/widgets/controls.h"

namespace qarn
{

CalculatedEntries::CalculatedEntries(QObject* window) : QObject(window)
{
    for (const PageInfo& info : allPages()) {
        for (const std::string_view name : info.fields)
            m_fields[std::size_t(info.page)].append(controlNamed<QLineEdit>(window, name));
    }
}

void CalculatedEntries::calculated(Page page, std::size_t shown)
{
    m_calculated[std::size_t(page)] = Calculation{texts(page), shown};
}

std::size_t CalculatedEntries::belonging(Page page) const
{
    const auto& calculation = m_calculated[std::size_t(page)];
    // Texts are compared, not values: 1.0 retyped as 1.00 gives 0, and typing 1.0 back gives the
    // count again.
    return calculation && calculation->fields == texts(page) ? calculation->shown : 0;
}

QStringList CalculatedEntries::texts(Page page) const
{
    QStringList texts;
    for (const QLineEdit* edit : m_fields[std::size_t(page)])
        texts << edit->text();
    return texts;
}

} // namespace qarn
