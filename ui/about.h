#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TAboutBox;
}
namespace qarn
{
class ErrorReporter;
class Shell;
} // namespace qarn

// The About window: the product, its build and maker, the developer's credit,
// and links to the two web sites, the maker's mail and the licence document,
// opened through the shell (a web page or the mail link that cannot be opened
// is reported in the error box). Shown modally from the main window's menu; OK or
// Enter closes it, Esc does nothing. It is centred over its owner the first
// time it shows and comes back where it was left afterwards.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    TAboutBox(qarn::Shell& shell, qarn::ErrorReporter& errors, QWidget* owner = nullptr);
    ~TAboutBox() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal fittingScale() const;
    void createConnections();
    void Label1Click();
    void Label2Click();
    void Image2Click();
    void Label6Click();
    void Label5Click();
    void Label3Click();
    void openLink(const char* target);

    std::unique_ptr<Ui::TAboutBox> ui;
    qarn::Shell& m_shell;
    qarn::ErrorReporter& m_errors;
};
