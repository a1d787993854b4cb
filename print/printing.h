#pragma once

// The printing seam. The window hands a picture to a PagePrinter; the one the
// program runs with loads the printing system (libcups) from a module of its
// own the first time it prints, so that starting the program never pays for it:
//   printing.h        the seam, one job at a time
//   printfailure.h    why a print failed, and its words
//   printingmodule.h  finds, checks and loads the module on first use
//   printingsystem.h  inside the module: the page to the chosen printer, off
//                     the window's thread, within the hand-over's deadlines
//   printserverconnection.h  inside the module: the one connection to the
//                     print server, each failure told in words of its own
//   handoverlimit.h   inside the module: the deadlines, and the cut that
//                     enforces them from outside
//   printerdefaults.h inside the module: the paper, orientation and
//                     resolution a printer states as its defaults, and
//                     the options that change them
//   printdestination.h inside the module: the printer and its options,
//                     chosen as lp chooses them

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "print/printfailure.h"

namespace qarn
{

// What goes on paper: a picture of a window as painted, with the logical
// resolution of the screen it was painted for, so that it prints at the size
// it has on that screen.
struct PageImage {
    QImage image;
    qreal logicalDpiX = 96;
    qreal logicalDpiY = 96;
};

// The page as it is handed to a printer: painted only once the printer is
// known, for its resolution, so that pictures are drawn as finely as the
// printer prints them. Either way it keeps its size on paper.
class PageToPrint
{
public:
    // Paints the page for a printer of `printerDpi` dots per inch across; it
    // runs on the thread that called printPage.
    using Painter = std::function<PageImage(qreal printerDpi)>;

    // Either a painter or a painted page can be passed where a PageToPrint
    // is asked for: neither constructor is explicit.
    // NOLINTNEXTLINE(google-explicit-constructor)
    PageToPrint(Painter painter) : m_painter(std::move(painter)) {}
    // A page painted already, the same whatever the printer.
    // NOLINTNEXTLINE(google-explicit-constructor)
    PageToPrint(PageImage painted)
        : m_painter([painted = std::move(painted)](qreal) { return painted; })
    {
    }

    [[nodiscard]] PageImage paintFor(qreal printerDpi) const { return m_painter(printerDpi); }

private:
    Painter m_painter;
};

// Prints one page as one job on the system's default printer, with that
// printer's defaults and no dialog, the page painted for its resolution. A failure comes back as
// a value (printFailureMessage words it); nothing is thrown.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;
    [[nodiscard]] virtual std::optional<PrintFailure> printPage(const PageToPrint& page) = 0;
};

// Refuses a second page while the first is still being handed over: handing a
// job to the server lets the window repaint, and so perhaps print again.
class OneJobAtATime final : public PagePrinter
{
public:
    explicit OneJobAtATime(std::unique_ptr<PagePrinter> inner) : m_inner(std::move(inner)) {}
    [[nodiscard]] std::optional<PrintFailure> printPage(const PageToPrint& page) override;

private:
    std::unique_ptr<PagePrinter> m_inner;
    bool m_handingOver = false;
};

// The printer of the running program: the system's default printer, reached
// through the print module beside the program, one job at a time.
[[nodiscard]] std::unique_ptr<PagePrinter> makeSystemPrinter();

} // namespace qarn
