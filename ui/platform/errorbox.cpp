#include "ui/platform/errorbox.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/platform/errorboxtext.h"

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
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    errorBoxText(message), QMessageBox::Ok, parent);
    box.setWindowIcon(programIcon(parent));
    box.exec();
}

} // namespace qarn
