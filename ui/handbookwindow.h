#pragma once

// The handbook: the manual page's text in a window of its own, read from the
// program's resources, so it opens without a network. Not modal; the main
// window keeps working beside it. Esc or Ctrl+W closes it.

#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui
{
class HandbookWindow;
}

namespace qarn
{

// The sections of the manual page the handbook does without: what a
// terminal user reads in `man` or `--help`.
[[nodiscard]] const QStringList& handbookLeavesOut();

class HandbookWindow final : public QWidget
{
public:
    // A window of its own, over `owner`.
    explicit HandbookWindow(QWidget* owner);
    ~HandbookWindow() override;

private:
    std::unique_ptr<Ui::HandbookWindow> ui;
};

} // namespace qarn
