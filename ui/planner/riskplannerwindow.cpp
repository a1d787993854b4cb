#include "ui/planner/riskplannerwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <string_view>

#include "calc/failure.h"
#include "ui/a11y/accessiblenames.h"
#include "ui/a11y/accessibleroles.h"
#include "ui/a11y/accessibletable.h"
#include "ui/a11y/announcement.h"
#include "ui/pages/copyresults.h"
#include "ui/pages/pagetable.h"
#include "ui/planner/pagetexts.h"
#include "ui/widgets/appicon.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/darkthemeedges.h"
#include "ui/widgets/edithistorybound.h"
#include "ui/widgets/enterkey.h"
#include "ui/widgets/errorbox.h"
#include "ui/widgets/focusring.h"
#include "ui/widgets/focusselection.h"
#include "ui_riskplanner.h"

namespace qarn
{

namespace
{

// The form's component names, in the order of PlannerField and PlannerFigure.
constexpr std::string_view fieldNames[plannerFieldCount] = {
    "Equity",
    "Risk",
    "EntryPrice",
    "StopLoss",
    "CommissionPerShare",
    "CommissionPerOrder",
    "CommissionPercent",
    "MinimumPerOrder",
    "ShareStep",
    "MaxPosition",
    "AvgVolume",
    "Target1Price",
    "Target1Share",
    "Target2Price",
    "Target2Share",
    "Target3Price",
    "Target3Share",
    "Target4Price",
    "Target4Share",
};
constexpr std::string_view figureNames[plannerFigureCount] = {
    "Side",          "Shares",          "LimitedBy",     "RiskAtStop",    "RiskPercent",
    "PositionValue", "PositionPercent", "CostsAtStop",   "Target1Shares", "Target1R",
    "Target2Shares", "Target2R",        "Target3Shares", "Target3R",      "Target4Shares",
    "Target4R",      "NetReward",       "NetRatio",      "GrossRatio",    "AverageExit",
    "BreakEvenExit",
};

constexpr char plannerTitle[] = "Risk Planner";
// The widest results a window of its first size shows.
constexpr char resultRoom[] = "1234567.00";
constexpr char targetResultRoom[] = "123456";
constexpr char riskUnitName[] = "Risk Unit";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

TableCell heading(const QString& text)
{
    return {text, true};
}

TableCell value(const QString& text)
{
    return {text, false, false};
}

} // namespace

RiskPlannerWindow::RiskPlannerWindow(QWidget* mainWindow, ErrorReporter& errors,
                                     std::string decimalSeparator)
    : QWidget(mainWindow, Qt::Window), ui(std::make_unique<Ui::RiskPlannerWindow>()),
      m_errors(errors), m_decimalSeparator(std::move(decimalSeparator))
{
    enableAccessibleRoles();
    ui->setupUi(this);
    applyDesign(this);
    setWindowTitle(QString::fromLatin1(plannerTitle));
    setWindowIcon(applicationIcon());
    for (const PlannerFieldInfo& info : plannerFields()) {
        QLineEdit* edit = controlNamed<QLineEdit>(this, fieldNames[int(info.field)]);
        m_fields[std::size_t(info.field)] = edit;
        edit->setAccessibleName(fromUtf8(info.caption));
        edit->setToolTip(fromUtf8(info.description));
    }
    for (const PlannerFigureInfo& info : plannerFigures()) {
        QLabel* label = controlNamed<QLabel>(this, figureNames[int(info.figure)]);
        m_figures[std::size_t(info.figure)] = label;
        // Room for a result of the usual size from the start, so that the
        // window does not grow at the first calculation.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(
            QString::fromLatin1(isTargetFigure(info.figure) ? targetResultRoom : resultRoom)));
    }
    // A choice reads its item as its name on this desktop; the description
    // says what it chooses.
    ui->RiskUnit->setAccessibleName(QString::fromLatin1(riskUnitName));
    ui->RiskUnit->setAccessibleDescription(QString::fromLatin1(riskUnitName));
    ui->RiskUnit->setItemText(0, fromUtf8(qarn::riskUnitCaption(RiskUnit::PercentOfEquity)));
    ui->RiskUnit->setItemText(1, fromUtf8(qarn::riskUnitCaption(RiskUnit::Amount)));
    ui->AvgVolume->setAccessibleDescription(QStringLiteral("in thousands"));
    ui->PlannerLogo->setAccessibleName(QStringLiteral("Qarn Calc logo"));
    ui->PlannerPanel->setAccessibleName(QString::fromLatin1(plannerTitle));

    // The targets as a table: a row per target, a column per heading.
    ControlTable targets;
    targets.holder = ui->Targets;
    targets.columnHeads = {ui->TargetPriceHeading, ui->TargetShareHeading, ui->TargetSharesHeading,
                           ui->TargetRHeading};
    for (int row = 0; row < plannerTargetRows; ++row) {
        targets.rowHeads << controlNamed<QLabel>(this,
                                                 "Target" + std::to_string(row + 1) + "Caption");
        targets.cells.append({field(targetPriceField(row)), field(targetShareField(row)),
                              figure(targetSharesFigure(row)), figure(targetRFigure(row))});
    }
    exposeTable(targets);

    // As on the pages, the focused field or button shows a ring, and edit
    // boxes an edge under a dark theme; the style is made after the
    // controls, so it outlives them.
    auto* ring = new FocusRingStyle(new DarkThemeEdges);
    ring->setParent(this);
    showFocusRings(ui->PlannerPanel, ring);
    // A field given the keyboard (Tab, Enter, a failure) has its text selected.
    new FocusSelection(this);
    m_announcement = new Announcement(ui->PlannerPanel);
    createConnections();
    offerCopy();
    nameResults(false);
    adjustSize();
    setMinimumSize(size());
}

