#pragma once

// The printing seam. The window hands a picture to a PagePrinter; the one the
// program runs with loads the printing system (libcups) from a module of its
// own the first time it prints, so that starting the program never pays for it:
//   printing.h        the seam, its messages, one job at a time
//   printingmodule.h  finds, checks and loads the module on first use
//   printingsystem.h  inside the module: the page to the default printer, off
//                     the window's thread, within the hand-over's deadlines
//   printserverconnection.h  inside the module: the one connection to the
//                     print server, each failure told in words of its own
//   handoverlimit.h   inside the module: the deadlines, and the cut that
//                     enforces them from outside
//   printerdefaults.h inside the module: the paper and resolution a printer
//                     states as its defaults

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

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

    // Both convert implicitly: a printer takes either.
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

// The printing layer's own words; the error box adds the full stop.
inline constexpr const char* kNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr const char* kPrinterNotValid = "Printer selected is not valid";
inline constexpr const char* kPrintingInProgress = "Printing in progress";
inline constexpr const char* kPrintingUnavailable = "Printing is not available";
inline constexpr const char* kServerNotAnswering = "The print server %1 is not answering";
inline constexpr const char* kServerNotRunning = "The print server %1 is not running";
// What went wrong on the way, each naming the server or printer. %1 the
// server, %2 the step ("creating the job") unless said otherwise.
inline constexpr const char* kServerNoConnection =
    "The print server %1 is not answering: no connection within %2 s";
inline constexpr const char* kServerNoFullAnswer =
    "The print server %1 is not answering: no complete answer within %3 s while %2";
inline constexpr const char* kServerClosed = "The print server %1 closed the connection while %2";
inline constexpr const char* kServerNotIpp =
    "The print server %1 gave an answer that is not IPP while %2";
inline constexpr const char* kServerAnswerTooLarge =
    "The print server %1 gave an answer of over %3 bytes while %2";
inline constexpr const char* kServerHttpRefusal =
    "The print server %1 refused the request while %2: HTTP %3";
inline constexpr const char* kServerRefused =
    "The print server %1 refused the request while %2: %3";
inline constexpr const char* kServerIncompleteAnswer =
    "The print server %1 gave an answer without %3 while %2";
inline constexpr const char* kHandOverTooLong =
    "The print server %1 is not answering: the page was not taken within %2 s";
inline constexpr const char* kServerBusy = "The print server %1 is busy while %2: %3";
inline constexpr const char* kServerNoEncryption =
    "The print server %1 did not complete an encrypted connection: %2";
inline constexpr const char* kServerFailed = "The print server %1 could not be reached: %2";
// %1 "The printer NAME" or "The print server NAME".
inline constexpr const char* kAsksForPassword = "%1 asks for a password";
// %1 the printer, %2 "the job" or "the page", %3 the server's own reason.
inline constexpr const char* kPrinterRefused = "The printer %1 refused %2: %3";
inline constexpr const char* kPrintAbandoned = "The print was abandoned as the program ended";

// Prints one page as one job on the system's default printer, with that
// printer's defaults and no dialog, the page painted for its resolution. A failure comes back as
// its message (no full stop); nothing is thrown.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;
    [[nodiscard]] virtual std::optional<QString> printPage(const PageToPrint& page) = 0;
};

// Refuses a second page while the first is still being handed over: handing a
// job to the server lets the window repaint, and so perhaps print again.
class OneJobAtATime final : public PagePrinter
{
public:
    explicit OneJobAtATime(std::unique_ptr<PagePrinter> inner) : m_inner(std::move(inner)) {}
    [[nodiscard]] std::optional<QString> printPage(const PageToPrint& page) override;

private:
    std::unique_ptr<PagePrinter> m_inner;
    bool m_handingOver = false;
};

// The printer of the running program: the system's default printer, reached
// through the print module beside the program, one job at a time.
[[nodiscard]] std::unique_ptr<PagePrinter> makeSystemPrinter();

} // namespace qarn
