/*
 * Turns the manual page's markup into one HTML document in two passes over its lines. The first
 * collects the headings that are kept, whose positions become the link anchors; the second sorts
 * each line by its first characters and feeds it to a writer that gathers lines into blocks. A
 * block becomes HTML only when it ends, and its text then goes through the inline markup, except
 * for literal text, which is just escaped. A finished paragraph waits one block longer, since what
 * follows decides whether it is a paragraph or a term. Asking the writer for its body flushes
 * whatever is still open, so that comes last.
 */
#include "ui/manualmarkup.h"

namespace qarn
{

namespace
{

constexpr QLatin1StringView literalFence{"```"};
// Words a title keeps in lower case after its first.
const QStringList smallWords{QStringLiteral("and"), QStringLiteral("of"), QStringLiteral("the"),
                             QStringLiteral("to"),  QStringLiteral("at"), QStringLiteral("in")};

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// The number is the section's index among the kept headings. The contents list, the headings and
// the "see" links all build their anchors here, so they must count in the same list.
QString anchorFor(int section)
{
    return QStringLiteral("section%1").arg(section);
}

// One line's inline markup as HTML: bold, italic, escapes, the HTML
// specials, and "see SECTION" as a link to that section.
class InlineMarkup
{
public:
    explicit InlineMarkup(const QStringList& headings) : m_headings(headings) {}

    QString html(const QString& text) const
    {
        QString out;
        bool bold = false;
        bool italic = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // The escaped character skips the markup tests but is still made HTML-safe: "\*" gives
            // a plain asterisk and "\<" gives "&lt;". A backslash that ends the text has nothing
            // to escape and is printed.
            if (c == u'\\' && i + 1 < text.size()) {
                appendEscaped(out, text[++i]);
            } else if (c == u'*') {
                out += bold ? QStringLiteral("</b>") : QStringLiteral("<b>");
                bold = !bold;
            } else if (c == u'_' &&
                       !(i > 0 && i + 1 < text.size() && isWordCharacter(text[i - 1]) &&
                         isWordCharacter(text[i + 1]))) {
                // Reached unless a letter or digit stands on both sides: "exit_status" keeps its
                // underscore, while both marks in "_file_," switch italics.
                out += italic ? QStringLiteral("</i>") : QStringLiteral("<i>");
                italic = !italic;
            } else {
                appendEscaped(out, c);
            }
        }
        // Markup left open at a paragraph's end closes there.
        if (italic)
            out += QStringLiteral("</i>");
        if (bold)
            out += QStringLiteral("</b>");
        // Links go in last, because the loop above would escape their angle brackets.
        return linkedSections(out);
    }

private:
    static void appendEscaped(QString& out, QChar c)
    {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }

    QString linkedSections(QString html) const
    {
        // The match is case-sensitive and runs over joined lines, so a reference broken across two
        // source lines is still found. With COPY RESULTS at index 2, "see COPY RESULTS" becomes
        // "see" and a link to "#section2" reading "Copy Results".
        for (qsizetype i = 0; i < m_headings.size(); ++i) {
            const QString see = QStringLiteral("see ") + m_headings[i];
            html.replace(see, QStringLiteral("see <a href=\"#%1\">%2</a>")
                                  .arg(anchorFor(int(i)), sectionTitle(m_headings[i])));
        }
        return html;
    }

    const QStringList& m_headings;
};

enum class Block { None, Paragraph, Indented, Item, Literal };

// Collects lines into the open block and appends its HTML when the block ends. The list's opening
// tag outlives single items, so blank lines between items leave them in one list.
class HtmlWriter
{
public:
    explicit HtmlWriter(const InlineMarkup& markup) : m_markup(markup) {}

    void line(Block kind, const QString& text)
    {
        // Lines of the same kind run on in one block, but each item line starts an item of its
        // own.
        if (kind != m_block || kind == Block::Item)
            end();
        // The paragraph before a list may still be held; it has to be written before the list
        // opens, or it would land inside it.
        if (kind == Block::Item && !m_inList) {
            emitHeld();
            m_body += QStringLiteral("<ul>\n");
            m_inList = true;
        }
        m_block = kind;
        m_lines << text;
    }
    // A continuation of the open block (a list item's next line).
    void more(const QString& text) { m_lines << text; }
    // Opens a block whose lines come with more().
    void begin(Block kind)
    {
        end();
        m_block = kind;
    }

    void end()
    {
        if (m_block == Block::None)
            return;
        const QString joined = m_lines.join(u' ');
        switch (m_block) {
        case Block::Paragraph:
            // Held back: followed by an indented paragraph, it is a term.
            closeList();
            emitHeld();
            m_held = m_markup.html(joined);
            break;
        case Block::Indented:
            closeList();
            // With a held paragraph "*-h*", the indented "Show help" gives a term and its
            // explanation. A second indented paragraph finds nothing held and gets an explanation
            // without a term.
            if (m_held.isNull()) {
                m_body += QStringLiteral("<dl><dd>") + m_markup.html(joined) +
                          QStringLiteral("</dd></dl>\n");
            } else {
                m_body += QStringLiteral("<dl><dt>") + m_held + QStringLiteral("</dt><dd>") +
                          m_markup.html(joined) + QStringLiteral("</dd></dl>\n");
                m_held = QString();
            }
            break;
        case Block::Item:
            emitHeld();
            m_body += QStringLiteral("<li>") + m_markup.html(joined) + QStringLiteral("</li>\n");
            break;
        case Block::Literal:
            closeList();
            emitHeld();
            // Joined by newlines rather than spaces, and kept away from the inline markup, so line
            // breaks, asterisks and underscores show as written.
            m_body += QStringLiteral("<pre>") + m_lines.join(u'\n').toHtmlEscaped() +
                      QStringLiteral("</pre>\n");
            break;
        case Block::None:
            break;
        }
        m_block = Block::None;
        m_lines.clear();
    }

