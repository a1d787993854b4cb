/*
 * Tries the claims on Enter in a fixed order: a push button's plain Enter first, then the window's
 * walk, so a button is clicked rather than walked past.
 */
#include "ui/widgets/enterkey.h"

#include <QKeyEvent>
#include <QPushButton>

namespace qarn
{

bool answerEnter(QWidget* sender, const QKeyEvent& key, bool walks,
                 const std::function<void()>& walk)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    // Enter on the keypad carries KeypadModifier; left in, it would fail the NoModifier test and
    // not click.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (auto* button = qobject_cast<QPushButton*>(sender); button && modifiers == Qt::NoModifier) {
        button->click();
        return true;
    }
    if (!walks || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    walk();
    return true;
}

} // namespace qarn
