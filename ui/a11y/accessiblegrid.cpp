#include "ui/a11y/accessiblegrid.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QWindow>

#include "calc/pages.h"
#include "ui/a11y/accessiblelabel.h"
#include "ui/pages/pagecaptions.h"
#include "ui/widgets/focusring.h"

namespace qarn
{

namespace
{

constexpr const char* gridProperty = "qarnGrid";
constexpr const char* cellProperty = "qarnGridCell";

// The grid as an object of its own, a child of the panel that holds its
// labels: a reader's table needs an object, and the panel has one grid.
class Grid final : public QObject
{
public:
    explicit Grid(QWidget* panel) : QObject(panel) {}

    QWidget* panel() const { return static_cast<QWidget*>(parent()); }

    QList<QPointer<QLabel>> cells;       // row by row
    QList<QPointer<QLabel>> rowHeads;    // top to bottom
    QList<QPointer<QLabel>> columnHeads; // left to right
    QStringList rows;
    QStringList columns;
};

bool inGrid(int row, int column)
{
    return row >= 0 && column >= 0 && std::size_t(row) < qarn::gridRows &&
           std::size_t(column) < qarn::gridColumns;
}

Grid* gridOf(const QObject* object)
{
    if (!object)
        return nullptr;
    return dynamic_cast<Grid*>(object->property(gridProperty).value<QObject*>());
}

QAccessibleInterface* interfaceOf(QObject* object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

QRect globalRect(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

class AccessibleGrid final : public QAccessibleInterface, public QAccessibleTableInterface
{
public:
    explicit AccessibleGrid(Grid* grid) : m_grid(grid) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    bool isValid() const override { return m_grid; }
    QObject* object() const override { return m_grid; }
    QWindow* window() const override
    {
        return m_grid ? m_grid->panel()->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_grid ? interfaceOf(m_grid->panel()) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (!m_grid || index < 0 || index >= m_grid->cells.size())
            return nullptr;
        return interfaceOf(m_grid->cells[index]);
    }
    int childCount() const override { return m_grid ? int(m_grid->cells.size()) : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!m_grid || !child)
            return -1;
        for (int i = 0; i < m_grid->cells.size(); ++i)
            if (m_grid->cells[i] == child->object())
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* cell = child(i); cell && cell->rect().contains(x, y))
                return cell;
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QRect rect() const override
    {
        QRect all;
        if (m_grid)
            for (const QLabel* cell : m_grid->cells)
                if (cell)
                    all |= globalRect(cell);
        return all;
    }
    // Visible as the labels are: the page it is on tells a reader whether
    // it is shown.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_grid || m_grid->panel()->isHidden();
        state.readOnly = true;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}

    // Table: read only, nothing selected.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (!m_grid || !inGrid(row, column))
            return nullptr;
        return child(int(qarn::gridPosition(std::size_t(row), std::size_t(column))));
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return m_grid ? m_grid->columns.value(column) : QString();
    }
    QString rowDescription(int row) const override
    {
        return m_grid ? m_grid->rows.value(row) : QString();
    }
    int columnCount() const override { return m_grid ? int(qarn::gridColumns) : 0; }
    int rowCount() const override { return m_grid ? int(qarn::gridRows) : 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QPointer<Grid> m_grid;
};

// A result label as a cell of its grid, with its row's and column's heading.
class AccessibleGridCell final : public AccessibleLabel, public QAccessibleTableCellInterface
{
public:
    AccessibleGridCell(QLabel* label, Grid* grid, int index)
        : AccessibleLabel(label), m_grid(grid), m_index(index)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return AccessibleLabel::interface_cast(type);
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessibleInterface* parent() const override { return interfaceOf(m_grid); }

    // Table cell
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        return heads(m_grid ? m_grid->columnHeads.value(columnIndex()) : nullptr);
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        return heads(m_grid ? m_grid->rowHeads.value(rowIndex()) : nullptr);
    }
    int columnIndex() const override
    {
        return m_grid ? int(qarn::gridPlace(std::size_t(m_index)).column) : 0;
    }
    int rowIndex() const override
    {
        return m_grid ? int(qarn::gridPlace(std::size_t(m_index)).row) : 0;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return interfaceOf(m_grid); }

private:
    static QList<QAccessibleInterface*> heads(QLabel* head)
    {
        if (QAccessibleInterface* face = interfaceOf(head))
            return {face};
        return {};
    }

