#include "ui/paper/printscheme.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>

namespace qarn
{

namespace
{

// A page's panel: the frame that fills the page.
QList<QFrame*> panelsOf(QWidget* page)
{
    QList<QFrame*> panels;
    for (QFrame* frame : page->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLabel*>(frame) == nullptr)
            panels.append(frame);
    return panels;
}

bool isTextLabel(const QLabel* label)
{
    return label->pixmap().isNull();
}

} // namespace

PrintScheme::PrintScheme(QWidget* root)
{
    // A panel's colour is the background of the page and, as the labels paint
    // their background from their parent, of every label on it; a label's own
    // colour is its text.
    for (QTabWidget* pages : root->findChildren<QTabWidget*>()) {
        for (int i = 0; i < pages->count(); ++i) {
            for (QFrame* panel : panelsOf(pages->widget(i))) {
                recolour(panel, QPalette::Window, kPrintPanelColour);
                for (QLabel* label : panel->findChildren<QLabel*>())
                    if (isTextLabel(label))
                        recolour(label, QPalette::WindowText, kPrintLabelColour);
            }
        }
    }
}

PrintScheme::~PrintScheme()
{
    for (const auto& [widget, screen] : m_kept)
        if (widget)
            widget->setPalette(screen);
}

void PrintScheme::recolour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    m_kept.emplace_back(widget, widget->palette());
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace qarn
