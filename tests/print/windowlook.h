#pragma once

// What File, Print may change in the main window and must give back: the
// palettes of the page panels, their labels and edit boxes, and the texts
// of the labels. Found by name, independently of how the print scheme
// walks the form.

#include <QHash>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;
class TQarnCalcMain;

namespace qarn::test
{

// The page panels, "Plan" to "Stop-S".
[[nodiscard]] QList<QWidget*> pagePanels(const QWidget* window);
// The labels on a panel that show a text, not a picture.
[[nodiscard]] QList<QLabel*> textLabels(const QWidget* panel);

struct WindowLook {
    QHash<QString, QPalette> palettes; // panels, labels and edit boxes by name
    QHash<QString, QString> texts;     // labels by name
};
[[nodiscard]] WindowLook lookOf(const QWidget* window);
// The first difference between two looks, empty when there is none.
[[nodiscard]] QString differenceOf(const WindowLook& before, const WindowLook& after);

// Fills every page with inputs that calculate without a failure, and clicks
// each page's "Calculate".
void calculateEveryPage(TQarnCalcMain& window);
// File, Print, given through the menu action as the user gives it.
void print(TQarnCalcMain& window);

} // namespace qarn::test

namespace qarn::test
{

// What is wrong with a page as printed, empty when nothing is: its panel must
// be white where no control covers it, and every label with a text must be
// in dark ink with nothing coloured. `picture` is the client area `client`
// as printed, at the screen's resolution.
[[nodiscard]] QString inkProblem(const QImage& picture, const QWidget* panel,
                                 const QWidget* client);

} // namespace qarn::test
