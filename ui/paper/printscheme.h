#pragma once

#include <QColor>
#include <QPalette>
#include <QPointer>

#include <utility>
#include <vector>

class QWidget;

namespace qarn
{

// The two looks of the calculator pages. On screen each page is a black
// panel with label texts in the colours the form gives them; on paper the
// panels are white and every label text black, so that the page prints as
// dark text on white. The form is the only place a screen colour is stated.

inline const QColor kPrintPanelColour = QColor(255, 255, 255);
inline const QColor kPrintLabelColour = QColor(0, 0, 0);

// The paper look, for as long as the object lives: every page panel below
// root (the page of a page control fills itself with one) and every text
// label on it take the paper colours; their screen palettes are kept and put
// back when it goes. Pictures, edit boxes, buttons and the tab row keep their
// own look.
class PrintScheme
{
public:
    explicit PrintScheme(QWidget* root);
    ~PrintScheme();

    PrintScheme(const PrintScheme&) = delete;
    PrintScheme& operator=(const PrintScheme&) = delete;

private:
    void recolour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

    std::vector<std::pair<QPointer<QWidget>, QPalette>> m_kept;
};

} // namespace qarn
