#include "ui/pages/pagecaptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calc/pages.h"
#include "ui/widgets/controls.h"

namespace qarn
{

namespace
{

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QString PageCaptions::Result::caption() const
{
    return column.isEmpty() ? row : row + QStringLiteral(", ") + column;
}

QString PageCaptions::Result::value() const
{
    return label->text().trimmed();
}

PageCaptions::PageCaptions(QWidget* page, const QString& tabName, const PageInfo& info)
    : m_page(page), m_tabName(tabName), m_title(fromView(info.title)),
      m_button(page->findChild<QPushButton*>())
{
    for (std::size_t i = 0; i < info.fields.size(); ++i)
        m_inputs.append(
            {fromView(info.fieldCaptions[i]), controlNamed<QLineEdit>(page, info.fields[i])});
    for (std::size_t i = 0; i < info.otherFields.size(); ++i)
        m_inputs.append(
            {fromView(info.otherCaptions[i]), controlNamed<QLineEdit>(page, info.otherFields[i])});

    if (!info.grid) {
        for (std::size_t i = 0; i < info.labels.size(); ++i)
            m_results.append(
                {fromView(info.labelCaptions[i]), {}, controlNamed<QLabel>(page, info.labels[i])});
        return;
    }
    // A grid's cells come row by row; a column's heading is its two lines.
    const GridCaptions& grid = *info.grid;
    m_corner = fromView(grid.approachHeading);
    for (const std::string_view market : grid.markets)
        m_columns << fromView(market) + u' ' + fromView(grid.marketLine);
    for (std::size_t i = 0; i < info.labels.size(); ++i)
        m_results.append({fromView(grid.approaches[i / grid.markets.size()]),
                          m_columns[qsizetype(i % grid.markets.size())],
                          controlNamed<QLabel>(page, info.labels[i])});
}

} // namespace qarn
