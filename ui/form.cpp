#include "ui/form.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "calc/numberfield.h"
#include "print/printing.h"
#include "ui/a11y/accessibleroles.h"
#include "ui/a11y/keptselection.h"
#include "ui/a11y/pageaids.h"
#include "ui/paper/paperpicture.h"
#include "ui/paper/printscheme.h"
#include "ui/platform/shell.h"
#include "ui/platform/stayontop.h"
#include "ui/remember/rememberedentries.h"
#include "ui/widgets/appicon.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/errorbox.h"
#include "ui/widgets/links.h"
#include "ui/widgets/openlink.h"
#include "ui/widgets/windowplacement.h"
#include "ui_form.h"

namespace
{

// The page control fills the client area at this design size; the menu bar
// comes on top of it.
constexpr QSize designClientSize(406, 244);

// Read by screen readers as the disabled item's description.
const char* const stayOnTopUnavailable =
    "This desktop does not let a program keep its window above others. Most desktops "
    "offer \"Always on Top\" or \"Keep Above Others\" in the window menu (Alt+Space).";

std::size_t indexOf(qarn::Page page)
{
    return static_cast<std::size_t>(page);
}

} // namespace

TQarnCalcMain::TQarnCalcMain(const qarn::MainWindowServices& services, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TQarnCalcMain>()), m_errors(services.errors),
      m_shell(services.shell), m_printer(services.printer), m_formCreate(services.formCreate),
      m_decimalSeparator(qarn::environmentDecimalSeparator())
{
    // Before the edit boxes are made, so that each gets our interface.
    qarn::enableAccessibleRoles();
    ui->setupUi(this);
    qarn::applyDesign(this);

    setWindowIcon(qarn::applicationIcon());
    ui->SelvoQarncom1->setText(QString::fromLatin1(qarn::links::makerDomain));

    resize(designClientSize.width(),
           designClientSize.height() + ui->MainMenu1->sizeHint().height());
    // A tiling window manager would otherwise clip the results and tabs.
    setMinimumSize(size());
    findPageControls();
    createConnections();
    qarn::centreAtFirstShowing(this, qarn::ScreenArea::Available);
    m_aids =
        new qarn::PageAids(*this, *ui->PageControl1, QString::fromStdString(m_decimalSeparator));
    new qarn::KeptSelection(this);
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

qarn::RememberedEntries& TQarnCalcMain::rememberEntries(const qarn::EntriesPlace& place)
{
    Q_ASSERT(!m_entries);
    m_entries = new qarn::RememberedEntries(*this, *ui->RememberEntries1, *ui->PageControl1, place,
                                            m_errors, m_decimalSeparator);
    showWhyItemsAreDisabled();
    return *m_entries;
}

void TQarnCalcMain::findPageControls()
{
    for (const qarn::PageInfo& info : qarn::allPages()) {
        PageControls& controls = m_pages[indexOf(info.page)];
        for (std::size_t i = 0; i < info.fields.size(); ++i)
            controls.fields[i] = qarn::controlNamed<QLineEdit>(this, info.fields[i]);
        for (std::size_t i = 0; i < info.labels.size(); ++i)
            controls.labels[i] = qarn::controlNamed<QLabel>(this, info.labels[i]);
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
    auto* stayOnTop = new qarn::StayOnTopAvailability(*this);
    connect(stayOnTop, &qarn::StayOnTopAvailability::availabilityChanged, this,
            &TQarnCalcMain::offerStayOnTop);
    offerStayOnTop(stayOnTop->isAvailable());
    connect(ui->OnlineHelp1, &QAction::triggered, this, &TQarnCalcMain::OnlineHelp1Click);
    connect(ui->About2, &QAction::triggered, this, &TQarnCalcMain::AboutClick);
    connect(ui->Disclaimer1, &QAction::triggered, this, &TQarnCalcMain::Disclaimer1Click);
    connect(ui->SelvoQarncom1, &QAction::triggered, this, &TQarnCalcMain::SelvoQarncom1Click);

    // One handler takes Enter on every edit box and push button of the window.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->installEventFilter(this);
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

void TQarnCalcMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Entries put back before the first showing are read out too.
    m_aids->windowShown();
}

void TQarnCalcMain::closeEvent(QCloseEvent* event)
{
    if (m_entries)
        m_entries->windowClosing();
    QMainWindow::closeEvent(event);
}

bool TQarnCalcMain::KeyPress(QWidget* sender, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;

    // A focused push button takes plain Enter itself and is clicked, as a
    // dialog's buttons do; Qt's buttons elsewhere answer only Space.
    if (auto* button = qobject_cast<QPushButton*>(sender); button && modifiers == Qt::NoModifier) {
        button->click();
        return true;
    }
    // The edit boxes and Button1 share the Enter walk. Enter, with or without
    // Shift, is a carriage return and moves on through the tab order, as Tab
    // does; Ctrl+Enter types a line feed and Alt+Enter no character, so both
    // pass.
    const bool walks = qobject_cast<QLineEdit*>(sender) || sender == ui->Button1;
    if (!walks || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    focusNextChild();
    return true;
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
    const auto shown = result.labels();
    for (std::size_t k = 0; k < shown.size(); ++k)
        qarn::setFittedText(controls.labels[k], QString::fromStdString(shown[k].text));
    m_aids->resultsShown(page, shown.size(), result.ok());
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

void TQarnCalcMain::offerStayOnTop(bool available)
{
    QAction* item = ui->StayOnTop1;
    if (!available && item->isChecked()) {
        item->setChecked(false);
        qarn::setStaysOnTop(*this, false);
    }
    item->setEnabled(available);
    // An empty tip is the item's own text again.
    const QString why = available ? QString() : QString::fromUtf8(stayOnTopUnavailable);
    item->setToolTip(why);
    item->setStatusTip(why);
    showWhyItemsAreDisabled();
}

void TQarnCalcMain::showWhyItemsAreDisabled()
{
    // A disabled item's tip says why; an enabled one has no tip to show.
    ui->Mode1->setToolTipsVisible(!ui->StayOnTop1->isEnabled() ||
                                  !ui->RememberEntries1->isEnabled());
}

void TQarnCalcMain::StayOnTop1Click()
{
    qarn::setStaysOnTop(*this, ui->StayOnTop1->isChecked());
}

void TQarnCalcMain::Print1Click()
{
    // The page is painted once the printer is known, with the pictures drawn
    // for its resolution, at the same size on paper. Paper gets dark text on
    // white: all eight pages change, though only the page shown is printed,
    // and the screen colours are back before the window can repaint.
    QWidget* clientArea = centralWidget();
    const auto paint = [this, clientArea](qreal printerDpi) {
        const qarn::PrintScheme paper(this);
        return qarn::paperPicture(clientArea,
                                  qarn::paperPixelRatio(printerDpi, clientArea->logicalDpiX(),
                                                        clientArea->devicePixelRatioF()));
    };
    if (const auto failure = m_printer.printPage(qarn::PageToPrint::Painter(paint)))
        m_errors.showError(qarn::printFailureMessage(*failure));
}

void TQarnCalcMain::Exit1Click()
{
    close();
}

void TQarnCalcMain::SelvoQarncom1Click()
{
    openLink(QString::fromLatin1(qarn::links::makerSite));
}

void TQarnCalcMain::openLink(const QString& target)
{
    qarn::openLink(m_shell, m_errors, target);
}

void TQarnCalcMain::AboutClick()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

void TQarnCalcMain::Disclaimer1Click()
{
    // A licence document that cannot be opened shows nothing, as designed.
    m_shell.open(QString::fromLatin1(qarn::links::licenceDocument));
}

void TQarnCalcMain::OnlineHelp1Click()
{
    openLink(QString::fromLatin1(qarn::links::onlineHelp));
}
