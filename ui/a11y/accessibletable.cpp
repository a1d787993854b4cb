/*
 * Marks controls with dynamic properties and, from those marks, builds the accessible interfaces
 * that present them as one table. exposeTable creates a Table object under the holder, stamps the
 * holder, the cells and the table itself, then drops interfaces already made for the widgets.
 * tableInterfaceFor later reads the stamps and picks the interface for a table, a cell or a
 * holder. These interfaces work out rows and columns from the Table's flat cell list and column
 * count. Parent and child answers must agree in both directions: the holder lists the table, the
 * table lists the cells, and a cell names the table as its parent.
 */
#include "ui/a11y/accessibletable.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <type_traits>

#include "ui/a11y/accessiblelabel.h"
#include "ui/a11y/accessiblelineedit.h"
#include "ui/widgets/focusring.h"

namespace qarn
{

namespace
{

// Holds the Table as a QObject pointer. The holder, each cell and the table itself carry it, so
// one lookup serves all three.
constexpr const char* tableProperty = "qarnControlTable";
// Holds a cell's index in the flat list. Its mere presence marks a cell, so readers test isValid()
// and not the number: the first cell has index 0.
constexpr const char* cellProperty = "qarnControlTableCell";

// The table as an object of its own, a child of the widget holding its
// cells: a reader's table needs an object beside the headings.
class Table final : public QObject
{
public:
    // The holder becomes the QObject parent and so owns the table, which is deleted with it.
    Table(QWidget* holder, int columns) : QObject(holder), columnCount(columns) {}

    // The cast holds because the constructor takes only a QWidget as parent; the table must not be
    // moved under another kind of object.
    QWidget* holder() const { return static_cast<QWidget*>(parent()); }

    // Cell i stands in row i / columnCount and column i % columnCount. A destroyed control leaves
    // a null entry and not a gap, so the cells after it keep their places.
    QList<QPointer<QWidget>> cells; // row by row
    QList<QPointer<QLabel>> rowHeads;
    QList<QPointer<QLabel>> columnHeads;
    QStringList rowNames;
    QStringList columnNames;
    int columnCount;

    QString rowName(int row) const
    {
        // A given name wins over the heading. The list may be shorter than the table: with one
        // name, row 0 uses it and row 1 falls back to its heading label, or to an empty string if
        // it has none.
        return row < rowNames.size() ? rowNames[row] : headingText(rowHeads.value(row));
    }
    QString columnName(int column) const
    {
        return column < columnNames.size() ? columnNames[column]
                                           : headingText(columnHeads.value(column));
    }

private:
    static QString headingText(const QLabel* head)
    {
        return head ? head->text().trimmed() : QString();
    }
};

Table* tableOf(const QObject* object)
{
    if (!object)
        return nullptr;
    // An object without the property yields an invalid QVariant, which becomes null here. Table
    // declares no Q_OBJECT, so dynamic_cast does the job and not qobject_cast.
    return dynamic_cast<Table*>(object->property(tableProperty).value<QObject*>());
}

QAccessibleInterface* interfaceOf(QObject* object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

class AccessibleTable final : public QAccessibleInterface, public QAccessibleTableInterface
{
public:
    explicit AccessibleTable(Table* table) : m_table(table) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the table base matters: with two base classes, the void pointer must address
        // that base and not the start of the object.
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    // The QPointer turns null when the table is deleted, so an interface that outlives it reports
    // itself invalid and the methods below give empty answers.
    bool isValid() const override { return m_table; }
    QObject* object() const override { return m_table; }
    QWindow* window() const override
    {
        // Null as well while the top-level widget has no native window yet.
        return m_table ? m_table->holder()->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_table ? interfaceOf(m_table->holder()) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (!m_table || index < 0 || index >= m_table->cells.size())
            return nullptr;
        return interfaceOf(m_table->cells[index]);
    }
    int childCount() const override { return m_table ? int(m_table->cells.size()) : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!m_table || !child)
            return -1;
        for (int i = 0; i < m_table->cells.size(); ++i)
            if (m_table->cells[i] == child->object())
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Goes by the cells' own screen rectangles, so a point in the space between two cells
        // gives null although rect() covers it.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* cell = child(i); cell && cell->rect().contains(x, y))
                return cell;
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QRect rect() const override
    {
        QRect all;
        if (m_table)
            for (const QWidget* cell : m_table->cells)
                if (cell)
                    all |= QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size());
        return all;
    }
    // Visible as its cells are: the page or window it is on tells a reader
    // whether it is shown. A table of results only is read only.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // isHidden() does not turn true just because a page above the holder is hidden, so the
        // table stays visible to a reader there.
        state.invisible = !m_table || m_table->holder()->isHidden();
        state.readOnly = m_table && std::ranges::none_of(m_table->cells, [](const QWidget* cell) {
                             return qobject_cast<const QLineEdit*>(cell) != nullptr;
                         });
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}

