/*
 * Gives a reader a QLineEdit as editable text. One object answers as widget, text and editable
 * text, and interface_cast() hands out the face asked for. It keeps no copy of the text: queries
 * read the edit box at the moment they are asked. Deletions and insertions both pass through
 * replaceText(), which writes the whole text back.
 */
#pragma once

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include "ui/a11y/accessiblelabel.h"

namespace qarn
{

// Qt 6.4's (Debian 12's) edit box reports attribute runs of no length, and a
// reader that follows them drops the last character of the value ("4567" heard as
// "456"). The text, its selection and its editing are the edit box's own.
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleLineEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Each base sits at its own address inside the object, so the cast to the wanted base must
        // come before the pointer turns into void*.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    // Text
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // With "56" selected in "4567" this gives 1 and 3, the end being exclusive. No selection,
        // or an index other than 0, leaves both at 0.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + edit()->selectionLength();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // A line edit has one selection, so adding one replaces the one before.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length: offsets 1 and 3 become start 1, length 2.
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        // The edit box's text starts at its contents' left edge; good enough
        // for a reader's magnifier or review cursor.
        const QString text = edit()->text();
        // The caret's place after the last character has no character to measure, so it gets an
        // empty rectangle.
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(edit()->font());
        const QRect contents = edit()->contentsRect().marginsRemoved(edit()->textMargins());
        // The width of the text before the character places it: with digits 8 pixels wide, offset
        // 2 starts 16 pixels after offset 0.
        const int x = contents.left() + 2 + metrics.horizontalAdvance(text.left(offset));
        const QRect local(x, contents.top(), metrics.horizontalAdvance(text.at(offset)),
                          contents.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int /*startIndex*/, int endIndex) override
    {
        // The edit box scrolls to keep its caret in view, so the caret itself is moved, which also
        // drops a selection.
        edit()->setCursorPosition(endIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        return oneRun(characterCount(), offset, startOffset, endOffset);
    }

    // Editable text
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // QLineEdit::setText() works on a read-only box too, so the refusal has to be made here.
        if (edit()->isReadOnly())
            return;
        QString whole = edit()->text();
        // Replacing 1 to 3 of "4567" with "0" gives "407". Equal offsets only insert, and an empty
        // text only deletes. The setText() that follows puts the caret at the end and clears the
        // undo history.
        whole.replace(startOffset, endOffset - startOffset, text);
        edit()->setText(whole);
    }

protected:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

} // namespace qarn
