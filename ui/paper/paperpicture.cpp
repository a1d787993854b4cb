#include "ui/paper/paperpicture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <memory>

namespace qarn
{

namespace
{

// The stand-in has no parent to inherit from: every colour and font property
// is its own, and it is drawn as the control is, in the control's style.
void copyLook(const QWidget& control, QWidget& standIn)
{
    QPalette palette = control.palette();
    palette.setResolveMask(~QPalette::ResolveMask(0));
    QFont font = control.font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    standIn.setStyle(control.style());
    standIn.setFont(font);
    standIn.setPalette(palette);
    standIn.setEnabled(control.isEnabled());
    standIn.resize(control.size());
}

std::unique_ptr<QWidget> unfocusedEdit(const QLineEdit& edit)
{
    auto standIn = std::make_unique<QLineEdit>();
    copyLook(edit, *standIn);
    standIn->setFrame(edit.hasFrame());
    standIn->setReadOnly(edit.isReadOnly());
    standIn->setAlignment(edit.alignment());
    standIn->setEchoMode(edit.echoMode());
    standIn->setTextMargins(edit.textMargins());
    standIn->setText(edit.text());
    standIn->setCursorPosition(edit.cursorPosition());
    return standIn;
}

std::unique_ptr<QWidget> unfocusedButton(const QPushButton& button)
{
    auto standIn = std::make_unique<QPushButton>();
    copyLook(button, *standIn);
    standIn->setText(button.text());
    standIn->setIcon(button.icon());
    standIn->setIconSize(button.iconSize());
    standIn->setFlat(button.isFlat());
    standIn->setDefault(button.isDefault());
    standIn->setDown(button.isDown());
    return standIn;
}

// Paints an unfocused stand-in over the focused edit box or button: the
// control itself would have to lose the focus, and an edit box its selection
// with it.
void paintWithoutFocus(QPixmap& picture, QWidget* clientArea)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !clientArea->isAncestorOf(focused) || !focused->isVisible())
        return;
    std::unique_ptr<QWidget> standIn;
    if (const auto* edit = qobject_cast<QLineEdit*>(focused))
        standIn = unfocusedEdit(*edit);
    else if (const auto* button = qobject_cast<QPushButton*>(focused))
        standIn = unfocusedButton(*button);
    else
        return;
    QPainter painter(&picture);
    standIn->render(&painter, focused->mapTo(clientArea, QPoint(0, 0)));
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
