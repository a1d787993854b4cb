#pragma once

// The manual page's source, written once in scdoc's markup, as the handbook
// window shows it: the same words as `man qarncalc`, in HTML that a
// QTextBrowser renders without a network. What it reads of the markup:
//   "# TITLE", "## Title"  a section and a subsection heading
//   a blank line           ends a paragraph
//   "- item"               a list item (its next lines indented by blanks)
//   a tab at the start     an indented paragraph (a term's explanation)
//   "```"                  opens and closes a literal block
//   "; text"               a comment, left out
//   *bold*, _italic_, \c   inline; "_" inside a word is a plain character
// The first line (the page's name and section) is left out.

#include <QString>
#include <QStringList>

namespace qarn
{

// `leftOut` names the sections (as their headings are written) that the
// handbook does without, such as the command-line synopsis. The HTML begins
// with a list of links to the sections kept, and "see SECTION" in the text
// becomes a link to it.
[[nodiscard]] QString manualHtml(const QString& source, const QStringList& leftOut);

// A section heading as the handbook shows it: "COPY RESULTS" as "Copy
// Results", "OPTIONS AND EXIT STATUS" as "Options and Exit Status".
[[nodiscard]] QString sectionTitle(const QString& heading);

} // namespace qarn
