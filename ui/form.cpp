#include "ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

#include "calc/numberfield.h"
#include "print/printing.h"
#include "ui/a11y/accessibleroles.h"
#include "ui/a11y/spokenpages.h"
#include "ui/handbookwindow.h"
#include "ui/pages/copyresults.h"
#include "ui/paper/paperpicture.h"
#include "ui/paper/printscheme.h"
#include "ui/planner/pagetexts.h"
#include "ui/planner/riskplannerwindow.h"
#include "ui/platform/shell.h"
#include "ui/platform/stayontop.h"
#include "ui/remember/rememberedentries.h"
#include "ui/widgets/appicon.h"
#include "ui/widgets/calculatedentries.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/darkthemeedges.h"
#include "ui/widgets/disableditems.h"
#include "ui/widgets/edithistorybound.h"
#include "ui/widgets/enterkey.h"
#include "ui/widgets/errorbox.h"
#include "ui/widgets/focusring.h"
#include "ui/widgets/focusselection.h"
#include "ui/widgets/links.h"
#include "ui/widgets/openlink.h"
#include "ui/widgets/resultlabel.h"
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

// Each page's "Calculate" handler, in tab order; the buttons are named in
// calc/'s page table.
constexpr std::array<void (TQarnCalcMain::*)(), qarn::pageCount> calculateHandlers = {
    &TQarnCalcMain::Button1Click, &TQarnCalcMain::Button2Click, &TQarnCalcMain::Button3Click,
    &TQarnCalcMain::Button4Click, &TQarnCalcMain::Button5Click, &TQarnCalcMain::Button6Click,
    &TQarnCalcMain::Button7Click, &TQarnCalcMain::Button8Click};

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
    m_calculated = new qarn::CalculatedEntries(this);
    createConnections();
    qarn::centreAtFirstShowing(this, qarn::ScreenArea::Available);
    // What a sighted keyboard user needs beyond the design. The styles are
    // children of the window made after its controls, so they outlive them.
    auto* focusRing = new qarn::FocusRingStyle(new qarn::DarkThemeEdges);
    focusRing->setParent(this);
    qarn::showFocusRings(ui->PageControl1, focusRing);
    auto* menuKeys = new qarn::ReachableDisabledItems;
    menuKeys->setParent(this);
    qarn::reachDisabledItems(this, menuKeys);
    new qarn::FocusSelection(this);
    m_spoken = new qarn::SpokenPages(*ui->PageControl1, m_captions);
    m_planner = new qarn::RiskPlannerWindow(this, m_errors, m_decimalSeparator);
    connect(m_planner, &qarn::RiskPlannerWindow::toPage, this, &TQarnCalcMain::fillPage);
    offerPlanner();
    // The first field takes the focus with its text selected, as a field
    // reached with Tab or Enter does, so typing replaces the design "0".
    qarn::giveKeyboard(*ui->PlanA);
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
                                            m_errors, m_decimalSeparator, *m_calculated);
    m_entries->keepPlanner(m_planner->entries());
    showWhyItemsAreDisabled();
    return *m_entries;
}

void TQarnCalcMain::findPageControls()
{
    QTabWidget* pages = ui->PageControl1;
    for (const qarn::PageInfo& info : qarn::allPages()) {
        PageControls& controls = m_pages[indexOf(info.page)];
        for (std::size_t i = 0; i < info.fields.size(); ++i)
            controls.fields[i] = qarn::controlNamed<QLineEdit>(this, info.fields[i]);
        for (std::size_t i = 0; i < info.labels.size(); ++i)
            controls.labels[i] = qarn::controlNamed<QLabel>(this, info.labels[i]);
        const int index = int(info.page);
        m_captions.emplace_back(pages->widget(index), pages->tabText(index), info);
        qarn::showFieldTips(m_captions.back());
    }
}

