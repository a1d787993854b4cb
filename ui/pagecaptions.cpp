/*
 * Works out, from a page's widgets, the words that name its inputs and results. Inputs and results
 * with a buddy label take its text; the remaining results are treated as grid cells and named by
 * where labels stand around them. The constructor does all this once, so texts and geometry must
 * be in place before it runs. The grid step comes last because it needs the results already
 * collected.
 */
#include "ui/pagecaptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "calc/pages.h"
#include "ui/controls.h"

namespace qarn
{

namespace
{

// Texts that read as one line: a title's lines, a column's heading lines.
QString joinByTop(QList<QLabel*> labels)
{
    // The list is a copy, so the caller's order stays. The sort is not stable: labels with the
    // same top may come out in either order.
    std::sort(labels.begin(), labels.end(),
              [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text().trimmed();
    return texts.join(u' ');
}

bool overlapsHorizontally(const QRect& a, int left, int right)
{
    // Both ends are inclusive, as in QRect: spans 10 to 20 and 20 to 30 overlap.
    return a.left() <= right && a.right() >= left;
}

} // namespace

QString PageCaptions::Result::caption() const
{
    return column.isEmpty() ? row : row + QStringLiteral(", ") + column;
}

QString PageCaptions::Result::value() const
{
    // Read from the label at each call, so it follows what the label shows now.
    return label->text().trimmed();
}

PageCaptions::PageCaptions(QWidget* page, const QString& tabName, const PageInfo& info)
    : m_page(page), m_tabName(tabName), m_button(page->findChild<QPushButton*>())
{
    findTitle();
    findInputs(info);
    findResults(info);
    findGridCaptions();
}

void PageCaptions::findTitle()
{
    QList<QLabel*> lines;
    // Bold type is what marks a label as part of the title.
    for (QLabel* label : m_page->findChildren<QLabel*>())
        if (label->font().bold() && !label->text().isEmpty())
            lines << label;
    m_title = joinByTop(lines);
}

void PageCaptions::findInputs(const PageInfo& info)
{
    const QList<QLabel*> labels = m_page->findChildren<QLabel*>();
    // The focus chain runs through the whole window, round and round; the
    // page's part of it, from its first number field on, is its tab order.
    QLineEdit* first = controlNamed<QLineEdit>(m_page, info.fields.front());
    QWidget* w = first;
    // The body runs before the test, since the walk starts on the widget that also ends it.
    do {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit && m_page->isAncestorOf(edit)) {
            QString caption;
            // An edit box without a buddy label is still listed, with an empty caption.
            for (const QLabel* label : labels)
                if (label->buddy() == edit)
                    caption = label->text();
            m_inputs.append({caption, edit});
        }
        w = w->nextInFocusChain();
    } while (w != first);
}

void PageCaptions::findResults(const PageInfo& info)
{
    const QList<QLabel*> labels = m_page->findChildren<QLabel*>();
    for (const std::string_view name : info.labels) {
        QLabel* shown = controlNamed<QLabel>(m_page, name);
        // A row left empty here is what marks the result as a grid cell for findGridCaptions.
        Result result{{}, {}, shown};
        for (const QLabel* label : labels)
            if (label->buddy() == shown)
                result.row = label->text();
        m_results.append(result);
    }
}

void PageCaptions::findGridCaptions()
{
    // Only the price-target grids have results without a caption of their own.
    QList<Result*> cells;
    // The cells are pointers into m_results, so that list must not grow or shrink until the
    // columns are filled in at the end.
    for (Result& result : m_results)
        if (result.row.isEmpty())
            cells << &result;
    if (cells.isEmpty())
        return;

    QList<QLabel*> captions;
    for (QLabel* label : m_page->findChildren<QLabel*>()) {
        const bool isResult = std::any_of(m_results.cbegin(), m_results.cend(),
                                          [label](const Result& r) { return r.label == label; });
        if (!isResult && !label->text().trimmed().isEmpty())
            captions << label;
    }

    // Row captions: the leftmost caption on the cell's line.
    int rowLeft = INT_MAX;
    // Until a row caption is found the span is inverted, so it overlaps nothing and no heading is
    // taken for the corner.
    int rowRight = INT_MIN;
    for (Result* cell : cells) {
        const QRect place = cell->label->geometry();
        QLabel* leftmost = nullptr;
        for (QLabel* label : captions) {
            const int middle = label->geometry().center().y();
            // The caption's middle decides, so its height may differ from the cell's: with a cell
            // from 100 to 115, a caption from 98 to 117 has its middle at 107 and matches.
            if (middle >= place.top() && middle <= place.bottom() && label->x() < place.left() &&
                (!leftmost || label->x() < leftmost->x()))
                leftmost = label;
        }
        if (!leftmost)
            continue;
        cell->row = leftmost->text().trimmed();
        rowLeft = std::min(rowLeft, leftmost->geometry().left());
        rowRight = std::max(rowRight, leftmost->geometry().right());
    }

    // Column headings stand between the page's inputs and the grid's first
    // line. A cell keeps its right edge whatever it shows, so that edge
    // names its column.
    int bandTop = 0;
    for (const QWidget* w : m_page->findChildren<QWidget*>())
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPushButton*>(w))
            bandTop = std::max(bandTop, w->geometry().bottom());
    int bandBottom = INT_MAX;
    std::map<int, QList<QLabel*>> headings; // by the column's right edge
    for (const Result* cell : cells) {
        bandBottom = std::min(bandBottom, cell->label->geometry().top());
        // The bare lookup creates the column even if no heading is found for it. It also keeps the
        // map from being empty, which the nearest search below relies on.
        headings[cell->label->geometry().right()];
    }
    QList<QLabel*> corner;
    for (QLabel* label : captions) {
        const QRect place = label->geometry();
        if (place.top() <= bandTop || place.bottom() >= bandBottom)
            continue;
        // A heading above the row captions names them, not a column of values.
        if (overlapsHorizontally(place, rowLeft, rowRight)) {
            corner << label;
            continue;
        }
        // Right edges need not match exactly: with columns at 120 and 200, a heading ending at 150
        // is 30 from the first and 50 from the second, so it joins 120. On a tie the left column
        // wins.
        auto nearest = std::min_element(
            headings.begin(), headings.end(), [&place](const auto& a, const auto& b) {
                return std::abs(a.first - place.right()) < std::abs(b.first - place.right());
            });
        nearest->second << label;
    }
    m_corner = joinByTop(corner);
    std::map<int, QString> columnCaption;
    // The map is sorted by right edge, so m_columns runs from left to right.
    for (const auto& [right, labels] : headings) {
        columnCaption[right] = joinByTop(labels);
        m_columns << columnCaption[right];
    }
    for (Result* cell : cells)
        cell->column = columnCaption[cell->label->geometry().right()];
}

} // namespace qarn