RiskPlannerWindow::~RiskPlannerWindow() = default;

void RiskPlannerWindow::createConnections()
{
    connect(ui->CalculateButton, &QPushButton::clicked, this, &RiskPlannerWindow::calculateClicked);
    connect(ui->ToPlanButton, &QPushButton::clicked, this, &RiskPlannerWindow::toPlanClicked);
    connect(ui->ToStopButton, &QPushButton::clicked, this, &RiskPlannerWindow::toStopClicked);
    // One handler takes Enter on every field, the choice and every button;
    // each field's undo history is bounded, as on the pages.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->installEventFilter(this);
        new EditHistoryBound(*edit);
    }
    ui->RiskUnit->installEventFilter(this);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->installEventFilter(this);
}

void RiskPlannerWindow::offerCopy()
{
    // As on the pages: Ctrl+Shift+C, the panel's context menu and the edit
    // boxes' own menus.
    m_copy = new QAction(QStringLiteral("Copy Results"), this);
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_copy->setShortcutContext(Qt::WindowShortcut);
    addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, &RiskPlannerWindow::copyResults);
    ui->PlannerPanel->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->PlannerPanel->addAction(m_copy);
    for (QLineEdit* edit : m_fields) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& pos) {
            const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            menu->addSeparator();
            menu->addAction(m_copy);
            menu->exec(edit->mapToGlobal(pos));
        });
    }
}

void RiskPlannerWindow::open()
{
    show();
    // The field that takes the keyboard, Equity at first, has its text
    // selected, as any field the program gives the focus: typing replaces
    // what the planner was opened with.
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    if (!focusWidget())
        edit = field(PlannerField::Equity);
    if (edit)
        giveKeyboard(*edit);
    raise();
    activateWindow();
}

QLineEdit* RiskPlannerWindow::field(PlannerField which) const
{
    return m_fields[std::size_t(which)];
}

QLabel* RiskPlannerWindow::figure(PlannerFigure which) const
{
    return m_figures[std::size_t(which)];
}

QComboBox* RiskPlannerWindow::riskUnit() const
{
    return ui->RiskUnit;
}

QList<QWidget*> RiskPlannerWindow::entries() const
{
    QList<QWidget*> all(m_fields.begin(), m_fields.end());
    all.append(ui->RiskUnit);
    return all;
}

bool RiskPlannerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return KeyPress(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool RiskPlannerWindow::KeyPress(QWidget* sender, const QKeyEvent& key)
{
    // As on the pages; here every field and the choice walk, no button does.
    const bool walks = !qobject_cast<QPushButton*>(sender);
    return answerEnter(sender, key, walks, [this] { focusNextChild(); });
}

std::optional<PlannerResult> RiskPlannerWindow::calculate()
{
    std::array<QByteArray, plannerFieldCount> utf8;
    PlannerEntries entries;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        utf8[i] = m_fields[i]->text().toUtf8();
        entries.texts[i] = std::string_view(utf8[i].constData(), std::size_t(utf8[i].size()));
    }
    entries.riskUnit =
        ui->RiskUnit->currentIndex() == 1 ? RiskUnit::Amount : RiskUnit::PercentOfEquity;
    PlannerResult result = planTrade(entries, m_decimalSeparator);
    if (!result.ok()) {
        nameResults(true);
        fail(QString::fromStdString(result.message()), field(result.field));
        return std::nullopt;
    }
    showResult(result);
    return result;
}

void RiskPlannerWindow::showResult(const PlannerResult& result)
{
    for (const PlannerFigureInfo& info : plannerFigures()) {
        const QString text = result.shows(info.figure)
                                 ? QString::fromStdString(result[info.figure].text)
                                 : QString();
        figure(info.figure)->setText(text);
    }
    ui->Note->setText(result.note.empty() ? QString()
                                          : QString::fromStdString(withFullStop(result.note)));
    nameResults(false);
    m_calculatedFrom = entryTexts();
    m_announcement->say(ui->CalculateButton->accessibleDescription());
}

