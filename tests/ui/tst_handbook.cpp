#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <memory>

#include "calc/pages.h"
#include "calc/riskplanner.h"
#include "tests/support/windowfixture.h"
#include "ui/manualmarkup.h"

// The handbook: Help, Handbook opens the manual page's text in a window of
// its own, without a network, and it explains every page and every field
// and result the page table has.
class TestHandbook : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOfflineOnce();
    void closesByKey_data();
    void closesByKey();
    void explainsEveryCaptionOfThePage_data();
    void explainsEveryCaptionOfThePage();
    void explainsOnlyCaptionsThePagesHave();
    void explainsEveryPlannerCaption();
    void explainsEveryMenuShortcut();
    void readsTheManualMarkup_data();
    void readsTheManualMarkup();
    void titlesSections_data();
    void titlesSections();

private:
    QWidget* openHandbook() const;
    const QTextDocument* openHandbookText() const;

    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A section of the document: the blocks after a heading, up to the next of
// its level or above.
struct Section {
    QString heading;
    QList<QTextBlock> blocks;
};

QList<Section> sectionsIn(const QList<QTextBlock>& blocks, int level)
{
    QList<Section> found;
    bool open = false; // a heading above the level ends the section before it
    for (const QTextBlock& block : blocks) {
        const int heading = block.blockFormat().headingLevel();
        if (heading == level)
            found.append({block.text(), {}});
        if (heading != 0 && heading <= level)
            open = heading == level;
        else if (open)
            found.last().blocks.append(block);
    }
    return found;
}

// The document's section titled `title`, its subsections' blocks included.
Section section(const QTextDocument& document, const QString& title)
{
    QList<QTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(block);
    for (const Section& found : sectionsIn(blocks, 2)) {
        if (found.heading == title)
            return found;
    }
    return {};
}

// The subsections of the section on the pages, one for a page or a few.
QList<Section> pageSections(const QTextDocument& document)
{
    return sectionsIn(section(document, QStringLiteral("Pages")).blocks, 3);
}

// The terms of one line of a section: its bold words ("Equity", or "High
// Since Entry, Low Since Entry") when the line is bold but for commas.
QStringList termsIn(const QTextBlock& block)
{
    QStringList bold;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().fontWeight() >= QFont::Bold)
            bold << fragment.text();
        else if (fragment.text().trimmed() != QStringLiteral(","))
            return {};
    }
    return bold;
}

// The terms a section explains.
QStringList termsOf(const Section& section)
{
    QStringList terms;
    for (const QTextBlock& block : section.blocks)
        terms << termsIn(block);
    return terms;
}

// The explanation of `term` in a section: the line after the term's.
QString explanationOf(const Section& section, const QString& term)
{
    for (qsizetype i = 0; i + 1 < section.blocks.size(); ++i) {
        if (termsIn(section.blocks[i]).contains(term))
            return section.blocks[i + 1].text();
    }
    return {};
}

// Every caption a page shows beside a field or a result: the table's, with
// a grid's row captions and column headings.
QStringList captionsOf(const qarn::PageInfo& info)
{
    QStringList captions;
    for (std::string_view caption : info.fieldCaptions)
        captions << fromView(caption);
    for (std::string_view caption : info.otherCaptions)
        captions << fromView(caption);
    for (std::string_view caption : info.labelCaptions)
        captions << fromView(caption);
    if (info.grid) {
        for (std::string_view approach : info.grid->approaches)
            captions << fromView(approach);
        for (std::size_t column = 0; column < qarn::gridColumns; ++column) {
            std::string heading;
            qarn::appendGridColumnHeading(heading, *info.grid, column);
            captions << QString::fromStdString(heading);
        }
    }
    return captions;
}

// The Risk Planner's field and result captions, a target row's as "Target
// N Price" for all four rows.
QStringList plannerCaptions()
{
    QStringList captions;
    auto add = [&captions](std::string_view caption) {
        QString text = fromView(caption);
        for (int row = 0; row < qarn::plannerTargetRows; ++row) {
            const QString rowCaption = fromView(qarn::targetRowCaption(row)) + u' ';
            if (text.startsWith(rowCaption))
                text = QStringLiteral("Target N ") + text.mid(rowCaption.size());
        }
        if (!captions.contains(text))
            captions << text;
    };
    for (const qarn::PlannerFieldInfo& field : qarn::plannerFields())
        add(field.caption);
    for (const qarn::PlannerFigureInfo& figure : qarn::plannerFigures())
        add(figure.caption);
    return captions;
}