    // Table: nothing selected.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The column needs its own check: in a table of three columns, cellAt(0, 3) would
        // otherwise give index 3, the first cell of row 1.
        if (!m_table || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        return child(row * columnCount() + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return m_table ? m_table->columnName(column) : QString();
    }
    QString rowDescription(int row) const override
    {
        return m_table ? m_table->rowName(row) : QString();
    }
    int columnCount() const override { return m_table ? m_table->columnCount : 0; }
    int rowCount() const override
    {
        // Twelve cells in three columns make four rows. The test for zero columns guards the
        // division.
        return m_table && m_table->columnCount ? int(m_table->cells.size()) / m_table->columnCount
                                               : 0;
    }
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
    QPointer<Table> m_table;
};

// A cell of the table: the control's own interface (an edit box's text and
// editing, a label's text), placed in its row and column with their headers.
template <typename Control, typename Base>
class AccessibleTableCell final : public Base, public QAccessibleTableCellInterface
{
public:
    // The index is fixed here and must match the cell's place in the table's list, as row and
    // column are derived from it.
    AccessibleTableCell(Control* control, Table* table, int index)
        : Base(control), m_table(table), m_index(index)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        // Other interface types go to the base, which keeps an edit box's text and editing
        // available while it is also a cell.
        return Base::interface_cast(type);
    }
    // The table and not the parent widget: the holder leaves cells out of its children, so naming
    // the holder here would break the tree.
    QAccessibleInterface* parent() const override { return interfaceOf(m_table); }
    // A label is a cell of the table; an edit box stays one, to type into.
    QAccessible::Role role() const override
    {
        if constexpr (std::is_same_v<Control, QLabel>)
            return QAccessible::Cell;
        return Base::role();
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // value() gives null for a column without a heading label, and heads() turns that into an
        // empty list.
        return heads(m_table ? m_table->columnHeads.value(columnIndex()) : nullptr);
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        return heads(m_table ? m_table->rowHeads.value(rowIndex()) : nullptr);
    }
    // With three columns, index 7 is column 7 % 3 = 1 and row 7 / 3 = 2, the reverse of the sum in
    // cellAt.
    int columnIndex() const override { return m_table ? m_index % m_table->columnCount : 0; }
    int rowIndex() const override { return m_table ? m_index / m_table->columnCount : 0; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return interfaceOf(m_table); }

private:
    static QList<QAccessibleInterface*> heads(QLabel* head)
    {
        if (QAccessibleInterface* face = interfaceOf(head))
            return {face};
        return {};
    }

