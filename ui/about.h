#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TAboutBox;
}
namespace qarn
{
class Shell;
}

// The About window: the product, its build and maker, the developer's credit,
// and links to the two web sites, the maker's mail and the licence document,
// opened through the shell. Shown modally from the main window's menu; OK or
// Enter closes it, Esc does nothing. It is centred over its owner the first
// time it shows and comes back where it was left afterwards.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(qarn::Shell& shell, QWidget* owner = nullptr);
    ~TAboutBox() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createConnections();
    void Label1Click();
    void Label2Click();
    void Image2Click();
    void Label6Click();
    void Label5Click();
    void Label3Click();

    std::unique_ptr<Ui::TAboutBox> ui;
    qarn::Shell& m_shell;
};
