#include "ui/handbookwindow.h"

#include <QFile>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>

#include "ui/manualmarkup.h"
#include "ui/widgets/windowplacement.h"
#include "ui_handbookwindow.h"

namespace qarn
{

namespace
{

// The manual page's source, compiled in (ui/CMakeLists.txt).
constexpr QLatin1StringView manualSource{":/handbook/qarncalc.1.scd"};
// Room between the text and the window's edges, in pixels.
constexpr int textMargin = 12;
constexpr qreal screenShare = 0.9;

QString handbookHtml()
{
    QFile file(manualSource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<p>This build has no handbook; see <i>man qarncalc</i>.</p>");
    return manualHtml(QString::fromUtf8(file.readAll()), handbookLeavesOut());
}

} // namespace

const QStringList& handbookLeavesOut()
{
    static const QStringList sections{QStringLiteral("NAME"), QStringLiteral("SYNOPSIS"),
                                      QStringLiteral("OPTIONS AND EXIT STATUS"),
                                      QStringLiteral("EXAMPLES"), QStringLiteral("SEE ALSO")};
    return sections;
}

HandbookWindow::HandbookWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), ui(new Ui::HandbookWindow)
{
    ui->setupUi(this);
    ui->HandbookText->document()->setDocumentMargin(textMargin);
    ui->HandbookText->setHtml(handbookHtml());
    // The reader's keys (arrows, Page Down, Tab to a link) go to the text.
    ui->HandbookText->setFocus();
    // On a small screen the window takes most of it, never more.
    if (const QScreen* shownOn = screen())
        resize(size().boundedTo(shownOn->availableSize() * screenShare));
    centreAtFirstShowing(this, ScreenArea::Available);
    // Esc or Ctrl+W closes it, as a reader of help expects.
    for (const QKeySequence::StandardKey keys : {QKeySequence::Cancel, QKeySequence::Close}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

HandbookWindow::~HandbookWindow() = default;

} // namespace qarn
