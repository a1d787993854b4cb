#include "ui/form.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include "ui/appicon.h"
#include "ui/controls.h"
#include "ui/platform/errorbox.h"
#include "ui/platform/links.h"
#include "ui/platform/printing.h"
#include "ui/platform/shell.h"
#include "ui/printscheme.h"
#include "ui/windowplacement.h"
#include "ui_form.h"

namespace
{

// The page control fills the client area at this design size; the menu bar
// comes on top of it.
constexpr QSize designClientSize(406, 244);

std::size_t indexOf(qarn::Page page)
{
    return static_cast<std::size_t>(page);
}

} // namespace

TQarnCalcMain::TQarnCalcMain(const qarn::MainWindowServices& services, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TQarnCalcMain>()), m_errors(services.errors),
      m_shell(services.shell),
      m_systemPrinter(services.printer ? nullptr : qarn::makeSystemPrinter()),
      m_printer(services.printer ? services.printer : m_systemPrinter.get()),
      m_formCreate(services.formCreate),
      m_decimalSeparator(QLocale().decimalPoint().toUtf8().toStdString())
{
    // The pictures live in a static library; naming them here links them in.
    Q_INIT_RESOURCE(pictures);
    ui->setupUi(this);
    qarn::applyDesign(this);

    setWindowIcon(qarn::applicationIcon());
    ui->SelvoQarncom1->setText(QString::fromLatin1(qarn::links::makerDomain));

    resize(designClientSize.width(),
           designClientSize.height() + ui->MainMenu1->sizeHint().height());
    findPageControls();
    createConnections();
    // The first field takes the focus with its text selected, as a field
    // reached with Tab or Enter does, so typing replaces the design "0".
    ui->PlanA->setFocus();
    ui->PlanA->selectAll();
    FormCreate();
}

TQarnCalcMain::~TQarnCalcMain() = default;

void TQarnCalcMain::setAboutBox(QDialog* aboutBox)
{
    m_aboutBox = aboutBox;
}

void TQarnCalcMain::findPageControls()
{
    for (const qarn::PageInfo& info : qarn::allPages()) {
        PageControls& controls = m_pages[indexOf(info.page)];
        for (std::size_t i = 0; i < info.fields.size(); ++i) {
            const QString name = QString::fromUtf8(info.fields[i].data(), info.fields[i].size());
            controls.fields[i] = findChild<QLineEdit*>(name);
            Q_ASSERT_X(controls.fields[i], "TQarnCalcMain",
                       "a page's field is missing from the form");
        }
        for (std::size_t i = 0; i < info.labels.size(); ++i) {
            const QString name = QString::fromUtf8(info.labels[i].data(), info.labels[i].size());
            controls.labels[i] = findChild<QLabel*>(name);
            Q_ASSERT_X(controls.labels[i], "TQarnCalcMain",
                       "a page's label is missing from the form");
        }
    }
}

void TQarnCalcMain::createConnections()
{
    connect(ui->Button1, &QPushButton::clicked, this, &TQarnCalcMain::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TQarnCalcMain::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TQarnCalcMain::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TQarnCalcMain::Button4Click);
    connect(ui->Button5, &QPushButton::clicked, this, &TQarnCalcMain::Button5Click);
    connect(ui->Button6, &QPushButton::clicked, this, &TQarnCalcMain::Button6Click);
    connect(ui->Button7, &QPushButton::clicked, this, &TQarnCalcMain::Button7Click);
    connect(ui->Button8, &QPushButton::clicked, this, &TQarnCalcMain::Button8Click);

    connect(ui->Print1, &QAction::triggered, this, &TQarnCalcMain::Print1Click);
    connect(ui->Exit1, &QAction::triggered, this, &TQarnCalcMain::Exit1Click);
    connect(ui->StayOnTop1, &QAction::triggered, this, &TQarnCalcMain::StayOnTop1Click);
    connect(ui->OnlineHelp1, &QAction::triggered, this, &TQarnCalcMain::OnlineHelp1Click);
    connect(ui->About2, &QAction::triggered, this, &TQarnCalcMain::AboutClick);
    connect(ui->Disclaimer1, &QAction::triggered, this, &TQarnCalcMain::Disclaimer1Click);
    connect(ui->SelvoQarncom1, &QAction::triggered, this, &TQarnCalcMain::SelvoQarncom1Click);

    // Every edit box and Button1 share KeyPress. The buttons' own Enter
    // filter goes in afterwards, so it runs first: a plain Enter on Button1
    // clicks it and never reaches KeyPress.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    ui->Button1->installEventFilter(this);
    auto* enterClicks = new qarn::EnterClicksButton(this);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->installEventFilter(enterClicks);
}

