#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace qarn
{

// What an edit box's selection does as the box takes the focus. Given the
// focus by the keyboard (Tab, Enter, a page turn) or by the program (the
// start, a restored page, back from an error box) it has its whole text
// selected, so typing replaces it; Qt 6.4's (Debian 12's) edit box selects
// only on Tab and shortcuts. A mouse click places the caret. Back from the
// menu bar or a pop-up it is left as it was: Qt 6.4's edit box drops its
// selection whenever the menu bar takes the focus (Alt, Alt+M ...), so the
// first field's selected "0" would take the typed number after it instead
// of giving way to it; here the selection comes back.
class FocusSelection final : public QObject
{
public:
    // Watches every edit box under `window`; owned by it.
    explicit FocusSelection(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_toMenu; // the box the menu bar or a pop-up took the focus from
    QPointer<QLineEdit> m_kept;   // the box the menu bar took with a selection, kept here
    QString m_text;
    int m_start = -1;
    int m_length = 0;
};

// Gives `edit` the keyboard with its whole text selected, as a focus the
// program gives does; also where no focus event comes to select it (the box
// had the focus already, or its window is not the active one yet).
void giveKeyboard(QLineEdit& edit);

} // namespace qarn
