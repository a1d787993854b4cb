#include "ui/about.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "ui/platform/shell.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/links.h"
#include "ui/widgets/openlink.h"
#include "ui/widgets/windowplacement.h"
#include "ui_about.h"

TAboutBox::TAboutBox(qarn::Shell& shell, qarn::ErrorReporter& errors, QWidget* owner)
    : QDialog(owner), ui(new Ui::TAboutBox), m_shell(shell), m_errors(errors)
{
    ui->setupUi(this);
    const qreal designScale = fittingScale();
    qarn::scaleLayout(this, designScale);
    qarn::applyDesign(this, designScale);
    // The portrait's frame takes the system's button face, not the panel's white.
    QPalette face = ui->Panel2->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    ui->Panel2->setPalette(face);
    qarn::keepClearOf(ui->Label2, ui->Image2);
    qarn::centreAtFirstShowing(this, qarn::ScreenArea::Whole);
    // The links are reached with Tab from OK, in reading order, and opened
    // with Enter; the developer's picture repeats his name's link and is
    // left out. OK keeps the focus at first.
    QWidget* previous = ui->OKButton;
    for (ClickableLabel* link : {ui->Label1, ui->Label2, ui->Label6, ui->Label5, ui->Label3}) {
        link->setFocusPolicy(Qt::TabFocus);
        setTabOrder(previous, link);
        previous = link;
    }
    ui->OKButton->setFocus();
    createConnections();
}

TAboutBox::~TAboutBox() = default;

qreal TAboutBox::fittingScale() const
{
    // On a screen too small for it, the window is shown smaller as a whole.
    // Its frame is not known before it is shown: it is taken to be its
    // owner's, or a title bar where the owner is not framed yet.
    const QScreen* shownOn = screen();
    if (!shownOn)
        return 1;
    QSize frame(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    if (const QWidget* owner = parentWidget(); owner && owner->isVisible())
        frame = owner->frameGeometry().size() - owner->geometry().size();
    return qarn::fittingScale(size() + frame,
                              qarn::wholeLogicalSize(*shownOn, qarn::ScreenArea::Available));
}

void TAboutBox::createConnections()
{
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Label1, &ClickableLabel::clicked, this, &TAboutBox::Label1Click);
    connect(ui->Label2, &ClickableLabel::clicked, this, &TAboutBox::Label2Click);
    connect(ui->Image2, &ClickableLabel::clicked, this, &TAboutBox::Image2Click);
    connect(ui->Label6, &ClickableLabel::clicked, this, &TAboutBox::Label6Click);
    connect(ui->Label5, &ClickableLabel::clicked, this, &TAboutBox::Label5Click);
    connect(ui->Label3, &ClickableLabel::clicked, this, &TAboutBox::Label3Click);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Esc leaves the window open; the title
    // bar's close box still closes it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::Label1Click()
{
    openLink(qarn::links::developerSite);
}

void TAboutBox::Label2Click()
{
    openLink(qarn::links::developerSite);
}

void TAboutBox::Image2Click()
{
    openLink(qarn::links::developerSite);
}

void TAboutBox::Label6Click()
{
    openLink(qarn::links::makerSite);
}

void TAboutBox::Label5Click()
{
    openLink(qarn::links::makerMail);
}

void TAboutBox::Label3Click()
{
    // As the Disclaimer command: a licence document that cannot be opened
    // shows nothing.
    m_shell.open(QString::fromLatin1(qarn::links::licenceDocument));
}

void TAboutBox::openLink(const char* target)
{
    qarn::openLink(m_shell, m_errors, QString::fromLatin1(target));
}
