#pragma once

// What a screen reader hears on a page: each edit box its caption, each
// result label its caption and the value shown ("Reward/Risk Ratio 2.00"),
// the page its tab name, the logo a short description; after a calculation
// the page's "Calculate" button describes all its results, so a reader on
// the focused button can read them without leaving it.

class QString;

namespace qarn
{

class PageCaptions;

void nameControls(const PageCaptions& page);
// Called whenever the page's result labels change.
void nameResults(const PageCaptions& page);

// The text read for one result: its caption, then its value when it has one.
[[nodiscard]] QString spokenResult(const QString& caption, const QString& value);

} // namespace qarn