    void heading(int level, const QString& html, const QString& anchor = {})
    {
        end();
        closeList();
        emitHeld();
        const QString name =
            anchor.isEmpty() ? QString() : QStringLiteral("<a name=\"%1\"></a>").arg(anchor);
        // The level fills both "%1" places first; name and text then go in together, so a percent
        // sign in the heading text is not taken for a place marker.
        m_body += QStringLiteral("<h%1>%2%3</h%1>\n").arg(level).arg(name, html);
    }

    QString body()
    {
        end();
        closeList();
        emitHeld();
        return m_body;
    }

private:
    void closeList()
    {
        if (m_inList && m_block != Block::Item) {
            m_body += QStringLiteral("</ul>\n");
            m_inList = false;
        }
    }

    void emitHeld()
    {
        if (m_held.isNull())
            return;
        m_body += QStringLiteral("<p>") + m_held + QStringLiteral("</p>\n");
        m_held = QString();
    }

    const InlineMarkup& m_markup;
    QString m_body;
    QStringList m_lines;
    QString m_held; // a paragraph that may be a term; null when none
    Block m_block = Block::None;
    bool m_inList = false;
};

// Uses the same test for a kept heading as the main loop in manualHtml, which relies on finding
// each one here.
QStringList sectionHeadings(const QStringList& lines, const QStringList& leftOut)
{
    QStringList headings;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("# ")) && !leftOut.contains(line.mid(2)))
            headings << line.mid(2);
    }
    return headings;
}

} // namespace

QString sectionTitle(const QString& heading)
{
    // Skipping empty parts drops doubled blanks and guarantees that each word has a first
    // character to raise.
    QStringList words = heading.toLower().split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i == 0 || !smallWords.contains(words[i]))
            words[i][0] = words[i][0].toUpper();
    }
    return words.join(u' ');
}

QString manualHtml(const QString& source, const QStringList& leftOut)
{
    QStringList lines = source.split(u'\n');
    if (!lines.isEmpty())
        lines.removeFirst(); // the page's name and section
    const QStringList headings = sectionHeadings(lines, leftOut);
    // The markup keeps a reference to the headings and the writer one to the markup, so they are
    // declared in this order and must outlive the writer.
    const InlineMarkup markup(headings);
    HtmlWriter writer(markup);

    bool skipping = false;
    bool literal = false;
    for (const QString& line : std::as_const(lines)) {
        if (line.startsWith(QStringLiteral("# "))) {
            // Decided anew at each section heading, so a left-out section takes its subsections
            // and literal blocks with it. Text before the first heading is kept.
            skipping = leftOut.contains(line.mid(2));
            if (!skipping) {
                const int section = int(headings.indexOf(line.mid(2)));
                writer.heading(2, sectionTitle(line.mid(2)).toHtmlEscaped(), anchorFor(section));
            }
            continue;
        }
        if (skipping)
            continue;
        // Tested before the literal lines below, or the closing fence would be taken as text.
        if (line.trimmed() == literalFence) {
            literal = !literal;
            if (literal)
                writer.begin(Block::Literal);
            else
                writer.end();
            continue;
        }
        // Inside a literal block, blank lines and lines starting with ";" are content, so this
        // precedes the tests for them. One leading tab is dropped; further indentation stays.
        if (literal) {
            writer.more(line.startsWith(u'\t') ? line.mid(1) : line);
            continue;
        }
        if (line.startsWith(u';'))
            continue;
        if (line.startsWith(QStringLiteral("## "))) {
            // A subsection may carry inline markup and gets no anchor, as the contents list names
            // sections only.
            writer.heading(3, markup.html(line.mid(3)));
        } else if (line.trimmed().isEmpty()) {
            // Must come before the test for two leading blanks, so that a line of nothing but
            // blanks ends the block instead of continuing it.
            writer.end();
        } else if (line.startsWith(QStringLiteral("- "))) {
            writer.line(Block::Item, line.mid(2));
        } else if (line.startsWith(QStringLiteral("  "))) {
            writer.more(line.trimmed());
        } else if (line.startsWith(u'\t')) {
            writer.line(Block::Indented, line.trimmed());
        } else {
            writer.line(Block::Paragraph, line);
        }
    }

    QString contents = QStringLiteral("<p>");
    for (qsizetype i = 0; i < headings.size(); ++i) {
        contents += QStringLiteral("<a href=\"#%1\">%2</a>")
                        .arg(anchorFor(int(i)), sectionTitle(headings[i]).toHtmlEscaped());
        if (i + 1 < headings.size())
            contents += QStringLiteral(" &middot; ");
    }
    contents += QStringLiteral("</p>\n");
    return QStringLiteral("<html><body>\n") + contents + writer.body() +
           QStringLiteral("</body></html>\n");
}

} // namespace qarn
