#include "ui/pages/copyresults.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <memory>

#include "ui/pages/biff8sheet.h"
#include "ui/pages/pagecaptions.h"
#include "ui/pages/pagetable.h"

namespace qarn
{

void copyTable(const QList<TableRow>& rows, const QString& decimalPoint)
{
    auto* data = new QMimeData;
    data->setText(tableText(rows, decimalPoint));
    data->setHtml(tableHtml(rows, decimalPoint));
    data->setData(QLatin1String(biff8Format), tableBiff8(rows, decimalPoint));
    QApplication::clipboard()->setMimeData(data);
}

CopyResults::CopyResults(QWidget* window, std::function<const PageCaptions&()> shown,
                         std::function<std::size_t()> belonging, QString decimalPoint,
                         std::function<void()> copied)
    : QObject(window), m_action(new QAction(QStringLiteral("Copy Results"), this)),
      m_shown(std::move(shown)), m_belonging(std::move(belonging)), m_copied(std::move(copied)),
      m_decimalPoint(std::move(decimalPoint))
{
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(m_action);
    connect(m_action, &QAction::triggered, this, &CopyResults::copy);
}

void CopyResults::addToPage(const PageCaptions& page)
{
    // Right click on the panel, its labels, pictures or button: these pass
    // the request up to the page, which shows the item alone.
    page.page()->setContextMenuPolicy(Qt::ActionsContextMenu);
    page.page()->addAction(m_action);
    for (const PageCaptions::Input& input : page.inputs()) {
        QLineEdit* edit = input.edit;
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit, sheet = page.page()](const QPoint& pos) {
                    showEditMenu(edit, *sheet, pos);
                });
    }
}

void CopyResults::showEditMenu(QLineEdit* edit, const QWidget& page, const QPoint& pos) const
{
    // The page's own commands follow the edit box's, Copy Results among them.
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    menu->addSeparator();
    menu->addActions(page.actions());
    menu->exec(edit->mapToGlobal(pos));
}

void CopyResults::copy() const
{
    // The error box is modal; what it reports on is not finished yet.
    if (QApplication::activeModalWidget())
        return;
    copyTable(pageTable(m_shown(), qsizetype(m_belonging())), m_decimalPoint);
    if (m_copied)
        m_copied();
}

} // namespace qarn
