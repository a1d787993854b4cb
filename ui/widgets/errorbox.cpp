#include "ui/widgets/errorbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

#include "ui/widgets/errorboxtext.h"
#include "ui/widgets/windowplacement.h"

namespace qarn
{

namespace
{

// The icon a window of the program carries: its own, or that of the window it
// belongs to.
QIcon programIcon(const QWidget* window)
{
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (w->isWindow() && w->testAttribute(Qt::WA_SetWindowIcon))
            return w->windowIcon();
    }
    return QApplication::windowIcon();
}

// Qt places a message box before it sizes the box to its text; this one is
// centred on its owner once it has its size, and kept on the owner's screen.
class OwnedMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible())
            return;
        const QSize outer = expectedOuterSize(*this, *owner);
        QPoint place = centredPlacement(owner->frameGeometry(), outer);
        if (const QScreen* screen = owner->screen()) {
            const QRect area = screen->availableGeometry();
            place.setX(std::clamp(place.x(), area.left(),
                                  std::max(area.left(), area.right() + 1 - outer.width())));
            place.setY(std::clamp(place.y(), area.top(),
                                  std::max(area.top(), area.bottom() + 1 - outer.height())));
        }
        // Placed by its inside, so the frame still to come is not counted twice.
        const QPoint frameCorner = owner->geometry().topLeft() - owner->frameGeometry().topLeft();
        setGeometry(QRect(place + frameCorner, size()));
    }
};

} // namespace

QWidget* MessageBoxReporter::owner() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_owner;
}

void MessageBoxReporter::showError(const QString& message)
{
    QWidget* parent = owner();
    OwnedMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                        errorBoxText(message), QMessageBox::Ok, parent);
    box.setWindowIcon(programIcon(parent));
    box.exec();
}

} // namespace qarn