// A menu's or an item's text as the user reads it: "&Print" is "Print".
QString withoutMnemonic(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\u0001"))
        .remove(u'&')
        .replace(u'\u0001', u'&');
}

bool namesPage(const QString& heading, const QString& tab)
{
    // "PTU-L, PTU-S, PTD-L, PTD-S: Price Targets" names PTU-L, not PTU.
    const QString names = heading.section(u':', 0, 0);
    return names.split(QStringLiteral(", ")).contains(tab);
}

} // namespace

void TestHandbook::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
}

void TestHandbook::cleanup()
{
    m_fixture.reset();
}

QWidget* TestHandbook::openHandbook() const
{
    m_fixture->find<QAction>(QStringLiteral("Handbook1"))->trigger();
    auto* handbook = m_fixture->window.findChild<QWidget*>(QStringLiteral("HandbookWindow"));
    return handbook && handbook->isVisible() ? handbook : nullptr;
}

// The text of the handbook Help, Handbook opens, or null.
const QTextDocument* TestHandbook::openHandbookText() const
{
    QWidget* handbook = openHandbook();
    auto* text =
        handbook ? handbook->findChild<QTextBrowser*>(QStringLiteral("HandbookText")) : nullptr;
    return text ? text->document() : nullptr;
}

void TestHandbook::opensOfflineOnce()
{
    QWidget* handbook = openHandbook();
    QVERIFY2(handbook, "Help, Handbook shows no handbook window");
    QCOMPARE(handbook->windowTitle(), QStringLiteral("Qarn Calc Handbook"));
    QVERIFY(handbook->isWindow());
    QVERIFY(!handbook->isModal());
    // Its text is the program's own: nothing is asked of the shell.
    auto* text = handbook->findChild<QTextBrowser*>(QStringLiteral("HandbookText"));
    QVERIFY(text);
    QVERIFY2(text->toPlainText().contains(QStringLiteral("Remember Entries")),
             qPrintable(text->toPlainText().left(200)));
    QVERIFY(!text->openExternalLinks());
    QVERIFY(m_fixture->shell.opened.isEmpty());
    QVERIFY(m_fixture->errors.messages.isEmpty());
    // A second asking shows the same window, not another.
    QCOMPARE(openHandbook(), handbook);
    QCOMPARE(m_fixture->window.findChildren<QWidget*>(QStringLiteral("HandbookWindow")).size(), 1);
}

void TestHandbook::closesByKey_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
}

void TestHandbook::closesByKey()
{
    QFETCH(QKeySequence, keys);
    QWidget* handbook = openHandbook();
    QVERIFY(handbook);
    QTRY_COMPARE(QApplication::activeWindow(), handbook);
    // The reader's keys go where the focus is: the text.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->window() == handbook,
             focus ? focus->metaObject()->className() : "none");
    QTest::keySequence(focus, keys);
    QVERIFY(!handbook->isVisible());
    QVERIFY(m_fixture->window.isVisible());
}

void TestHandbook::explainsEveryCaptionOfThePage_data()
{
    QTest::addColumn<int>("page");
    for (const qarn::PageInfo& info : qarn::allPages())
        QTest::newRow(std::string(info.tabCaption).c_str()) << int(info.page);
}

