#pragma once

// What a screen reader hears on a page: each edit box its caption, each
// result label its caption and the value shown ("Reward/Risk Ratio 2.00"),
// the page its tab name, the logo a short description; after a calculation
// the page's "Calculate" button describes all its results, so a reader on
// the focused button can read them without leaving it, or, after a failed
// one, that they are not current. A field entered in thousands says so in
// its description.

#include <QtGlobal>

#include <optional>

class QString;
class QWidget;

namespace qarn
{

class PageCaptions;

void nameControls(const PageCaptions& page);
// Called whenever the page's result labels change; `failedAfter`, after a
// failed calculation, counts the results it showed before failing.
void nameResults(const PageCaptions& page, std::optional<qsizetype> failedAfter = {});

// The text read for one result: its caption, then its value when it has one.
[[nodiscard]] QString spokenResult(const QString& caption, const QString& value);

} // namespace qarn
