#pragma once

#include <QImage>
#include <QList>
#include <QSize>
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

// The printing layer's own words; the error box adds the full stop.
inline constexpr const char* kNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr const char* kPrinterNotValid = "Printer selected is not valid";
inline constexpr const char* kPrintingInProgress = "Printing in progress";

// Prints one picture as one job of one page on the system's default printer,
// with that printer's defaults and no dialog. A failure comes back as its
// message (no full stop); nothing is thrown.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;
    [[nodiscard]] virtual std::optional<QString> printPage(const PageImage& page) = 0;
};

// The printed size of a picture: each side scaled by printer dots per inch
// over screen pixels per inch, rounded to the nearest printer dot.
[[nodiscard]] QSize printedSize(QSize pixels, qreal screenDpiX, qreal screenDpiY, qreal printerDpiX,
                                qreal printerDpiY);

// The default printer of the system's print server (CUPS), reached through Qt
// Print Support. The picture goes at the top-left of the printable area; the
// job has an empty document name and is ended also when a step fails.
class SystemPagePrinter final : public PagePrinter
{
public:
    [[nodiscard]] std::optional<QString> printPage(const PageImage& page) override;
};

// Refuses a second page while the first is still being handed over: handing a
// job to the server may let the window take input, and so another print.
class OneJobAtATime final : public PagePrinter
{
public:
    explicit OneJobAtATime(std::unique_ptr<PagePrinter> inner) : m_inner(std::move(inner)) {}
    [[nodiscard]] std::optional<QString> printPage(const PageImage& page) override;

private:
    std::unique_ptr<PagePrinter> m_inner;
    bool m_handingOver = false;
};

// The printer of the running program: the system's default printer, one job
// at a time.
[[nodiscard]] std::unique_ptr<PagePrinter> makeSystemPrinter();

// Keeps every page it is given and answers with a scripted failure; window
// tests read what would have gone on paper. duringPrint, when set, runs while
// the page is being "handed over".
class RecordingPagePrinter final : public PagePrinter
{
public:
    [[nodiscard]] std::optional<QString> printPage(const PageImage& page) override;

    QList<PageImage> pages;
    std::optional<QString> failure;
    std::function<void()> duringPrint;
};

} // namespace qarn