void TQarnCalcMain::FormCreate()
{
    if (m_formCreate)
        m_formCreate();
}

bool TQarnCalcMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return KeyPress(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

bool TQarnCalcMain::KeyPress(QWidget* sender, const QKeyEvent& key)
{
    // Enter, with or without Shift, is a carriage return and moves on;
    // Ctrl+Enter types a line feed and Alt+Enter no character, so both pass.
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!enter || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (QWidget* next = nextTabStop(sender))
        next->setFocus(Qt::TabFocusReason);
    return true;
}

QWidget* TQarnCalcMain::nextTabStop(QWidget* from) const
{
    // The window's tab order, from the sender on and round again; hidden
    // pages drop out, so the walk stays on the page shown.
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        const bool tabStop = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (tabStop && w->window() == this && w->isVisibleTo(this) && w->isEnabled())
            return w;
    }
    return nullptr;
}

void TQarnCalcMain::calculate(qarn::Page page)
{
    const qarn::PageInfo& info = qarn::pageInfo(page);
    const PageControls& controls = m_pages[indexOf(page)];

    std::array<QByteArray, qarn::maxFields> utf8;
    std::array<std::string_view, qarn::maxFields> texts;
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        utf8[i] = controls.fields[i]->text().toUtf8();
        texts[i] = std::string_view(utf8[i].constData(), std::size_t(utf8[i].size()));
    }

    const qarn::PageResult result =
        qarn::evaluatePage(page, {texts.data(), info.fields.size()}, m_decimalSeparator);
    for (const qarn::ShownLabel& shown : result.labels())
        qarn::setFittedText(controls.labels[std::size_t(shown.index)],
                            QString::fromStdString(shown.text));
    if (!result.ok())
        m_errors.showError(QString::fromStdString(result.message()));
}

void TQarnCalcMain::Button1Click()
{
    calculate(qarn::Page::Plan);
}

void TQarnCalcMain::Button2Click()
{
    calculate(qarn::Page::Size);
}

void TQarnCalcMain::Button3Click()
{
    calculate(qarn::Page::PtuLong);
}

void TQarnCalcMain::Button4Click()
{
    calculate(qarn::Page::PtuShort);
}

void TQarnCalcMain::Button5Click()
{
    calculate(qarn::Page::PtdLong);
}

void TQarnCalcMain::Button6Click()
{
    calculate(qarn::Page::PtdShort);
}

void TQarnCalcMain::Button7Click()
{
    calculate(qarn::Page::StopLong);
}

void TQarnCalcMain::Button8Click()
{
    calculate(qarn::Page::StopShort);
}

void TQarnCalcMain::StayOnTop1Click()
{
    // Qt applies the flag by re-creating the native window, which hides it;
    // show it again at the same place, with its contents untouched.
    const QRect place = geometry();
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, ui->StayOnTop1->isChecked());
    setGeometry(place);
    if (wasVisible)
        show();
}

void TQarnCalcMain::Print1Click()
{
    // Paper gets dark text on white: all eight pages change, though only the
    // page shown is printed. The picture is painted from the controls' state,
    // so the screen need not repaint in between.
    qarn::applyPrintScheme(this);
    const QPixmap clientArea = centralWidget()->grab();
    const qreal pixelRatio = clientArea.devicePixelRatio();
    const auto failure = m_printer->printPage(
        {clientArea.toImage(), logicalDpiX() * pixelRatio, logicalDpiY() * pixelRatio});
    qarn::applyScreenScheme(this);
    // Shown only once the window is back in its screen colours.
    if (failure)
        m_errors.showError(*failure);
}

void TQarnCalcMain::Exit1Click()
{
    close();
}

void TQarnCalcMain::SelvoQarncom1Click()
{
    m_shell.open(QString::fromLatin1(qarn::links::makerSite));
}

void TQarnCalcMain::AboutClick()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

void TQarnCalcMain::Disclaimer1Click()
{
    m_shell.open(QString::fromLatin1(qarn::links::licenceDocument));
}

void TQarnCalcMain::OnlineHelp1Click()
{
    m_shell.open(QString::fromLatin1(qarn::links::onlineHelp));
}

void TQarnCalcMain::showEvent(QShowEvent* event)
{
    // Centred on the screen at the first showing only; afterwards the window
    // stays where the user put it.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = this->screen())
            move(qarn::centredPlacement(screen->availableGeometry(), frameGeometry().size()));
    }
    QMainWindow::showEvent(event);
}
