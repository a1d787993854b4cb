#include "ui/a11y/accessiblegrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShortcut>

#include "calc/pages.h"
#include "ui/a11y/accessibletable.h"
#include "ui/pages/pagecaptions.h"
#include "ui/widgets/focusring.h"

namespace qarn
{

namespace
{

bool inGrid(int row, int column)
{
    return row >= 0 && column >= 0 && std::size_t(row) < qarn::gridRows &&
           std::size_t(column) < qarn::gridColumns;
}

// The keyboard's way through a grid, for a reader: a reader says a cell
// with its row and column headings only as the focus moves into it. The key
// puts the focus on the first target, the arrow keys go from target to
// target, Tab leaves as from any control. The targets take no focus by Tab
// or by a click, so nothing changes for anyone who does not press the key.
class GridKeys final : public QObject
{
public:
    GridKeys(QWidget* panel, const QList<QLabel*>& cells)
        : QObject(panel), m_frame(new FocusFrame(panel))
    {
        // Active while the grid's page is shown: a hidden grid's key is off.
        auto* key = new QShortcut(gridKey, panel, nullptr, nullptr, Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this] { focusCell(0); });
        for (QLabel* cell : cells) {
            m_cells << cell;
            cell->installEventFilter(this);
            m_frame->follow(cell);
        }
    }

    static constexpr QKeyCombination gridKey{Qt::CTRL, Qt::Key_G};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int index = int(m_cells.indexOf(static_cast<QLabel*>(watched)));
        if (index < 0)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The target's result, as the edit boxes copy their text.
        if (key->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(m_cells[index]->text().trimmed());
            return true;
        }
        const qarn::GridPlace place = qarn::gridPlace(std::size_t(index));
        int row = int(place.row);
        int column = int(place.column);
        switch (key->key()) {
        case Qt::Key_Left:
            --column;
            break;
        case Qt::Key_Right:
            ++column;
            break;
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        default:
            return false;
        }
        if (inGrid(row, column))
            focusCell(int(qarn::gridPosition(std::size_t(row), std::size_t(column))));
        return true;
    }

private:
    void focusCell(int index)
    {
        if (index < m_cells.size() && m_cells[index])
            m_cells[index]->setFocus(Qt::OtherFocusReason);
    }

    QList<QPointer<QLabel>> m_cells; // row by row
    FocusFrame* m_frame;             // a child of the panel
};

} // namespace

void exposeGrid(const PageCaptions& page)
{
    if (!page.isGrid() || page.results().isEmpty())
        return;
    QWidget* panel = page.results().front().label->parentWidget();
    ControlTable grid{panel, {}, {}, {}, {}, page.gridColumns()};
    QList<QLabel*> cells;
    for (qsizetype i = 0; i < page.results().size(); ++i) {
        const PageCaptions::Result& result = page.results()[i];
        if (qarn::gridPlace(std::size_t(i)).column == 0) {
            grid.rowNames << result.row;
            grid.cells.append(QList<QWidget*>());
        }
        grid.cells.back() << result.label;
        cells << result.label;
    }
    grid.rowHeads = page.gridRowHeads();
    // A column's heading label shows its first line ("Bull" over "Market").
    grid.columnHeads = page.gridColumnHeads();
    for (qsizetype i = 0; i < grid.columnHeads.size(); ++i)
        if (QLabel* head = grid.columnHeads[i])
            head->setAccessibleName(grid.columnNames[i]);
    exposeTable(grid);
    new GridKeys(panel, cells);
}

} // namespace qarn
