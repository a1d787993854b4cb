#include "ui/paperpicture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace qarn
{

namespace
{

// Paints an unfocused stand-in over the focused edit box: the box itself
// would have to lose the focus, and with it its selection.
void paintWithoutFocus(QPixmap& picture, QWidget* clientArea)
{
    const auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit == nullptr || !clientArea->isAncestorOf(edit) || !edit->isVisible())
        return;
    // The stand-in has no parent to inherit from: every colour and font
    // property is its own.
    QPalette palette = edit->palette();
    palette.setResolveMask(~QPalette::ResolveMask(0));
    QFont font = edit->font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    QLineEdit standIn;
    standIn.setStyle(edit->style());
    standIn.setFont(font);
    standIn.setPalette(palette);
    standIn.setFrame(edit->hasFrame());
    standIn.setAlignment(edit->alignment());
    standIn.setEchoMode(edit->echoMode());
    standIn.setTextMargins(edit->textMargins());
    standIn.setText(edit->text());
    standIn.setCursorPosition(edit->cursorPosition());
    standIn.resize(edit->size());
    QPainter painter(&picture);
    standIn.render(&painter, edit->mapTo(clientArea, QPoint(0, 0)));
}

} // namespace

PageImage paperPicture(QWidget* clientArea)
{
    QPixmap picture = clientArea->grab();
    paintWithoutFocus(picture, clientArea);
    const qreal pixelRatio = picture.devicePixelRatio();
    return {picture.toImage(), clientArea->logicalDpiX() * pixelRatio,
            clientArea->logicalDpiY() * pixelRatio};
}

} // namespace qarn