void TQarnCalcMain::createConnections()
{
    for (const qarn::PageCaptions& page : m_captions)
        connect(page.calculateButton(), &QPushButton::clicked, this,
                calculateHandlers[std::size_t(ui->PageControl1->indexOf(page.page()))]);

    // Copy Results takes a page's results only as far as they belong to its
    // entries.
    m_copyResults = new qarn::CopyResults(
        this,
        [this]() -> const qarn::PageCaptions& {
            return m_captions[std::size_t(ui->PageControl1->currentIndex())];
        },
        [this] { return m_calculated->belonging(qarn::Page(ui->PageControl1->currentIndex())); },
        QString::fromStdString(m_decimalSeparator), [this] { m_spoken->resultsCopied(); });
    for (const qarn::PageCaptions& page : m_captions)
        m_copyResults->addToPage(page);
    auto* nextPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    auto* previousPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    connect(nextPage, &QShortcut::activated, this, [this] { turnPage(1); });
    connect(previousPage, &QShortcut::activated, this, [this] { turnPage(-1); });
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TQarnCalcMain::keepFocusOnPage);

    connect(ui->Print1, &QAction::triggered, this, &TQarnCalcMain::Print1Click);
    connect(ui->Exit1, &QAction::triggered, this, &TQarnCalcMain::Exit1Click);
    connect(ui->RiskPlanner1, &QAction::triggered, this, &TQarnCalcMain::RiskPlanner1Click);
    connect(ui->StayOnTop1, &QAction::triggered, this, &TQarnCalcMain::StayOnTop1Click);
    auto* stayOnTop = new qarn::StayOnTopAvailability(*this);
    connect(stayOnTop, &qarn::StayOnTopAvailability::availabilityChanged, this,
            &TQarnCalcMain::offerStayOnTop);
    offerStayOnTop(stayOnTop->isAvailable());
    connect(ui->OnlineHelp1, &QAction::triggered, this, &TQarnCalcMain::OnlineHelp1Click);
    connect(ui->Handbook1, &QAction::triggered, this, &TQarnCalcMain::Handbook1Click);
    connect(ui->About2, &QAction::triggered, this, &TQarnCalcMain::AboutClick);
    connect(ui->Disclaimer1, &QAction::triggered, this, &TQarnCalcMain::Disclaimer1Click);
    connect(ui->SelvoQarncom1, &QAction::triggered, this, &TQarnCalcMain::SelvoQarncom1Click);
    // F10 opens the first menu, as the desktops' own programs do.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { ui->MainMenu1->setActiveAction(ui->File1->menuAction()); });

    // One handler takes Enter on every edit box and push button of the window;
    // each box's undo history is bounded, as long pastes would grow it for good.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->installEventFilter(this);
        new qarn::EditHistoryBound(*edit);
    }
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
    m_spoken->windowShown();
}

void TQarnCalcMain::closeEvent(QCloseEvent* event)
{
    if (m_entries)
        m_entries->windowClosing();
    QMainWindow::closeEvent(event);
}

