/*
 * Serves both ends of a print test. Before the job it fills and calculates the pages and triggers
 * the menu action; afterwards it compares two recorded looks of the window and judges the printed
 * pixels. Panels are found by object name, and positions in the widgets are mapped to the client
 * area to find the matching pixels of the picture.
 */
#include "tests/print/windowlook.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "calc/pages.h"
#include "ui/form.h"

namespace qarn::test
{

namespace
{

// Inputs that every page calculates without a failure, in reading order.
const QList<QStringList> kPageInputs = {
    {"10", "12", "9", "100"},        // Plan
    {"100", "50", "48", "500", "2"}, // Size
    {"50", "40"},                    // PTU-L
    {"50", "40"},                    // PTU-S
    {"50", "40"},                    // PTD-L
    {"50", "40"},                    // PTD-S
    {"13", "10", "20", "100", "9"},  // Stop-L
    {"17", "20", "10", "100", "21"}, // Stop-S
};

} // namespace

QList<QWidget*> pagePanels(const QWidget* window)
{
    // Panel names count from 1, the list from 0: page 0 is Panel1. A name not found would put a
    // null in the list, which lookOf dereferences.
    QList<QWidget*> panels;
    for (int page = 1; page <= qarn::pageCount; ++page)
        panels.append(window->findChild<QWidget*>(QStringLiteral("Panel%1").arg(page)));
    return panels;
}

QList<QLabel*> textLabels(const QWidget* panel)
{
    QList<QLabel*> labels;
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->pixmap().isNull())
            labels.append(label);
    return labels;
}

WindowLook lookOf(const QWidget* window)
{
    WindowLook look;
    for (const QWidget* panel : pagePanels(window)) {
        look.palettes.insert(panel->objectName(), panel->palette());
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            look.palettes.insert(label->objectName(), label->palette());
            look.texts.insert(label->objectName(), label->text());
        }
    }
    // Names are the keys, so two controls sharing one would share an entry, the later replacing
    // the earlier.
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
        look.palettes.insert(edit->objectName(), edit->palette());
    return look;
}

QString differenceOf(const WindowLook& before, const WindowLook& after)
{
    // With the names equal, the lookups below find an entry for each control, labels included.
    if (before.palettes.keys() != after.palettes.keys())
        return QStringLiteral("not the same controls");
    for (auto it = before.palettes.cbegin(); it != before.palettes.cend(); ++it)
        for (const auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                QPalette::Text, QPalette::Button})
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                if (it.value().color(group, role) != after.palettes[it.key()].color(group, role))
                    return QStringLiteral("%1: colour role %2 group %3 is %4, was %5")
                        .arg(it.key())
                        .arg(role)
                        .arg(group)
                        .arg(after.palettes[it.key()].color(group, role).name(),
                             it.value().color(group, role).name());
    for (auto it = before.texts.cbegin(); it != before.texts.cend(); ++it)
        if (it.value() != after.texts.value(it.key()))
            return QStringLiteral("%1 reads '%2', was '%3'")
                .arg(it.key(), after.texts.value(it.key()), it.value());
    return {};
}

void calculateEveryPage(TQarnCalcMain& window)
{
    for (int page = 0; page < qarn::pageCount; ++page) {
        const auto& info = qarn::allPages()[std::size_t(page)];
        for (std::size_t i = 0; i < info.fields.size(); ++i) {
            auto* field = window.findChild<QLineEdit*>(
                QString::fromUtf8(info.fields[i].data(), qsizetype(info.fields[i].size())));
            Q_ASSERT(field);
            // Inputs are matched by position: on page 1 the field at index 4 gets "2". A row must
            // be at least as long as the page's field list.
            field->setText(kPageInputs[page][qsizetype(i)]);
        }
        window
            .findChild<QPushButton*>(
                QString::fromUtf8(info.button.data(), qsizetype(info.button.size())))
            ->click();
    }
}

void print(TQarnCalcMain& window)
{
    auto* action = window.findChild<QAction*>(QStringLiteral("Print1"));
    // A disabled action ignores trigger(), and nothing would be printed.
    Q_ASSERT(action && action->isEnabled());
    action->trigger();
}

} // namespace qarn::test

namespace qarn::test
{

namespace
{

bool isNearWhite(QRgb pixel)
{
    return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
}

bool isColoured(QRgb pixel)
{
    // The spread between strongest and weakest channel: (200, 100, 120) gives 100 and is coloured,
    // any grey gives 0.
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low > 90;
}

} // namespace

QString inkProblem(const QImage& picture, const QWidget* panel, const QWidget* client)
{
    // A spot of the panel that no control covers.
    QPoint bare(-1, -1);
    // Tries a spot every 4 pixels, 8 in from the edges; both loops end at the first bare one.
    for (int y = 8; y < panel->height() - 8 && bare.x() < 0; y += 4)
        for (int x = 8; x < panel->width() - 8 && bare.x() < 0; x += 4)
            if (panel->childAt(x, y) == nullptr)
                bare = QPoint(x, y);
    // Testing for -1 first keeps pixel() from being asked for a spot that was not found. A panel
    // covered at every spot tried is reported too.
    if (bare.x() < 0 || !isNearWhite(picture.pixel(panel->mapTo(client, bare))))
        return panel->objectName() + QStringLiteral(" is not white");

    for (const QLabel* label : textLabels(panel)) {
        // A blank label has no ink: darkest would stay high and be reported.
        if (label->text().trimmed().isEmpty())
            continue;
        const QImage ink = picture.copy(QRect(label->mapTo(client, QPoint(0, 0)), label->size()));
        int darkest = 255;
        bool coloured = false;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x) {
                darkest = std::min(darkest, qGray(ink.pixel(x, y)));
                coloured = coloured || isColoured(ink.pixel(x, y));
            }
        // One pixel below 60 is enough for dark ink, and one coloured pixel spoils the label. Text
        // in grey 128 leaves darkest at 128 and is reported.
        if (darkest >= 60 || coloured)
            return label->objectName() + QStringLiteral(" is not in black ink");
    }
    return {};
}

} // namespace qarn::test
