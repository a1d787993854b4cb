#include "ui/paper/paperpicture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "ui/widgets/picture.h"
#include "ui/widgets/screenonly.h"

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

// Paints each visible picture control's picture over the page in the drawing
// made for the page's pixel ratio: a label draws its picture for the screen's,
// enlarged on a finer page. Pictures are drawn from the control's top-left
// corner, clipped to the control, as on screen.
void paintPicturesFor(QPixmap& picture, QWidget* clientArea)
{
    QPainter painter(&picture);
    for (const QLabel* image : clientArea->findChildren<QLabel*>()) {
        const QVariant path = image->property(pictureProperty);
        if (!path.isValid() || !image->isVisible() || image->pixmap().isNull())
            continue;
        const QRect control(image->mapTo(clientArea, QPoint(0, 0)), image->size());
        painter.save();
        painter.setClipRect(control);
        painter.drawPixmap(control.topLeft(),
                           loadPicture(path.toString(), picture.devicePixelRatio()));
        painter.restore();
    }
}

} // namespace

qreal paperPixelRatio(qreal printerDpi, qreal logicalDpi, qreal screenPixelRatio)
{
    const qreal forPrinter = drawnScaleFor(printerDpi / logicalDpi - 1e-3);
    return std::max(screenPixelRatio, forPrinter);
}

PageImage paperPicture(QWidget* clientArea, qreal pixelRatio)
{
    if (pixelRatio <= 0)
        pixelRatio = clientArea->devicePixelRatioF();
    QPixmap picture(clientArea->size() * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    // What helps only on screen is hidden while the page is painted.
    QList<QWidget*> hidden;
    for (QWidget* widget : clientArea->findChildren<QWidget*>()) {
        if (isScreenOnly(widget) && widget->isVisible()) {
            widget->hide();
            hidden << widget;
        }
    }
    clientArea->render(&picture);
    for (QWidget* widget : std::as_const(hidden))
        widget->show();
    paintPicturesFor(picture, clientArea);
    paintWithoutFocus(picture, clientArea);
    return {picture.toImage(), clientArea->logicalDpiX() * pixelRatio,
            clientArea->logicalDpiY() * pixelRatio};
}

} // namespace qarn
