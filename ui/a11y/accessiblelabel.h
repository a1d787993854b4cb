#pragma once

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>

namespace qarn
{

// One run without attributes over a text of `count` characters: asked at any
// offset from its start to its end (the caret after the last character
// included), it covers the whole text.
inline QString oneRun(int count, int offset, int* startOffset, int* endOffset)
{
    *startOffset = 0;
    *endOffset = offset < 0 || offset > count ? 0 : count;
    return {};
}

// A label (a screen reader's view of it, made by enableAccessibleRoles()),
// visible unless hidden itself. Qt 6.4's (Debian 12's) calls a label on a
// page not shown invisible, not only not showing, and tells a reader only when
// showing changes; a reader that met the label then never finds it again
// (a review of the page finds no caption and no result). Its text is what it
// shows: a result's name also carries its caption, which a review of the page
// would otherwise read twice (the caption beside it, then the name).
class AccessibleLabel : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && label()->pixmap().isNull())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A picture is an image, as with Qt's interface.
    QAccessible::Role role() const override
    {
        return label()->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = widget()->isHidden();
        state.readOnly = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        if (match.testFlag(QAccessible::Labelled) && label()->buddy())
            related.append(
                {QAccessible::queryAccessibleInterface(label()->buddy()), QAccessible::Labelled});
        return related;
    }

    // Text: read only, no selection, no caret.
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int offset) const override
    {
        // Within the label's own rectangle, as wide as the character is.
        const QString text = shown();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(label()->font());
        const int width = metrics.horizontalAdvance(text);
        const QRect contents = label()->contentsRect();
        const int left = label()->alignment() & Qt::AlignRight ? contents.right() + 1 - width
                         : label()->alignment() & Qt::AlignHCenter
                             ? contents.left() + (contents.width() - width) / 2
                             : contents.left();
        const QRect local(left + metrics.horizontalAdvance(text.left(offset)), contents.top(),
                          metrics.horizontalAdvance(text.at(offset)), contents.height());
        return {label()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        return oneRun(characterCount(), offset, startOffset, endOffset);
    }

protected:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    // The text on screen, without the blanks of a result never shown.
    QString shown() const { return label()->text().trimmed(); }
};

} // namespace qarn
