#pragma once

// Controls laid out in rows and columns, edit boxes and result labels alike,
// read by a screen reader as a table: each cell with the label beside its
// row and the label over its column as its headers, so that a reader's table
// commands say "Target 2, Price" of the edit box it is in. On screen nothing
// changes; the controls keep their place in the tab order.

#include <QList>

class QAccessibleInterface;
class QLabel;
class QObject;
class QWidget;

namespace qarn
{

struct ControlTable {
    QWidget* holder = nullptr;    // the widget that holds the cells and headings
    QList<QLabel*> rowHeads;      // top to bottom
    QList<QLabel*> columnHeads;   // left to right
    QList<QList<QWidget*>> cells; // row by row; each an edit box or a label
};

// Groups the table's cells under one table from now on.
void exposeTable(const ControlTable& table);

// The interface for `object` when it is part of such a table (the table
// itself, one of its cells, or the widget that holds them), else null.
QAccessibleInterface* tableInterfaceFor(QObject* object);

} // namespace qarn