void RiskPlannerWindow::fail(const QString& message, QLineEdit* focus)
{
    m_errors.showError(message);
    // Back from the box, the field at fault takes the keyboard, selected, so
    // typing replaces what broke the rule.
    if (focus)
        giveKeyboard(*focus);
}

void RiskPlannerWindow::nameResults(bool failed)
{
    QStringList all;
    if (failed)
        all << QStringLiteral("Last calculation failed");
    for (const PlannerFigureInfo& info : plannerFigures()) {
        QLabel* label = figure(info.figure);
        const QString spoken = spokenResult(fromUtf8(info.caption), label->text());
        label->setAccessibleName(spoken);
        if (!failed && !label->text().isEmpty())
            all << spoken;
    }
    if (!failed && !ui->Note->text().isEmpty())
        all << ui->Note->text();
    ui->CalculateButton->setAccessibleDescription(all.join(QStringLiteral("; ")));
}

void RiskPlannerWindow::calculateClicked()
{
    (void)calculate();
}

void RiskPlannerWindow::toPlanClicked()
{
    sendToPage(false);
}

void RiskPlannerWindow::toStopClicked()
{
    sendToPage(true);
}

void RiskPlannerWindow::sendToPage(bool toStop)
{
    // What goes is what the planner shows: it calculates first.
    const std::optional<PlannerResult> plan = calculate();
    if (!plan)
        return;
    const Page page = !toStop                         ? Page::Plan
                      : plan->side == TradeSide::Long ? Page::StopLong
                                                      : Page::StopShort;
    // The page reads a text of its own length; each value goes as the text
    // that spells it exactly.
    const auto text = [this](std::string_view caption, const QString& shown,
                             QLineEdit* focus) -> std::optional<QString> {
        const std::string typed = shown.trimmed().toStdString();
        if (const auto exact = pageNumberText(typed, m_decimalSeparator))
            return QString::fromStdString(*exact);
        fail(QString::fromStdString(handOverMessage(HandOverFailure::TooLong, caption, typed)),
             focus);
        return std::nullopt;
    };
    QLineEdit* target = field(PlannerField::Target1Price);
    if (target->text().trimmed().isEmpty()) {
        fail(QString::fromStdString(handOverMessage(
                 HandOverFailure::NoTarget, plannerFieldInfo(PlannerField::Target1Price).caption)),
             target);
        return;
    }
    const auto fieldText = [&](PlannerField which) {
        return text(plannerFieldInfo(which).caption, field(which)->text(), field(which));
    };
    const auto entry = fieldText(PlannerField::EntryPrice);
    const auto goal = entry ? fieldText(PlannerField::Target1Price) : std::nullopt;
    const auto stop = goal ? fieldText(PlannerField::StopLoss) : std::nullopt;
    const auto shares = stop ? text(plannerFigureInfo(PlannerFigure::Shares).caption,
                                    figure(PlannerFigure::Shares)->text(), nullptr)
                             : std::nullopt;
    if (!shares)
        return;
    if (page == Page::Plan)
        emit toPage(page, {*entry, *goal, *stop, *shares});
    else
        // The best price since entry is the entry: the trade is not open yet.
        emit toPage(page, {*entry, *entry, *goal, *shares, *stop});
}

QStringList RiskPlannerWindow::entryTexts() const
{
    QStringList texts;
    for (const QLineEdit* edit : m_fields)
        texts << edit->text();
    texts << ui->RiskUnit->currentText();
    return texts;
}

QList<TableRow> RiskPlannerWindow::table() const
{
    // As the pages' results, the planner's leave the screen only with the
    // entries they were calculated from.
    const bool belonging = m_calculatedFrom == entryTexts();
    QList<TableRow> rows{{heading(QString::fromLatin1(plannerTitle))}};
    for (const PlannerFieldInfo& info : plannerFields()) {
        rows.append({heading(fromUtf8(info.caption)), value(field(info.field)->text())});
        if (info.field == PlannerField::Risk)
            rows.append({heading(QString::fromLatin1(riskUnitName)),
                         TableCell{ui->RiskUnit->currentText(), false, true}});
    }
    for (const PlannerFigureInfo& info : plannerFigures())
        rows.append({heading(fromUtf8(info.caption)),
                     value(belonging ? figure(info.figure)->text() : QString())});
    if (belonging && !ui->Note->text().isEmpty())
        rows.append({TableCell{ui->Note->text(), false, true}});
    return rows;
}

void RiskPlannerWindow::copyResults()
{
    // The error box is modal; what it reports on is not finished yet.
    if (QApplication::activeModalWidget())
        return;
    copyTable(table(), QString::fromStdString(m_decimalSeparator));
    m_announcement->say(QStringLiteral("Results copied"));
}

} // namespace qarn
