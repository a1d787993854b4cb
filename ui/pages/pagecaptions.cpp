/*
 * Ties the captions and notes of calc/'s page table to the page's widgets, which are looked up by
 * name once, in the constructor. The widgets have to be there by then and outlive the object,
 * which keeps plain pointers to them. Captions are copied, while a result's text is read from its
 * label at each call.
 */
#include "ui/pages/pagecaptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "calc/pages.h"
#include "ui/widgets/controls.h"

namespace qarn
{

namespace
{

QString fromView(std::string_view text)
{
    // The length is passed along because a string_view need not end in NUL.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QString PageCaptions::Result::value() const
{
    return label->text().trimmed();
}

PageCaptions::PageCaptions(QWidget* page, const QString& tabName, const PageInfo& info)
    : m_page(page), m_tabName(tabName), m_title(fromView(info.title)),
      m_button(controlNamed<QPushButton>(page, info.button))
{
    // Field, caption and note share one index, so the three lists must run in step.
    for (std::size_t i = 0; i < info.fields.size(); ++i)
        m_inputs.append({fromView(info.fieldCaptions[i]),
                         controlNamed<QLineEdit>(page, info.fields[i]), info.fieldNotes[i]});
    for (std::size_t i = 0; i < info.otherFields.size(); ++i)
        m_inputs.append({fromView(info.otherCaptions[i]),
                         controlNamed<QLineEdit>(page, info.otherFields[i]), info.otherNotes[i]});

    // The position counts through `info.labels`, for plain pages and grids alike.
    const auto labelCaption = [&info](std::size_t position) {
        std::string caption;
        appendLabelCaption(caption, info.page, position);
        return fromView(caption);
    };
    if (!info.grid) {
        for (std::size_t i = 0; i < info.labels.size(); ++i)
            m_results.append(
                {labelCaption(i), {}, controlNamed<QLabel>(page, info.labels[i]), labelCaption(i)});
        return;
    }
    // A grid's cells come row by row; a column's heading is its two lines.
    const GridCaptions& grid = *info.grid;
    m_corner = fromView(grid.approachHeading);
    for (std::size_t column = 0; column < grid.markets.size(); ++column) {
        std::string heading;
        appendGridColumnHeading(heading, grid, column);
        m_columns << fromView(heading);
    }
    // A page with a grid must have its heading names too: the pointer is followed unchecked.
    const GridHeadingNames& heads = *info.gridHeadings;
    for (const std::string_view name : heads.approaches)
        m_rowHeads << controlNamed<QLabel>(page, name);
    for (const std::string_view name : heads.markets)
        m_columnHeads << controlNamed<QLabel>(page, name);
    // Needs `m_columns` filled above, as each cell copies its column's heading from there.
    for (std::size_t i = 0; i < info.labels.size(); ++i) {
        const GridPlace place = gridPlace(i);
        m_results.append({fromView(grid.approaches[place.row]), m_columns[qsizetype(place.column)],
                          controlNamed<QLabel>(page, info.labels[i]), labelCaption(i)});
    }
}

void showFieldTips(const PageCaptions& page)
{
    for (const PageCaptions::Input& input : page.inputs())
        input.edit->setToolTip(fromView(input.note.tip));
}

} // namespace qarn