void TestHandbook::explainsEveryCaptionOfThePage()
{
    QFETCH(int, page);
    const qarn::PageInfo& info = qarn::pageInfo(qarn::Page(page));
    const QString tab = fromView(info.tabCaption);
    const QTextDocument* document = openHandbookText();
    QVERIFY2(document, "Help, Handbook shows no handbook text");

    QList<Section> naming;
    for (const Section& found : pageSections(*document)) {
        if (namesPage(found.heading, tab))
            naming << found;
    }
    QVERIFY2(naming.size() == 1,
             qPrintable(
                 QStringLiteral("%1 subsection(s) name the page %2").arg(naming.size()).arg(tab)));
    // The page's title, as the page shows it, in the heading or the text.
    QString text = naming.first().heading;
    for (const QTextBlock& block : naming.first().blocks)
        text += u'\n' + block.text();
    QVERIFY2(text.contains(fromView(info.title)),
             qPrintable(QStringLiteral("the title \"%1\" is not under \"%2\"")
                            .arg(fromView(info.title), naming.first().heading)));
    const QStringList terms = termsOf(naming.first());
    for (const QString& caption : captionsOf(info)) {
        QVERIFY2(terms.contains(caption),
                 qPrintable(QStringLiteral("\"%1\" on %2 is not explained under \"%3\" (terms: %4)")
                                .arg(caption, tab, naming.first().heading,
                                     terms.join(QStringLiteral("; ")))));
    }
    // A field counted in a unit says so ("in thousands" on Size).
    const auto notes = {std::pair(info.fieldCaptions, info.fieldNotes),
                        std::pair(info.otherCaptions, info.otherNotes)};
    for (const auto& [captions, fieldNotes] : notes) {
        for (std::size_t i = 0; i < fieldNotes.size(); ++i) {
            const QString unit = fromView(fieldNotes[i].unit);
            const QString caption = fromView(captions[i]);
            const QString explanation = explanationOf(naming.first(), caption);
            QVERIFY2(explanation.contains(unit),
                     qPrintable(QStringLiteral("%1's explanation does not say \"%2\": %3")
                                    .arg(caption, unit, explanation)));
        }
    }
}

void TestHandbook::explainsOnlyCaptionsThePagesHave()
{
    // A caption renamed in the table leaves no explanation of its old name.
    const QTextDocument* document = openHandbookText();
    QVERIFY2(document, "Help, Handbook shows no handbook text");
    const QList<Section> sections = pageSections(*document);
    QVERIFY(!sections.isEmpty());
    for (const Section& found : sections) {
        QStringList captions;
        for (const qarn::PageInfo& info : qarn::allPages()) {
            if (namesPage(found.heading, fromView(info.tabCaption)))
                captions << captionsOf(info);
        }
        for (const QString& term : termsOf(found)) {
            QVERIFY2(captions.contains(term),
                     qPrintable(QStringLiteral("\"%1\" under \"%2\" is no caption of its pages")
                                    .arg(term, found.heading)));
        }
    }
}

void TestHandbook::explainsEveryPlannerCaption()
{
    // Each field and result of the planner's table is a term of its section,
    // and each term there is one of them.
    const QTextDocument* document = openHandbookText();
    QVERIFY2(document, "Help, Handbook shows no handbook text");
    const Section planner = section(*document, QStringLiteral("Risk Planner"));
    QVERIFY2(!planner.blocks.isEmpty(), "the handbook has no section \"Risk Planner\"");
    const QStringList terms = termsOf(planner);
    const QStringList captions = plannerCaptions();
    for (const QString& caption : captions) {
        QVERIFY2(terms.contains(caption),
                 qPrintable(QStringLiteral("the planner's \"%1\" is not explained (terms: %2)")
                                .arg(caption, terms.join(QStringLiteral("; ")))));
    }
    for (const QString& term : terms) {
        QVERIFY2(captions.contains(term),
                 qPrintable(QStringLiteral("\"%1\" is no caption of the planner").arg(term)));
    }
}

void TestHandbook::explainsEveryMenuShortcut()
{
    // Each menu command the window has with a shortcut is a key under Keys,
    // "Ctrl+P" above "File, Print.", so no command's key goes unexplained.
    const QTextDocument* document = openHandbookText();
    QVERIFY2(document, "Help, Handbook shows no handbook text");
    const Section keys = section(*document, QStringLiteral("Keys"));
    QVERIFY2(!keys.blocks.isEmpty(), "the handbook has no section \"Keys\"");
    QList<std::pair<QString, QAction*>> commands; // the menu's words before the item, the item
    for (QAction* item : m_fixture->find<QMenuBar>(QStringLiteral("MainMenu1"))->actions()) {
        if (!item->menu()) {
            commands.append({QString(), item});
            continue;
        }
        const QString path = withoutMnemonic(item->menu()->title()) + QStringLiteral(", ");
        for (QAction* command : item->menu()->actions())
            commands.append({path, command});
    }
    int withShortcut = 0;
    for (const auto& [path, command] : commands) {
        if (command->shortcut().isEmpty())
            continue;
        ++withShortcut;
        const QString key = command->shortcut().toString(QKeySequence::PortableText);
        const QString explanation = path + withoutMnemonic(command->text());
        bool found = false;
        for (qsizetype i = 0; i + 1 < keys.blocks.size() && !found; ++i)
            found = keys.blocks[i].text() == key && keys.blocks[i + 1].text() == explanation + u'.';
        QVERIFY2(found, qPrintable(QStringLiteral("Keys has no \"%1\" above \"%2\" (%3)")
                                       .arg(key, explanation, command->objectName())));
    }
    QVERIFY2(withShortcut > 0, "no menu command has a shortcut");
}

