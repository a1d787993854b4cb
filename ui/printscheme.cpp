/*
 * Switches the calculator pages between their coloured look on screen and black text on white for
 * paper. Both schemes make the same two passes, first the panels' background and then the labels'
 * text, finding widgets by object name below the given root. Nothing is remembered between calls:
 * the way back to the screen look comes from the table, not from what the widgets showed before,
 * so repeating either one gives the same result.
 */
#include "ui/printscheme.h"

#include <QPalette>
#include <QWidget>

namespace qarn
{

namespace
{

constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kLime = qRgb(0, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kAqua = qRgb(0, 255, 255);
constexpr QRgb kFuchsia = qRgb(255, 0, 255);

// Each name must equal a widget's object name, since lookup goes by it alone. Grouping by page is
// for the reader: every entry is applied in the same way, so order does not matter while names are
// unique. The colour is used only by the screen scheme.
constexpr SchemeLabel kLabels[] = {
    // "Plan"
    {"Label5", kYellow},
    {"Label8", kYellow},
    {"Label9", kYellow},
    {"Label12", kYellow},
    {"Label6", kLime},
    {"Label10", kLime},
    {"Label7", kRed},
    {"Label11", kRed},
    {"Label50", kWhite},
    {"P1", kAqua},
    {"P2", kAqua},
    {"P3", kAqua},
    // "Size"
    {"Label16", kYellow},
    {"Label20", kYellow},
    {"Label21", kYellow},
    {"Label22", kYellow},
    {"Label23", kYellow},
    {"Label24", kYellow},
    {"Label15", kLime},
    {"Label17", kRed},
    {"Label13", kWhite},
    {"Label14", kWhite},
    {"Label18", kWhite},
    {"Label19", kAqua},
    {"S1", kAqua},
    {"S2", kAqua},
    {"S3", kAqua},
    {"S4", kAqua},
    // "PTU-L"
    {"Label25", kYellow},
    {"Label26", kYellow},
    {"Label33", kYellow},
    {"Label35", kYellow},
    {"Label36", kYellow},
    {"Label37", kYellow},
    {"Label48", kYellow},
    {"Label32", kLime},
    {"Label47", kLime},
    {"Label29", kWhite},
    {"Label30", kWhite},
    {"Label51", kWhite},
    {"Label55", kWhite},
    {"PTUL1", kWhite},
    {"PTUL2", kWhite},
    {"PTUL3", kWhite},
    {"PTUL4", kWhite},
    {"PTUL5", kWhite},
    {"PTUL6", kWhite},
    {"PTUL7", kWhite},
    {"PTUL8", kWhite},
    {"PTUL9", kWhite},
    {"Label31", kAqua},
    {"Label34", kFuchsia},
    {"Label49", kFuchsia},
    // "PTU-S"
    {"Label27", kYellow},
    {"Label28", kYellow},
    {"Label60", kYellow},
    {"Label61", kYellow},
    {"Label62", kYellow},
    {"Label68", kYellow},
    {"Label69", kYellow},
    {"Label63", kLime},
    {"Label64", kLime},
    {"Label42", kWhite},
    {"Label52", kWhite},
    {"Label56", kWhite},
    {"Label57", kWhite},
    {"PTUS1", kWhite},
    {"PTUS2", kWhite},
    {"PTUS3", kWhite},
    {"PTUS4", kWhite},
    {"PTUS5", kWhite},
    {"PTUS6", kWhite},
    {"PTUS7", kWhite},
    {"PTUS8", kWhite},
    {"PTUS9", kWhite},
    {"Label59", kAqua},
    {"Label73", kFuchsia},
    {"Label74", kFuchsia},
    // "PTD-L"
    {"Label38", kYellow},
    {"Label39", kYellow},
    {"Label87", kYellow},
    {"Label88", kYellow},
    {"Label89", kYellow},
    {"Label95", kYellow},
    {"Label96", kYellow},
    {"Label90", kLime},
    {"Label91", kLime},
    {"Label43", kWhite},
    {"Label44", kWhite},
    {"Label53", kWhite},
    {"Label58", kWhite},
    {"PTDL1", kWhite},
    {"PTDL2", kWhite},
    {"PTDL3", kWhite},
    {"PTDL4", kWhite},
    {"PTDL5", kWhite},
    {"PTDL6", kWhite},
    {"PTDL7", kWhite},
    {"PTDL8", kWhite},
    {"PTDL9", kWhite},
    {"Label86", kAqua},
    {"Label100", kFuchsia},
    {"Label101", kFuchsia},
    // "PTD-S"
    {"Label40", kYellow},
    {"Label41", kYellow},
    {"Label114", kYellow},
    {"Label115", kYellow},
    {"Label116", kYellow},
    {"Label122", kYellow},
    {"Label123", kYellow},
    {"Label117", kLime},
    {"Label118", kLime},
    {"Label45", kWhite},
    {"Label46", kWhite},
    {"Label54", kWhite},
    {"Label65", kWhite},
    {"PTDS1", kWhite},
    {"PTDS2", kWhite},
    {"PTDS3", kWhite},
    {"PTDS4", kWhite},
    {"PTDS5", kWhite},
    {"PTDS6", kWhite},
    {"PTDS7", kWhite},
    {"PTDS8", kWhite},
    {"PTDS9", kWhite},
    {"Label113", kAqua},
    {"Label127", kFuchsia},
    {"Label128", kFuchsia},
    // "Stop-L"
    {"Label67", kYellow},
    {"Label70", kYellow},
    {"Label71", kYellow},
    {"Label72", kYellow},
    {"Label75", kYellow},
    {"Label76", kYellow},
    {"Label77", kLime},
    {"Label78", kLime},
    {"Label66", kWhite},
    {"LblStopTS", kAqua},
    // "Stop-S"
    {"Label82", kYellow},
    {"Label83", kYellow},
    {"Label84", kYellow},
    {"Label85", kYellow},
    {"Label92", kYellow},
    {"Label93", kYellow},
    {"Label80", kRed},
    {"Label81", kRed},
    {"Label79", kWhite},
    {"LblStopSTS", kAqua},
};
// Fails the build when an entry is lost or added by accident; a deliberate change to the table
// must change this count too.
static_assert(std::size(kLabels) == 148);

// Names only, because all panels share one colour in each scheme.
constexpr const char* kPanels[] = {"Panel1", "Panel2", "Panel3", "Panel4",
                                   "Panel5", "Panel6", "Panel7", "Panel8"};

// A panel's colour is the background of the page and, as the labels paint
// their background from their parent, of every label on it; a label's own
// colour is its text.
void setColour(QWidget* root, const char* name, QPalette::ColorRole role, QRgb colour)
{
    // Searches all levels below root, but not root itself, and takes one match, so a second widget
    // of the same name would keep its colour.
    auto* widget = root->findChild<QWidget*>(QString::fromLatin1(name));
    // A name with no widget is passed over in silence; a misspelt entry shows only as a widget
    // that keeps its old colour.
    if (widget == nullptr)
        return;
    // Changing one role in a copy of the widget's palette leaves its other roles alone; setColor
    // without a group covers the active, inactive and disabled states alike.
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(colour));
    widget->setPalette(palette);
}

} // namespace

// A view of the static table, valid for the whole run; nothing is copied.
std::span<const SchemeLabel> schemeLabels()
{
    return kLabels;
}

std::span<const char* const> schemePanels()
{
    return kPanels;
}

// Both passes are needed: Label50, white on screen, would vanish on a white panel if its text were
// not turned black.
void applyPrintScheme(QWidget* root)
{
    for (const char* panel : kPanels)
        setColour(root, panel, QPalette::Window, kPrintPanelColour);
    for (const SchemeLabel& label : kLabels)
        setColour(root, label.name, QPalette::WindowText, kPrintLabelColour);
}

// Undoes the print scheme from the table: Label7, black on paper, gets its red back. A colour set
// elsewhere at run time is overwritten.
void applyScreenScheme(QWidget* root)
{
    for (const char* panel : kPanels)
        setColour(root, panel, QPalette::Window, kScreenPanelColour);
    for (const SchemeLabel& label : kLabels)
        setColour(root, label.name, QPalette::WindowText, label.screenColour);
}

} // namespace qarn
