#include "ui/platform/errorbox.h"

#include <QApplication>
#include <QMessageBox>

#include "calc/failure.h"

namespace qarn {

void MessageBoxReporter::showError(const QString& message)
{
    const QString text = QString::fromStdString(withFullStop(message.toStdString()));
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

} // namespace qarn
