#pragma once

// A page's controls, each with the caption the trader reads beside it, as
// calc/'s page table gives them: the page's title, every edit box in tab
// order (the fields, then the others) and every result label in the order
// calc/ shows them; the cells of a
// price-target grid by their row caption and their column's heading.

#include <QList>
#include <QString>
#include <QStringList>

#include "calc/pages.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qarn
{

class PageCaptions
{
public:
    struct Input {
        QString caption;
        QLineEdit* edit = nullptr;
        FieldNote note; // what it holds, its unit and its tip, from calc/'s table
    };
    struct Result {
        QString row;    // the caption beside it, or a grid cell's row caption
        QString column; // a grid cell's column heading, else empty
        QLabel* label = nullptr;
        QString fullCaption; // calc/'s caption of the label: `row`, or "row, column"

        [[nodiscard]] const QString& caption() const { return fullCaption; }
        // The text shown now, without the blanks of a label never set.
        [[nodiscard]] QString value() const;
    };

    // `page` is the page control's page; `info` names its result labels.
    PageCaptions(QWidget* page, const QString& tabName, const PageInfo& info);

    [[nodiscard]] QWidget* page() const { return m_page; }
    [[nodiscard]] const QString& tabName() const { return m_tabName; }
    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] const QList<Input>& inputs() const { return m_inputs; }
    [[nodiscard]] const QList<Result>& results() const { return m_results; }
    [[nodiscard]] QPushButton* calculateButton() const { return m_button; }

    // A grid page's results come row by row; its heading over the row
    // captions ("Approach") and its column headings, left to right, and the
    // labels that show them: the rows' captions top to bottom, each column's
    // first line ("Bull" over "Market") left to right.
    [[nodiscard]] bool isGrid() const { return !m_columns.isEmpty(); }
    [[nodiscard]] const QString& gridCorner() const { return m_corner; }
    [[nodiscard]] const QStringList& gridColumns() const { return m_columns; }
    [[nodiscard]] const QList<QLabel*>& gridRowHeads() const { return m_rowHeads; }
    [[nodiscard]] const QList<QLabel*>& gridColumnHeads() const { return m_columnHeads; }

private:
    QWidget* m_page;
    QString m_tabName;
    QString m_title;
    QList<Input> m_inputs;
    QList<Result> m_results;
    QPushButton* m_button = nullptr;
    QString m_corner;
    QStringList m_columns;
    QList<QLabel*> m_rowHeads;
    QList<QLabel*> m_columnHeads;
};

// Gives each of the page's edit boxes its tip from calc/'s table: what it
// wants, in a few words, shown as its tooltip.
void showFieldTips(const PageCaptions& page);

} // namespace qarn
