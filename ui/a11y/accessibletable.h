#pragma once

// Controls laid out in rows and columns, edit boxes and result labels alike,
// read by a screen reader as a table: each cell with the label beside its
// row and the label over its column as its headers, so that a reader's table
// commands say "Target 2, Price" of the edit box it is in. On screen nothing
// changes; the controls keep their place in the tab order. A label cell
// reads as a table cell, an edit box as the edit box it is. The price-target
// grids are such tables (accessiblegrid.h), so is the Risk Planner's
// targets'.

#include <QList>
#include <QStringList>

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
    // What a reader calls each row and column, where it is not the heading
    // label's text (a heading of two lines read as one).
    QStringList rowNames;
    QStringList columnNames;
};

// Groups the table's cells under one table from now on.
void exposeTable(const ControlTable& table);

// The interface for `object` when it is part of such a table (the table
// itself, one of its cells, or the widget that holds them), else null.
QAccessibleInterface* tableInterfaceFor(QObject* object);

} // namespace qarn