bool TQarnCalcMain::KeyPress(QWidget* sender, const QKeyEvent& key)
{
    // The edit boxes and Button1 share the Enter walk.
    const bool walks = qobject_cast<QLineEdit*>(sender) || sender == ui->Button1;
    return qarn::answerEnter(sender, key, walks, [this] { focusNextChild(); });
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
        qarn::showResult(controls.labels[k], QString::fromStdString(shown[k].text),
                         shown[k].number);
    m_calculated->calculated(page, shown.size());
    m_spoken->resultsShown(page, shown.size(), result.ok());
    if (result.ok())
        return;
    m_errors.showError(QString::fromStdString(result.message()));
    // The field the message quotes takes the keyboard: the trader corrects
    // it at once.
    if (result.badField >= 0) {
        qarn::giveKeyboard(*controls.fields[std::size_t(result.badField)]);
    }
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

void TQarnCalcMain::turnPage(int step)
{
    QTabWidget* pages = ui->PageControl1;
    const int count = pages->count();
    pages->setCurrentIndex((pages->currentIndex() + step + count) % count);
}

void TQarnCalcMain::keepFocusOnPage()
{
    // Qt 6.4 (Debian 12's): a page turned while the menu bar has the
    // keyboard (after Alt, or Esc from a menu) leaves the menu bar to hand
    // the keyboard back to the field it took it from, on the page no longer
    // shown. The menu bar lets go first, and the page shown takes the focus
    // as Tab gives it, selected.
    if (auto* menuBar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menuBar, &escape);
    }
    // Qt gives a page turned back to the control it was left on; when that
    // is its Calculate button or a grid's target, where typing goes nowhere,
    // the first field takes the keyboard instead.
    QTabWidget* pages = ui->PageControl1;
    const QWidget* focus = QApplication::focusWidget();
    const auto& inputs = m_captions[std::size_t(pages->currentIndex())].inputs();
    const bool onAField =
        pages->currentWidget()->isAncestorOf(focus) && qobject_cast<const QLineEdit*>(focus);
    if (focus && focus->window() == this && !onAField && !inputs.isEmpty())
        inputs.front().edit->setFocus(Qt::TabFocusReason);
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

void TQarnCalcMain::Handbook1Click()
{
    if (!m_handbook)
        m_handbook = new qarn::HandbookWindow(this);
    m_handbook->show();
    m_handbook->raise();
    m_handbook->activateWindow();
}

void TQarnCalcMain::RiskPlanner1Click()
{
    m_planner->open();
}

void TQarnCalcMain::offerPlanner()
{
    // Before Copy Results in the page's context menu and its edit boxes'.
    for (const qarn::Page page : {qarn::Page::Plan, qarn::Page::Size}) {
        auto* command = new QAction(QStringLiteral("Open in Risk Planner"), this);
        connect(command, &QAction::triggered, this, [this, page] { planFromPage(page); });
        QWidget* sheet = ui->PageControl1->widget(int(page));
        sheet->insertAction(sheet->actions().value(0), command);
    }
}

void TQarnCalcMain::planFromPage(qarn::Page page)
{
    using qarn::PlannerField;
    const PageControls& controls = m_pages[indexOf(page)];
    // The planner reads what the page reads: a field's first characters.
    const auto text = [&](std::size_t index) {
        return QString::fromStdString(
            qarn::pageFieldText(controls.fields[index]->text().toStdString()));
    };
    const auto set = [this](PlannerField field, const QString& value) {
        m_planner->field(field)->setText(value);
    };
    if (page == qarn::Page::Plan) {
        set(PlannerField::EntryPrice, text(0));
        set(PlannerField::StopLoss, text(2));
        // One target, the page's: the rows below it are cleared.
        set(PlannerField::Target1Price, text(1));
        set(PlannerField::Target1Share, QString());
        for (int row = 1; row < qarn::plannerTargetRows; ++row) {
            set(qarn::targetPriceField(row), QString());
            set(qarn::targetShareField(row), QString());
        }
    } else {
        // The page takes Equity in thousands; the planner, in money.
        set(PlannerField::Equity,
            QString::fromStdString(
                qarn::thousandsText(controls.fields[0]->text().toStdString(), m_decimalSeparator)));
        set(PlannerField::EntryPrice, text(1));
        set(PlannerField::StopLoss, text(2));
        set(PlannerField::AvgVolume, text(3));
    }
    m_planner->open();
}

void TQarnCalcMain::fillPage(qarn::Page page, const QStringList& texts)
{
    const PageControls& controls = m_pages[indexOf(page)];
    for (qsizetype i = 0; i < texts.size() && std::size_t(i) < controls.fields.size(); ++i)
        if (QLineEdit* field = controls.fields[std::size_t(i)])
            field->setText(texts[i]);
    ui->PageControl1->setCurrentIndex(int(page));
    // The keyboard follows to the page, whose results a reader then hears,
    // on its first field, selected as after a page turn: typing replaces it.
    qarn::giveKeyboard(*controls.fields[0]);
    // Above the planner, which would hide part of the page: activation
    // alone leaves the stacking as it was on X11.
    raise();
    activateWindow();
    calculate(page);
}