    QPointer<Grid> m_grid;
    int m_index;
};

// The panel holding a grid: the grid stands among its children where its
// first cell stood, and the cells are the grid's, not the panel's.
class AccessibleGridPanel final : public QAccessibleWidget
{
public:
    AccessibleGridPanel(QWidget* panel, Grid* grid)
        : QAccessibleWidget(panel, qobject_cast<QFrame*>(panel) ? QAccessible::Border
                                                                : QAccessible::Client),
          m_grid(grid)
    {
    }

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        return interfaceOf(children().value(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(children().indexOf(child->object())) : -1;
    }

private:
    // As Qt lists a widget's children, the grid's cells made one grid.
    QList<QObject*> children() const
    {
        QList<QObject*> all;
        bool gridPlaced = false;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // The focus frame is only drawn: the reader has the focus itself.
            if (!child || child->isWindow() || dynamic_cast<FocusFrame*>(child))
                continue;
            if (child->property(cellProperty).isValid()) {
                if (!gridPlaced && m_grid)
                    all.append(m_grid.data());
                gridPlaced = true;
                continue;
            }
            all.append(child);
        }
        return all;
    }

    QPointer<Grid> m_grid;
};

// The keyboard's way through a grid, for a reader: a reader says a cell
// with its row and column headings only as the focus moves into it. The key
// puts the focus on the first target, the arrow keys go from target to
// target, Tab leaves as from any control. The targets take no focus by Tab
// or by a click, so nothing changes for anyone who does not press the key.
class GridKeys final : public QObject
{
public:
    explicit GridKeys(Grid* grid)
        : QObject(grid), m_grid(grid), m_frame(new FocusFrame(grid->panel()))
    {
        // Active while the grid's page is shown: a hidden grid's key is off.
        auto* key = new QShortcut(gridKey, grid->panel(), nullptr, nullptr, Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this] { focusCell(0); });
        for (QLabel* cell : grid->cells) {
            if (cell) {
                cell->installEventFilter(this);
                m_frame->follow(cell);
            }
        }
    }

    static constexpr QKeyCombination gridKey{Qt::CTRL, Qt::Key_G};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_grid)
            return false;
        const int index = int(m_grid->cells.indexOf(static_cast<QLabel*>(watched)));
        if (index < 0)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The target's result, as the edit boxes copy their text.
        if (key->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(m_grid->cells[index]->text().trimmed());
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
        if (m_grid && index < m_grid->cells.size() && m_grid->cells[index])
            m_grid->cells[index]->setFocus(Qt::OtherFocusReason);
    }

    QPointer<Grid> m_grid;
    FocusFrame* m_frame; // a child of the panel
};

} // namespace

void exposeGrid(const PageCaptions& page)
{
    if (!page.isGrid() || page.results().isEmpty())
        return;
    QWidget* panel = page.results().front().label->parentWidget();
    auto* grid = new Grid(panel);
    grid->columns = page.gridColumns();
    for (qsizetype i = 0; i < page.results().size(); ++i) {
        const PageCaptions::Result& result = page.results()[i];
        if (qarn::gridPlace(std::size_t(i)).column == 0) {
            grid->rows << result.row;
        }
        grid->cells << result.label;
        result.label->setProperty(cellProperty, int(i));
        result.label->setProperty(gridProperty, QVariant::fromValue<QObject*>(grid));
    }
    for (QLabel* head : page.gridRowHeads())
        grid->rowHeads << head;
    // A column's heading label shows its first line ("Bull" over "Market").
    for (QLabel* head : page.gridColumnHeads())
        grid->columnHeads << head;
    panel->setProperty(gridProperty, QVariant::fromValue<QObject*>(grid));
    grid->setProperty(gridProperty, QVariant::fromValue<QObject*>(grid));
    for (qsizetype i = 0; i < grid->columnHeads.size(); ++i)
        if (QLabel* head = grid->columnHeads[i])
            head->setAccessibleName(grid->columns[i]);
    new GridKeys(grid);
    // Interfaces made before are dropped: the next ones are the grid's.
    QList<QObject*> regrouped{panel};
    for (QLabel* cell : grid->cells)
        regrouped << cell;
    for (QObject* object : regrouped)
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessibleInterface* gridInterfaceFor(QObject* object)
{
    Grid* grid = gridOf(object);
    if (!grid)
        return nullptr;
    if (object == grid)
        return new AccessibleGrid(grid);
    if (const QVariant cell = object->property(cellProperty); cell.isValid())
        return new AccessibleGridCell(static_cast<QLabel*>(object), grid, cell.toInt());
    return new AccessibleGridPanel(static_cast<QWidget*>(object), grid);
}

} // namespace qarn