void TestHandbook::readsTheManualMarkup_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("leavesOut");

    const QString page = QStringLiteral("qarncalc(1)\n\n# KEYS\n\n");
    QTest::newRow("bold, italic, a word's underscore")
        << page + "*Mode*, _entries.ini_ in $XDG_CONFIG_HOME\n"
        << "<p><b>Mode</b>, <i>entries.ini</i> in $XDG_CONFIG_HOME</p>"
        << "qarncalc(1)";
    QTest::newRow("lines of a paragraph joined") << page + "one\ntwo\n\nthree\n"
                                                 << "<p>one two</p>\n<p>three</p>"
                                                 << "";
    QTest::newRow("a term and its explanation")
        << page + "*Ctrl+G*\n\tInto the grid,\n\tthe arrows walk.\n"
        << "<dl><dt><b>Ctrl+G</b></dt><dd>Into the grid, the arrows walk.</dd></dl>"
        << "<p><b>";
    QTest::newRow("a list, an item over two lines")
        << page + "- one\n  more\n- two\n\nafter\n"
        << "<ul>\n<li>one more</li>\n<li>two</li>\n</ul>\n<p>after</p>"
        << "";
    QTest::newRow("a literal block, escaped")
        << page + "```\n$ qarncalc-cli plan <a> & *b*\n```\n"
        << "<pre>$ qarncalc-cli plan &lt;a&gt; &amp; *b*</pre>"
        << "<b>";
    QTest::newRow("an escape and the HTML specials") << page + "\\*/apps/ 1 < 2 & 3\n"
                                                     << "<p>*/apps/ 1 &lt; 2 &amp; 3</p>"
                                                     << "";
    QTest::newRow("a comment") << page + "; for the writer\nfor the reader\n"
                               << "<p>for the reader</p>"
                               << "writer";
    QTest::newRow("a section left out")
        << "qarncalc(1)\n\n# SYNOPSIS\n\n*qarncalc* [options]\n\n# KEYS\n\nF1\n"
        << "<h2><a name=\"section0\"></a>Keys</h2>"
        << "options";
    QTest::newRow("see SECTION, a link") << page + "printed (see KEYS)\n"
                                         << "printed (see <a href=\"#section0\">Keys</a>)"
                                         << "";
    QTest::newRow("contents") << page + "# SCREEN READERS\n\ntext\n"
                              << "<a href=\"#section1\">Screen Readers</a>"
                              << "";
    QTest::newRow("a subsection") << page + "## Size: Position Size\n"
                                  << "<h3>Size: Position Size</h3>"
                                  << "";
}

void TestHandbook::readsTheManualMarkup()
{
    QFETCH(QString, source);
    QFETCH(QString, shows);
    QFETCH(QString, leavesOut);
    const QString html = qarn::manualHtml(source, {QStringLiteral("SYNOPSIS")});
    QVERIFY2(html.contains(shows), qPrintable(html));
    if (!leavesOut.isEmpty())
        QVERIFY2(!html.contains(leavesOut), qPrintable(html));
}

void TestHandbook::titlesSections_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("title");
    QTest::newRow("two words") << "COPY RESULTS"
                               << "Copy Results";
    QTest::newRow("small words") << "OPTIONS AND EXIT STATUS"
                                 << "Options and Exit Status";
    QTest::newRow("one word") << "KEYS"
                              << "Keys";
}

void TestHandbook::titlesSections()
{
    QFETCH(QString, heading);
    QFETCH(QString, title);
    QCOMPARE(qarn::sectionTitle(heading), title);
}

QTEST_MAIN(TestHandbook)
#include "tst_handbook.moc"