    QPointer<Table> m_table;
    int m_index;
};

// The widget holding the table: the table stands among its children where
// its first cell stood, and the cells are the table's.
class AccessibleTableHolder final : public QAccessibleWidget
{
public:
    AccessibleTableHolder(QWidget* holder, Table* table)
        : QAccessibleWidget(holder, qobject_cast<QFrame*>(holder) ? QAccessible::Border
                                                                  : QAccessible::Client),
          m_table(table)
    {
    }

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        return interfaceOf(children().value(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A cell gives -1 here, since it is the table's child and not the holder's.
        return child ? int(children().indexOf(child->object())) : -1;
    }

private:
    // Built afresh on each call and used by all three methods above, so count, index and child
    // follow the same filter. Only direct children are looked at: the table gets a place only if
    // at least one cell is a direct child of the holder.
    QList<QObject*> children() const
    {
        QList<QObject*> all;
        bool tablePlaced = false;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // A focus frame is only drawn: the reader has the focus itself.
            if (!child || child->isWindow() || dynamic_cast<FocusFrame*>(child))
                continue;
            // The first cell is replaced by the table and later ones are dropped: heading, cell,
            // cell, heading becomes heading, table, heading.
            if (child->property(cellProperty).isValid()) {
                if (!tablePlaced && m_table)
                    all.append(m_table.data());
                tablePlaced = true;
                continue;
            }
            all.append(child);
        }
        return all;
    }

    QPointer<Table> m_table;
};

} // namespace

void exposeTable(const ControlTable& table)
{
    if (table.cells.isEmpty() || !table.holder)
        return;
    // The first row's length sets the column count for the whole table, so rows must be equally
    // long; a shorter one would shift every cell after it.
    auto* grouped = new Table(table.holder, int(table.cells.front().size()));
    for (QLabel* head : table.rowHeads)
        grouped->rowHeads << head;
    for (QLabel* head : table.columnHeads)
        grouped->columnHeads << head;
    grouped->rowNames = table.rowNames;
    grouped->columnNames = table.columnNames;
    // Stored as a plain QObject pointer because tableOf reads back exactly that type.
    const auto marker = QVariant::fromValue<QObject*>(grouped);
    for (const QList<QWidget*>& row : table.cells) {
        for (QWidget* cell : row) {
            // The size is taken before the cell is appended, so it is the cell's own index: with
            // rows of three, the second row starts at 3. Cells must not be null here, while a
            // heading may be.
            cell->setProperty(cellProperty, int(grouped->cells.size()));
            cell->setProperty(tableProperty, marker);
            grouped->cells << cell;
        }
    }
    table.holder->setProperty(tableProperty, marker);
    // The table points to itself so that tableInterfaceFor finds it in the same way as its cells;
    // this is no ownership.
    grouped->setProperty(tableProperty, marker);
    // Interfaces made before are dropped: the next ones are the table's.
    QList<QObject*> regrouped{table.holder};
    for (QWidget* cell : grouped->cells)
        regrouped << cell;
    // Runs after all marks are set, as an interface made earlier knows nothing of the table. The
    // query may create one just to have it deleted, which does no harm.
    for (QObject* object : regrouped)
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessibleInterface* tableInterfaceFor(QObject* object)
{
    Table* table = tableOf(object);
    if (!table)
        return nullptr;
    // The order of the tests decides the kind: the table itself first, then whatever has a cell
    // index, and what remains is the holder. Each call makes a new interface, which the caller
    // takes over.
    if (object == table)
        return new AccessibleTable(table);
    if (const QVariant cell = object->property(cellProperty); cell.isValid()) {
        if (auto* edit = qobject_cast<QLineEdit*>(object))
            return new AccessibleTableCell<QLineEdit, AccessibleLineEdit>(edit, table,
                                                                          cell.toInt());
        if (auto* label = qobject_cast<QLabel*>(object))
            return new AccessibleTableCell<QLabel, AccessibleLabel>(label, table, cell.toInt());
        // A cell that is neither an edit box nor a label gets no interface from here, though it
        // keeps its index in the table.
        return nullptr;
    }
    // Only exposeTable sets the mark, and an object with the mark but no cell index is the widget
    // it was given as holder, so the cast holds.
    return new AccessibleTableHolder(static_cast<QWidget*>(object), table);
}

} // namespace qarn
