#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>

#include "calc/pages.h"
#include "ui_form.h"

// The captions of calc/'s page table, which the command line names results
// by and the window reads out and copies, are the form's own: each one is the
// text of the label that stands beside its control on screen, found by where
// the labels stand, and a page's title is its bold lines read top to bottom,
// so the table and the form cannot drift.

namespace
{

bool sameLine(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool sameColumn(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right();
}

QString textOf(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label ? label->text().trimmed() : QString();
}

QList<QWidget*> neighbours(const QWidget* control)
{
    return control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// The control nearest to the left of `control` on its line, if any.
const QWidget* leftOf(const QWidget* control)
{
    const QRect place = control->geometry();
    const QWidget* nearest = nullptr;
    for (const QWidget* other : neighbours(control)) {
        const QRect r = other->geometry();
        if (other != control && sameLine(r, place) && r.right() < place.left() &&
            (!nearest || r.right() > nearest->geometry().right()))
            nearest = other;
    }
    return nearest;
}

// The labels with a text above `control` that overlap its column, nearest first.
QList<const QWidget*> labelsAbove(const QWidget* control)
{
    const QRect place = control->geometry();
    QList<const QWidget*> found;
    for (const QWidget* other : neighbours(control)) {
        const QRect r = other->geometry();
        if (!textOf(other).isEmpty() && sameColumn(r, place) && r.bottom() < place.top())
            found << other;
    }
    std::sort(found.begin(), found.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().bottom() > b->geometry().bottom();
    });
    return found;
}

// The caption beside a field or result label: the label just left of it on
// its line, or else the nearest label above it.
QString captionBeside(const QWidget* control)
{
    if (const QWidget* left = leftOf(control); left && !textOf(left).isEmpty())
        return textOf(left);
    const auto above = labelsAbove(control);
    return above.isEmpty() ? QString() : textOf(above.first());
}

// A grid cell's row caption is the first label of its line; its column's
// heading is the two label lines above it, read top to bottom.
QString rowCaption(const QWidget* cell)
{
    const QWidget* first = cell;
    while (const QWidget* left = leftOf(first))
        first = left;
    return textOf(first);
}

QString cellCaption(const QWidget* cell)
{
    const auto above = labelsAbove(cell);
    if (above.size() < 2)
        return QString();
    return rowCaption(cell) + ", " + textOf(above[1]) + ' ' + textOf(above[0]);
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A page's title: its bold label lines, top to bottom.
QString titleOf(const QWidget* page)
{
    QList<const QLabel*> lines;
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->font().bold() && !label->text().trimmed().isEmpty())
            lines << label;
    std::sort(lines.begin(), lines.end(),
              [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    QStringList texts;
    for (const QLabel* line : lines)
        texts << line->text().trimmed();
    return texts.join(u' ');
}

// The control nearest to the right of `control` on its line, if any.
const QWidget* rightOf(const QWidget* control)
{
    const QRect place = control->geometry();
    const QWidget* nearest = nullptr;
    for (const QWidget* other : neighbours(control)) {
        const QRect r = other->geometry();
        if (other != control && sameLine(r, place) && r.left() > place.right() &&
            (!nearest || r.left() < nearest->geometry().left()))
            nearest = other;
    }
    return nearest;
}

// Empty when the captions agree, else a line naming the control.
QString mismatch(std::string_view name, const QString& ours, const QString& onScreen)
{
    return ours == onScreen
               ? QString()
               : QString("%1: \"%2\", on screen \"%3\"").arg(fromView(name), ours, onScreen);
}

} // namespace

Q_DECLARE_METATYPE(qarn::Page)

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionsAreTheForms_data();
    void captionsAreTheForms();
    void namesAndNotesAreTheForms_data();
    void namesAndNotesAreTheForms();

private:
    QMainWindow m_window;
    Ui::TQarnCalcMain m_form;
};

void TestCaptions::initTestCase()
{
    m_form.setupUi(&m_window);
}

void TestCaptions::captionsAreTheForms_data()
{
    QTest::addColumn<qarn::Page>("page");
    for (const qarn::PageInfo& info : qarn::allPages())
        QTest::newRow(info.cliName.data()) << info.page;
}

void TestCaptions::captionsAreTheForms()
{
    QFETCH(qarn::Page, page);

    const qarn::PageInfo& info = qarn::pageInfo(page);
    const auto find = [this](std::string_view name) {
        return m_window.findChild<QWidget*>(fromView(name));
    };

    QCOMPARE(fromView(info.title), titleOf(m_form.PageControl1->widget(int(page))));

    // The fields calc/ reads, then the edit boxes it does not.
    for (const auto& [names, captions] : {std::pair{info.fields, info.fieldCaptions},
                                          std::pair{info.otherFields, info.otherCaptions}}) {
        QCOMPARE(captions.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QWidget* field = find(names[i]);
            QVERIFY2(field, names[i].data());
            const QString problem = mismatch(names[i], fromView(captions[i]), captionBeside(field));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    for (std::size_t i = 0; i < info.labels.size(); ++i) {
        const QWidget* label = find(info.labels[i]);
        QVERIFY2(label, info.labels[i].data());
        std::string caption;
        qarn::appendLabelCaption(caption, page, i);
        const QString problem = mismatch(info.labels[i], QString::fromStdString(caption),
                                         info.grid ? cellCaption(label) : captionBeside(label));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    if (info.grid) {
        // The heading over the row captions, which --help shows over the grid.
        const QWidget* firstCell = find(info.labels.front());
        const QWidget* firstRow = firstCell;
        while (const QWidget* left = leftOf(firstRow))
            firstRow = left;
        const auto above = labelsAbove(firstRow);
        QVERIFY(!above.isEmpty());
        QCOMPARE(fromView(info.grid->approachHeading), textOf(above.first()));
    }
}

void TestCaptions::namesAndNotesAreTheForms_data()
{
    captionsAreTheForms_data();
}

// The facts the table gives beyond captions: the page's "Calculate" button,
// the labels of a grid's headings, what each edit box holds (a ticker takes
// capitals as typed) and its unit (",000" printed right of a field entered
// in thousands), and a tip for each.
void TestCaptions::namesAndNotesAreTheForms()
{
    QFETCH(qarn::Page, page);

    const qarn::PageInfo& info = qarn::pageInfo(page);
    const QWidget* tab = m_form.PageControl1->widget(int(page));
    const auto find = [tab](std::string_view name) {
        return tab->findChild<QWidget*>(fromView(name));
    };

    const auto* button = qobject_cast<const QPushButton*>(find(info.button));
    QVERIFY2(button, info.button.data());
    QCOMPARE(button->text(), "Calculate");

    QCOMPARE(bool(info.grid), bool(info.gridHeadings));
    if (info.grid) {
        const auto heading = [&](std::string_view name, std::string_view text) {
            const QString problem = mismatch(name, fromView(text), textOf(find(name)));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        };
        heading(info.gridHeadings->approachHeading, info.grid->approachHeading);
        for (std::size_t row = 0; row < qarn::gridRows; ++row)
            heading(info.gridHeadings->approaches[row], info.grid->approaches[row]);
        for (std::size_t column = 0; column < qarn::gridColumns; ++column)
            heading(info.gridHeadings->markets[column], info.grid->markets[column]);
    }

    for (const auto& [names, notes] :
         {std::pair{info.fields, info.fieldNotes}, std::pair{info.otherFields, info.otherNotes}}) {
        QCOMPARE(notes.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QWidget* field = find(names[i]);
            QVERIFY2(field, names[i].data());
            const qarn::FieldNote& note = notes[i];
            QVERIFY2(!note.tip.empty(), names[i].data());
            const bool capitals = field->property("upperCase").toBool();
            QVERIFY2(capitals == (note.kind == qarn::FieldKind::Ticker), names[i].data());
            const bool thousands = textOf(rightOf(field)) == ",000";
            QVERIFY2(thousands == (note.unit == "in thousands"), names[i].data());
        }
    }
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
