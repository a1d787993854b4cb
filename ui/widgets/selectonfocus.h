#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

namespace qarn
{

// An edit box that takes the focus from the keyboard (Tab, Enter, a page
// turn) or from the program (the start, a restored page, back from an error
// box) has its whole text selected, so typing replaces it; Qt 6.4's (Debian
// 12's) edit box selects only on Tab and shortcuts. A mouse click places the caret, and coming back
// from the menu bar or a pop-up leaves the box as it was (KeptSelection).
class SelectOnFocus final : public QObject
{
public:
    // Watches every edit box under `window`; owned by it.
    explicit SelectOnFocus(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_toMenu; // the box the menu bar or a pop-up took the focus from
};

} // namespace qarn
