#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/startup.h"
#include "calc/pages.h"
#include "tests/support/hostileentries.h"
#include "tests/support/recordingreporter.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedticks.h"
#include "tests/support/watchdog.h"
#include "ui/form.h"
#include "ui/platform/stayontop.h"
#include "ui/platform/ticks.h"
#include "ui/remember/entriesfile.h"

// The file system calls a save makes, in order, as "fsync INODE" and
// "rename INODE TO": whether the data and the rename reach the disk before
// the save reports success is what decides what a crash leaves.
namespace
{
// Guards syncLog, because simultaneousSavesLoseNothing saves from two threads at once.
std::mutex syncLogMutex;
QStringList syncLog;

void logCall(const QString& line)
{
    const std::lock_guard lock(syncLogMutex);
    syncLog << line;
}

// A disk that says a write succeeded but keeps only half of it: the next
// regular file synced is cut short just before its data reach the disk.
std::atomic<bool> cutNextSyncedFile = false;
} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat info = {};
    if (::fstat(fd, &info) == 0) {
        logCall(QStringLiteral("fsync %1").arg(info.st_ino));
        if (S_ISREG(info.st_mode) && cutNextSyncedFile.exchange(false) &&
            ::ftruncate(fd, info.st_size / 2) != 0)
            qFatal("cannot cut the file short");
    }
    return real(fd);
}

// Logs the inode being renamed and its new name. A correct save leaves "fsync 812" and later
// "rename 812 /.../entries.ini" in the log, which savedFileSurvivesACrash pairs up by the number.
extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto real =
        reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    // The inode has to be read before the real call, since afterwards nothing is left under the
    // old name.
    struct stat info = {};
    if (::stat(from, &info) == 0)
        logCall(QStringLiteral("rename %1 %2").arg(info.st_ino).arg(QFile::decodeName(to)));
    return real(from, to);
}

namespace
{

// One run of the program up to its event loop, as main() makes it, with the
// configuration folder pointed at the test's own.
class Run
{
public:
    // defaultPlace() is evaluated here, so the environment at this moment decides the folder.
    // Changing XDG_CONFIG_HOME later affects the next Run, not this one.
    Run() : m_startup({m_errors, m_shell, m_ticks, {}, qarn::EntriesFile::defaultPlace()}) {}
    // Closing the window is what saves, so the end of a Run's scope is the moment a copy of the
    // program writes its changes.
    ~Run() { window().close(); }

    TQarnCalcMain& window() const { return m_startup.mainWindow(); }
    QAction* item() const { return child<QAction>("RememberEntries1"); }
    QTabWidget* pages() const { return child<QTabWidget>("PageControl1"); }
    template <typename T> T* child(const QString& name) const
    {
        // QVERIFY returns without a value and so cannot be used in a function with a result. A
        // missing control therefore ends the whole test program through qFatal.
        T* found = window().findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QStringList errors() const { return m_errors.messages; }

private:
    qarn::RecordingReporter m_errors;
    qarn::RecordingShell m_shell;
    qarn::ScriptedTicks m_ticks{0, 1000}; // the pause passes in three sleeps
    // Declared last, so that it is built after the reporter, shell and ticks it is handed, and
    // destroyed before them.
    qarn::Startup m_startup;
};

// Everything the feature keeps, as "name=text" lines, and the page shown.
struct Entries {
    // The edit boxes sorted by object name, followed by the result labels in page order. The
    // comparison depends on the order, so both sides have to come from entriesOf() or be derived
    // from its result.
    QStringList texts;
    int page = -1;
    bool operator==(const Entries&) const = default;
};

// Shown by QCOMPARE on a mismatch, long texts cut short.
char* toString(const Entries& entries)
{
    // QCOMPARE finds this function because it shares a namespace with Entries. The 1000-digit text
    // from awkwardTexts is shown as its first 40 characters and three dots.
    QStringList lines;
    for (const QString& text : entries.texts)
        lines << (text.size() > 40 ? text.left(40) + "..." : text);
    lines << QStringLiteral("page=%1").arg(entries.page);
    // Qt Test frees the returned text with delete[], which is what qstrdup's allocation calls for.
    return qstrdup(lines.join(u' ').toUtf8().constData());
}

// Gathers the label names page by page from the program's own page table, so a label added there
// is covered by the comparisons without a change here.
QStringList resultNames()
{
    QStringList names;
    for (const qarn::PageInfo& info : qarn::allPages()) {
        for (const std::string_view name : info.labels)
            names << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return names;
}

// Takes a snapshot of what the window shows. It has to be taken before the Run closes, as it reads
// the live controls.
Entries entriesOf(const Run& run)
{
    Entries entries;
    QList<QLineEdit*> edits = run.pages()->findChildren<QLineEdit*>();
    // findChildren returns the boxes in the order of the object tree. Sorting by name gives two
    // snapshots the same order whatever the tree looks like.
    std::sort(edits.begin(), edits.end(),
              [](auto* a, auto* b) { return a->objectName() < b->objectName(); });
    for (const QLineEdit* edit : edits)
        entries.texts << edit->objectName() + "=" + edit->text();
    for (const QString& name : resultNames())
        entries.texts << name + "=" + run.child<QLabel>(name)->text();
    entries.page = run.pages()->currentIndex();
    return entries;
}

// Texts the INI format has to escape or quote, and a long one.
const QStringList awkwardTexts{"1,5",
                               "\"Q\"",
                               "@X",
                               "A=B;C#D",
                               "\\N\\T",
                               "  7 ",
                               "ÄÖ€ 株",
                               "",
                               "[G]",
                               "%U",
                               "X\tY",
                               "'",
                               "0",
                               "-1E+9",
                               ",",
                               "@@",
                               "Ω",
                               QString(1000, QLatin1Char('9')),
                               QString(QChar(0xFEFF)) + "7",
                               QString(QChar(0xFEFF))};

// Read from the environment on each call, so the result changes after startAsNewProcess().
QString configDir()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

// After startAsNewProcess() this gives a new name for the same file, such as
// /tmp/t/start1/qarncalc/entries.ini. A path kept from before still leads to it, through the older
// name.
QString entriesPath()
{
    return configDir() + "/qarncalc/entries.ini";
}

// Makes the parent folders and replaces the whole content. A failed check in here marks the test
// as failed but returns only from this helper, so the caller carries on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A real next start is a new process that knows the folder only by its
// path: each start here reaches the configuration folder by a new name, so
// nothing found under an earlier name can be carried over.
void startAsNewProcess()
{
    // Counts over the whole test program, so a link name is not used twice within one folder.
    static int starts = 0;
    // Resolving the earlier link first puts each new link directly in the real folder: the second
    // start gets real/start2, not real/start1/start2.
    const QString real = QFileInfo(configDir()).canonicalFilePath();
    const QString again = QStringLiteral("%1/start%2").arg(real).arg(++starts);
    QVERIFY(QFile::link(real, again));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(again));
}

// A file that cannot be opened gives the same empty result as an empty one, so a test that depends
// on the content has to check that it is not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What happens in a folder, as the kernel reports it: reads included.
class FolderWatch
{
public:
    // IN_NONBLOCK lets events() stop once the queue is empty instead of waiting for more. A watch
    // covers a folder and its direct entries but not its subfolders, so each level has to be
    // listed.
    explicit FolderWatch(const QStringList& folders) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        for (const QString& folder : folders)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_ALL_EVENTS);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Reading takes the events out of the queue, although the method is const: a second call
    // returns just what happened since the first. Each event becomes its name and mask, such as
    // "entries.ini.lock 0x100" for a file created.
    QStringList events() const
    {
        QStringList seen;
        // The buffer is read as inotify_event structures, so it needs their alignment.
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        // On an empty queue read() fails with -1, which ends the loop.
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event on the watched folder itself carries no name and has a length of 0.
                seen << QStringLiteral("%1 0x%2")
                            .arg(event->len ? QString::fromLocal8Bit(event->name) : "(folder)")
                            .arg(event->mask, 0, 16);
                // Events vary in size: a fixed header, then `len` bytes of name with its padding.
                // One read can return several in a row.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int m_fd;
};

// The pages whose number fields fillAllPages changes after calculating.
bool changedAfterCalculating(int page)
{
    return page % 2 == 1;
}

// Fills every page through its fields and "Calculate" button, so the results
// are real, then puts an awkward text in every edit box no calculation reads
// and, on every other page, in the number fields too. Returns the entries as
// they are kept: the pages changed after calculating without their results,
// which no longer belong to the fields beside them.
Entries fillAllPages(Run& run)
{
    const Entries design = entriesOf(run);
    QSet<QString> calculatedFields;
    for (const qarn::PageInfo& info : qarn::allPages()) {
        const int page = int(info.page);
        run.pages()->setCurrentIndex(page);
        for (std::size_t i = 0; i < info.fields.size(); ++i) {
            const QString name = QString::fromUtf8(info.fields[i].data(), info.fields[i].size());
            run.child<QLineEdit>(name)->setText(QString::number(100 - 7 * int(i)));
            if (!changedAfterCalculating(page))
                calculatedFields << name;
        }
        run.child<QPushButton>(QString::fromUtf8(info.button.data(), info.button.size()))->click();
    }
    int i = 0;
    for (QLineEdit* edit : run.pages()->findChildren<QLineEdit*>()) {
        if (!calculatedFields.contains(edit->objectName()))
            edit->setText(awkwardTexts[i++ % awkwardTexts.size()]);
    }
    Entries kept = entriesOf(run);
    QSet<QString> changedResults;
    for (const qarn::PageInfo& info : qarn::allPages()) {
        if (changedAfterCalculating(int(info.page)))
            for (const std::string_view name : info.labels)
                changedResults << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    for (qsizetype k = 0; k < kept.texts.size(); ++k) {
        if (changedResults.contains(kept.texts[k].section(u'=', 0, 0)))
            kept.texts[k] = design.texts[k];
    }
    return kept;
}

} // namespace

class TestRememberedEntries : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, and cleanup() after it, so no row sees files left
    // by another.
    void init();
    void cleanup();

    void offByDefaultAtTheEndOfModeMenu();
    void roundTripOverAllPages_data();
    void roundTripOverAllPages();
    void uncheckingDeletes();
    void restoredResultsAreReadOut();
    void badFilesStartWithDesignValues_data();
    void badFilesStartWithDesignValues();
    void unwritableFolderLosesOnlyTheSaving_data();
    void unwritableFolderLosesOnlyTheSaving();
    void fullDiskKeepsThePreviousFile();
    void nothingTouchedWhileUnchecked();
    void hostileFilesStartWithDesignValues_data();
    void hostileFilesStartWithDesignValues();
    void uncheckingKeepsOtherFiles();
    void twoCopiesKeepEachOthersChanges();
    void uncheckingHoldsAgainstAnotherCopy();
    void leftoversOfAnUnfinishedSaveGo();
    void configurationFolder_data();
    void configurationFolder();
    void noConfigurationFolderDisablesTheItem();
    void readOnlyFileSystemIsSaid_data();
    void readOnlyFileSystemIsSaid();
    void pageIsKeptWholeBetweenCopies_data();
    void pageIsKeptWholeBetweenCopies();
    void closingWritesOnlyWhatThisCopyChanged_data();
    void closingWritesOnlyWhatThisCopyChanged();
    void emptyFieldsComeBackEmpty();
    void notARegularFileIsRefusedAtOnce_data();
    void notARegularFileIsRefusedAtOnce();
    void leftoversGoWithoutAFile();
    void overlongFieldIsSaid_data();
    void overlongFieldIsSaid();
    void simultaneousSavesLoseNothing();
    void closingWaitsForTheLockBeforeLooking();
    void uncheckingAfterAnotherCopyLeavesNothing();
    void savedFileSurvivesACrash();
    void restoredPageTakesTypingInItsFirstField_data();
    void restoredPageTakesTypingInItsFirstField();
    void failuresAreNamed_data();
    void failuresAreNamed();
    void shortWriteKeepsThePreviousFile();
    void lockIsDeletedBeforeItIsLetGo();
    void pageWithEveryFieldEmptiedComesBackEmpty_data();
    void pageWithEveryFieldEmptiedComesBackEmpty();
    void resultsLeaveOnlyWithTheirEntries_data();
    void resultsLeaveOnlyWithTheirEntries();

private:
    // The configuration folder of the current row. It is deleted with everything in it when the
    // pointer is reset.
    std::unique_ptr<QTemporaryDir> m_config;
    // What the window shows when there is no file: the expected result wherever nothing may be
    // restored.
    Entries m_design;
};

void TestRememberedEntries::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    // Has to be set before the Run below, which takes its folder from the environment when it is
    // built.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    const Run run;
    // The item is unchecked in this first run, so reading the design values leaves no entries file
    // behind.
    m_design = entriesOf(run);
}

void TestRememberedEntries::cleanup()
{
    // A read-only folder left by a failed row must not keep the directory.
    QFile::setPermissions(configDir() + "/qarncalc",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Comes after the permissions are put back, because the folder's contents cannot be deleted
    // while it is read-only.
    m_config.reset();
}

void TestRememberedEntries::offByDefaultAtTheEndOfModeMenu()
{
    const Run run;
    const QList<QAction*> mode = run.child<QMenu>("Mode1")->actions();
    QCOMPARE(mode.size(), 2);
    QCOMPARE(mode.first()->objectName(), "StayOnTop1");
    // Compares pointers: the last entry of the menu and the action found by name have to be the
    // same object.
    QCOMPARE(mode.last(), run.item());
    QCOMPARE(run.item()->text(), "&Remember Entries");
    QVERIFY(run.item()->isCheckable());
    QVERIFY(!run.item()->isChecked());
    QCOMPARE(run.pages()->currentIndex(), 0);
}

void TestRememberedEntries::roundTripOverAllPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("firstTabStop");

    // One control name for each page, in page order. The loop below indexes the list by page
    // number, so a new page needs a name here too.
    const QStringList firstTabStops{"PlanA",    "SizeA",     "PTULongB", "PTUShortB",
                                    "PTDLongB", "PTDShortB", "StopHSE",  "StopSLSE"};
    for (int page = 0; page < qarn::pageCount; ++page)
        QTest::addRow("page %d", page) << page << firstTabStops[page];
}

void TestRememberedEntries::roundTripOverAllPages()
{
    QFETCH(int, page);
    QFETCH(QString, firstTabStop);

    Entries saved;
    {
        Run run;
        run.item()->trigger();
        saved = fillAllPages(run);
        run.pages()->setCurrentIndex(page);
        saved.page = page;
    }
    QVERIFY(QFileInfo(entriesPath()).isFile());
    startAsNewProcess();
    // Every page left as calculated really was: results are kept, not just
    // blanks.
    for (const qarn::PageInfo& info : qarn::allPages()) {
        const QString first = QString::fromUtf8(info.labels[0].data()) + "=";
        const bool blank = saved.texts.filter(QRegularExpression("^" + first + " *$")).size() == 1;
        QCOMPARE(blank, changedAfterCalculating(int(info.page)));
    }

    Run next;
    // Back before the window first shows, with the focus on the page shown.
    QVERIFY(!next.window().isVisible());
    QVERIFY(next.item()->isChecked());
    QCOMPARE(entriesOf(next), saved);
    QCOMPARE(next.window().focusWidget()->objectName(), firstTabStop);
    if (auto* edit = qobject_cast<QLineEdit*>(next.window().focusWidget()))
        QCOMPARE(edit->selectedText(), edit->text());
    QVERIFY(next.errors().isEmpty());
}

void TestRememberedEntries::uncheckingDeletes()
{
    {
        Run run;
        run.item()->trigger();
        // Checking keeps the entries at once, before any close.
        QVERIFY(QFileInfo(entriesPath()).isFile());
        fillAllPages(run);
        // The second trigger unchecks the item. The file goes at once, and so does the folder,
        // which is empty by then.
        run.item()->trigger();
        QVERIFY(!QFileInfo::exists(entriesPath()));
        QVERIFY(!QFileInfo::exists(configDir() + "/qarncalc"));
    }
    // The window has closed since, with changed texts but the item unchecked, and this must not
    // have written the file again.
    QVERIFY(!QFileInfo::exists(entriesPath()));
    const Run next;
    QVERIFY(!next.item()->isChecked());
    QCOMPARE(entriesOf(next), m_design);
}

// A screen reader hears the results put back, on the labels and on the
// "Calculate" button, as if they had just been calculated.
void TestRememberedEntries::restoredResultsAreReadOut()
{
    // Nothing is calculated in this test, so the readings below can come only from the restored
    // texts. The numbers agree with one another: (12 - 10) x 100 = 200, (10 - 9) x 100 = 100, and
    // 200 / 100 = 2.
    writeFile(entriesPath(), "[General]\nVersion=1\nPage=0\n"
                             "[Fields]\nPlanA=10\nPlanB=12\nPlanC=9\nPlanD=100\n"
                             "[Results]\nP1=2.00\nP2=200.00\nP3=100.00\nLblStopTS=4.50\n");
    Run run;
    QVERIFY(run.item()->isChecked());
    run.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&run.window()));

    QCOMPARE(run.child<QLabel>("P1")->accessibleName(), "Reward/Risk Ratio 2.00");
    QCOMPARE(run.child<QLabel>("P3")->accessibleName(), "Potential Loss 100.00");
    QCOMPARE(run.child<QPushButton>("Button1")->accessibleDescription(),
             "Reward/Risk Ratio 2.00; Potential Profit 200.00; Potential Loss 100.00");
    // A page not shown is read out too, once the user turns to it.
    QCOMPARE(run.child<QLabel>("LblStopTS")->accessibleName(), "Max Trailing Stop 4.50");
    QCOMPARE(run.child<QPushButton>("Button7")->accessibleDescription(), "Max Trailing Stop 4.50");
}

void TestRememberedEntries::badFilesStartWithDesignValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("restored"); // "name=text" that differ from design

    const QByteArray head = "[General]\nVersion=1\n";
    QTest::newRow("missing") << QByteArray() << false << QStringList();
    QTest::newRow("empty") << QByteArray("") << true << QStringList();
    static constexpr char corrupt[] = "\xff\xfe[[[=\n==\n[Fields\nPlanA\n\0\0=\x01\n"
                                      "[Results]]\nP1=\"open\\";
    QTest::newRow("corrupt syntax")
        << QByteArray(corrupt, sizeof corrupt - 1) << true << QStringList();
    QTest::newRow("wrong types") << head + "Page=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n"
                                           "[Fields]\nPlanA=@ByteArray(12)\nPlanB=1, 2\n"
                                           "PlanC=@Rect(1 2 3 4)\n[Results]\nP1=@Size(1 2)\n"
                                 << true << QStringList();
    QTest::newRow("10 MB text") << head + "[Fields]\nPlanA=" + QByteArray(10 << 20, '7') << true
                                << QStringList();
    // Fields hold long pastes whole, so a long text comes back whole too.
    QTest::newRow("text longer than a default edit box takes")
        << head + "[Fields]\nPlanA=" + QByteArray(40000, '7') << true
        << QStringList{"PlanA=" + QString(40000, u'7')};
    // A result label shows plain text: markup is only its characters.
    QTest::newRow("markup in a result") << head + "[Results]\nP1=\"<img src=/etc/passwd>\"\n"
                                        << true << QStringList{"P1=<img src=/etc/passwd>"};
    QTest::newRow("control character in a result") << head + "[Results]\nP1=1\\n2\n"
                                                   << true << QStringList();
    QTest::newRow("unknown keys") << head + "Colour=red\n[Fields]\nPlanZ=1\n[Other]\nPlanA=3\n"
                                  << true << QStringList();
    QTest::newRow("another version")
        << QByteArray("[General]\nVersion=2\nPage=3\n[Fields]\nPlanA=5\n") << true << QStringList();
    QTest::newRow("no version") << QByteArray("[General]\nPage=3\n[Fields]\nPlanA=5\n") << true
                                << QStringList();

    QTest::newRow("page too high") << head + "Page=8\n" << true << QStringList();
    QTest::newRow("page negative") << head + "Page=-1\n" << true << QStringList();
    QTest::newRow("page huge") << head + "Page=99999999999999999999\n" << true << QStringList();
    QTest::newRow("page in hex") << head + "Page=0x3\n" << true << QStringList();
    QTest::newRow("page as text") << head + "Page=Size\n" << true << QStringList();

    // Results as the program shows them, longer ones included.
    QTest::newRow("long results")
        << head + "[Results]\nP1=12345679.00\nP2=-1.2345679E8\nP3=N/A\nLblStopTS=\"1,5\"\n"
        << true << QStringList{"P1=12345679.00", "P2=-1.2345679E8", "P3=N/A", "LblStopTS=1,5"};
    QTest::newRow("direction mark in a result")
        << head + "[Results]\nP1=2.00\u202e\nP2=\xe2\x80\xae"
                  "200.00\n"
        << true << QStringList();
    // A result needs no shape of today's numbers, only to fit a label.
    QTest::newRow("words in a result") << head + "[Results]\nP1=two\nP2=1E\nP3=--1\n"
                                       << true << QStringList{"P1=two", "P2=1E", "P3=--1"};
    QTest::newRow("result longer than a label holds")
        << head + "[Results]\nP1=" + QByteArray(65, '7') + "\nP2=" + QByteArray(64, '7') + "\n"
        << true << QStringList{"P2=" + QString(64, u'7')};
    // The file's size limit, with a good entry and a comment to fill up.
    const auto filled = [&](qsizetype size) {
        QByteArray text = head + "[Fields]\nPlanA=5\n;";
        return text + QByteArray(size - text.size() - 1, 'x') + "\n";
    };
    QTest::newRow("4 MiB") << filled(4 << 20) << true << QStringList{"PlanA=5"};
    QTest::newRow("4 MiB and a byte") << filled((4 << 20) + 1) << true << QStringList();
    QTest::newRow("3.9 MB field") << head + "[Fields]\nPlanA=" + QByteArray(3900000, '7') + "\n"
                                  << true << QStringList();
    QTest::newRow("bytes and lists refused as they stand")
        << head + "[Fields]\nPlanA=@ByteArray(\\x31)\nPlanB=\"1\",2\nPlanC=@@9\n"
        << true << QStringList{"PlanC=@9"};

    // What can be used is, beside what cannot.
    QTest::newRow("partly good")
        << head + "Page=1\n[Fields]\nPlanA=5\nPlanB=@ByteArray(6)\nEdit1=abc\n[Results]\nP2=9.50\n"
        << true << QStringList{"PlanA=5", "Edit1=ABC", "P2=9.50", "page=1"};
}

void TestRememberedEntries::badFilesStartWithDesignValues()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, checked);
    QFETCH(QStringList, restored);

    if (checked)
        writeFile(entriesPath(), content);

    // Starts from the design values and replaces just what the row says is restored: "PlanA=5"
    // takes the place of the PlanA line, and "page=1" sets the page number.
    Entries expected = m_design;
    for (const QString& line : restored) {
        const QString name = line.section('=', 0, 0);
        if (name == "page") {
            expected.page = line.section('=', 1).toInt();
            continue;
        }
        // The equals sign is part of the comparison, so that a name cannot match a longer one that
        // begins with it.
        const auto at = std::find_if(expected.texts.begin(), expected.texts.end(),
                                     [&](const QString& t) { return t.startsWith(name + "="); });
        QVERIFY(at != expected.texts.end());
        *at = line;
    }

    // Has to be set before the start. A file that cannot be used is passed over in silence, so a
    // warning about it fails the test.
    QTest::failOnWarning(QRegularExpression("Remember Entries"));
    {
        Run run;
        QCOMPARE(run.item()->isChecked(), checked);
        QCOMPARE(entriesOf(run), expected);
        QVERIFY(run.errors().isEmpty());
        // Gives the close something to save. In the row without a file the item is unchecked and
        // the change is simply dropped.
        run.child<QLineEdit>("SizeE")->setText("42");
    }
    // Closing replaced whatever was there by a file of our own.
    if (checked) {
        startAsNewProcess();
        const Run next;
        // What was restored from the bad file has to survive the save too, so the expectation
        // stays the same apart from the new SizeE.
        const auto sizeE = std::find_if(expected.texts.begin(), expected.texts.end(),
                                        [](const QString& t) { return t.startsWith("SizeE="); });
        *sizeE = "SizeE=42";
        QCOMPARE(entriesOf(next), expected);
    }
}

void TestRememberedEntries::unwritableFolderLosesOnlyTheSaving_data()
{
    QTest::addColumn<bool>("folderIsAFile");

    // A file where the program's folder should be stops everyone, root too.
    QTest::newRow("folder is a file") << true;
    QTest::newRow("read-only folder") << false;
}

void TestRememberedEntries::unwritableFolderLosesOnlyTheSaving()
{
    QFETCH(bool, folderIsAFile);

    const QString folder = configDir() + "/qarncalc";
    if (folderIsAFile) {
        writeFile(folder, "not a folder");
    } else {
        if (geteuid() == 0)
            QSKIP("permissions do not stop root");
        QVERIFY(QDir().mkpath(folder));
        // Reading and searching stay allowed, so the folder can be looked into, but no file can be
        // created in it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    {
        Run run;
        // Lets one matching warning pass. With failOnWarning() set next, a second one during the
        // same run fails the test.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Remember Entries: .*/qarncalc/entries.ini: .+$"));
        // One line and one box a run: closing fails again, quietly.
        QTest::failOnWarning(QRegularExpression("Remember Entries"));
        run.item()->trigger();
        // The check mark tells the truth: nothing is kept.
        QVERIFY(!run.item()->isChecked());
        QCOMPARE(run.errors().size(), 1);
        QVERIFY2(QRegularExpression("^Remember Entries: cannot save the entries to "
                                    ".*/qarncalc/entries.ini: .+$")
                     .match(run.errors().constFirst())
                     .hasMatch(),
                 qPrintable(run.errors().constFirst()));
        // The window works on as before.
        fillAllPages(run);
        QCOMPARE(run.errors().size(), 1);
    }
    QVERIFY(!QFileInfo::exists(entriesPath()));
    if (folderIsAFile)
        QCOMPARE(readFile(folder), QByteArray("not a folder"));
}

void TestRememberedEntries::fullDiskKeepsThePreviousFile()
{
    Entries kept;
    {
        Run run;
        run.item()->trigger();
        kept = fillAllPages(run);
    }
    const QByteArray before = readFile(entriesPath());
    QVERIFY(!before.isEmpty());

    // The disk fills up during the next save: no file may grow past 1000
    // bytes, fewer than the entries take.
    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    Run run;
    run.child<QLineEdit>("PlanA")->setText("123");
    rlimit small = original;
    small.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Remember Entries: .+$"));
    run.window().close();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &original), 0);
    std::signal(SIGXFSZ, previousHandler);

    // The previous file stands as it was, alone, and the next start reads it.
    QCOMPARE(readFile(entriesPath()), before);
    QCOMPARE(QDir(configDir() + "/qarncalc").entryList(QDir::Files | QDir::Hidden).join(u' '),
             QStringLiteral("entries.ini"));
    startAsNewProcess();
    const Run next;
    QCOMPARE(entriesOf(next), kept);

    // A save that succeeds replaces the file by renaming a new one over it:
    // the hard link still holds the old contents.
    const QString hard = configDir() + "/hard.ini";
    QFile::remove(hard);
    QCOMPARE(::link(QFile::encodeName(entriesPath()), QFile::encodeName(hard)), 0);
    next.child<QLineEdit>("PlanA")->setText("456");
    next.window().close();
    QCOMPARE(readFile(hard), before);
    QVERIFY(readFile(entriesPath()).contains("PlanA=456"));
}

void TestRememberedEntries::nothingTouchedWhileUnchecked()
{
    // The program's folder exists with a stranger's file in it, as after a
    // user has unchecked the item and something else wrote there.
    writeFile(configDir() + "/qarncalc/other.ini", "[General]\nVersion=1\n");
    // Set up after other.ini is written, so the test's own write is not among the events. The
    // program's folder has to exist already for a watch to be placed on it.
    const FolderWatch watch({configDir(), configDir() + "/qarncalc"});
    {
        Run run;
        fillAllPages(run);
        run.pages()->setCurrentIndex(3);
        run.child<QAction>("StayOnTop1")->trigger();
    }
    const Run next;
    QCOMPARE(entriesOf(next), m_design);
    // Listing the folder for leftovers of a killed save is all it does.
    QStringList touched = watch.events();
    // Drops the events in which a folder was merely opened, read or closed. Opening the folder
    // gives "(folder) 0x40000020" and is dropped; opening other.ini gives 0x20 without the folder
    // bit, stays in the list and fails the test.
    touched.removeIf([](const QString& event) {
        const uint mask = event.section(' ', -1).toUInt(nullptr, 16);
        return (mask & IN_ISDIR) && !(mask & ~(IN_ISDIR | IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE));
    });
    QCOMPARE(touched, QStringList());

    // The watch does see the program's own saving.
    next.item()->trigger();
    QVERIFY(!watch.events().isEmpty());
}

void TestRememberedEntries::hostileFilesStartWithDesignValues_data()
{
    QTest::addColumn<QByteArray>("content");
    for (const auto& [name, content] : hostileentries::files())
        QTest::newRow(name) << content;
}

// How long such a start takes against a normal one is bench-entries'.
void TestRememberedEntries::hostileFilesStartWithDesignValues()
{
    QFETCH(QByteArray, content);
    QVERIFY(content.size() <= 4 * 1024 * 1024);

    writeFile(entriesPath(), content);
    const Watchdog hang(std::chrono::seconds(60), "a start from a hostile entries file hung");
    const Run run;
    QVERIFY(run.item()->isChecked());
    QCOMPARE(entriesOf(run), m_design);
}

void TestRememberedEntries::uncheckingKeepsOtherFiles()
{
    // What the user keeps in the program's folder and beside it stays.
    writeFile(configDir() + "/qarncalc/notes.txt", "mine");
    writeFile(configDir() + "/other/settings.ini", "theirs");
    {
        Run run;
        // Checking and then unchecking removes the program's own file. The folder has to stay,
        // because notes.txt is still in it.
        run.item()->trigger();
        QVERIFY(QFileInfo(entriesPath()).isFile());
        run.item()->trigger();
        QVERIFY(!run.item()->isChecked());
        QVERIFY(run.errors().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(entriesPath()));
    QCOMPARE(readFile(configDir() + "/qarncalc/notes.txt"), QByteArray("mine"));
    QCOMPARE(readFile(configDir() + "/other/settings.ini"), QByteArray("theirs"));
}

void TestRememberedEntries::twoCopiesKeepEachOthersChanges()
{
    {
        Run run;
        run.item()->trigger();
    }
    startAsNewProcess();
    // Both copies load the same file before either saves, so each one is out of date about the
    // other's change.
    auto first = std::make_unique<Run>();
    auto second = std::make_unique<Run>();
    first->child<QLineEdit>("PlanA")->setText("20");
    second->child<QLineEdit>("SizeA")->setText("7");
    second->pages()->setCurrentIndex(1);
    first.reset();
    // This copy still shows the old PlanA. Its save has to bring in SizeA and the page without
    // writing that old value over the 20 just saved.
    second.reset();
    startAsNewProcess();
    {
        const Run next;
        QCOMPARE(next.child<QLineEdit>("PlanA")->text(), "20");
        QCOMPARE(next.child<QLineEdit>("SizeA")->text(), "7");
        QCOMPARE(next.pages()->currentIndex(), 1);
    }

    // Both change the same field: the later save wins.
    startAsNewProcess();
    first = std::make_unique<Run>();
    second = std::make_unique<Run>();
    second->child<QLineEdit>("PlanA")->setText("30");
    first->child<QLineEdit>("PlanA")->setText("40");
    // The order of closing decides, not the order of typing: 30 is saved first and 40 then
    // replaces it.
    second.reset();
    first.reset();
    startAsNewProcess();
    const Run last;
    QCOMPARE(last.child<QLineEdit>("PlanA")->text(), "40");
    QCOMPARE(last.child<QLineEdit>("SizeA")->text(), "7");
}

void TestRememberedEntries::uncheckingHoldsAgainstAnotherCopy()
{
    {
        Run run;
        run.item()->trigger();
    }
    startAsNewProcess();
    {
        Run first;
        Run second;
        QVERIFY(first.item()->isChecked() && second.item()->isChecked());
        // Deletes the file while the second copy still has its item checked.
        first.item()->trigger();
        QVERIFY(!first.item()->isChecked());
        second.child<QLineEdit>("PlanA")->setText("20");
        // Checking the item is what creates the file. A close finds none here, leaves it so and
        // reports no error, even though there is a change to save.
        second.window().close();
        QVERIFY(second.errors().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(entriesPath()));
    startAsNewProcess();
    const Run next;
    QVERIFY(!next.item()->isChecked());
}

void TestRememberedEntries::leftoversOfAnUnfinishedSaveGo()
{
    const QString folder = configDir() + "/qarncalc";
    // A temporary file of a save has six letters or digits after the file's name, the second one
    // with .check added. The lock file counts as a leftover too.
    const QStringList ours{"entries.ini.Ab12Cd", "entries.ini.x9Y8z7.check", "entries.ini.lock"};
    // Near misses that belong to someone else: a shorter ending, a further ending after the six
    // characters, and another file's name in front.
    const QStringList theirs{"entries.ini.bak", "entries.ini.Ab12Cd.old", "notes.ini.Ab12Cd"};
    const auto plant = [&] {
        for (const QString& name : ours + theirs)
            writeFile(folder + "/" + name, "");
    };
    const auto remaining = [&] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    // Both lists are sorted, so the comparison does not depend on the order in which the files
    // were created.
    QStringList expected = theirs;
    expected << "entries.ini";
    expected.sort();

    // The next save
    plant();
    {
        Run run;
        run.item()->trigger();
        QCOMPARE(remaining(), expected);
    }
    // The next load
    plant();
    // `folder` keeps the earlier name of the configuration folder, which still leads to the same
    // place after this call.
    startAsNewProcess();
    {
        Run run;
        QCOMPARE(remaining(), expected);
        // Unchecking
        plant();
        run.item()->trigger();
        // The folder itself remains, since the files that are not the program's are still in it.
        expected.removeOne("entries.ini");
        QCOMPARE(remaining(), expected);
    }
}

void TestRememberedEntries::configurationFolder_data()
{
    QTest::addColumn<QByteArray>("xdgConfigHome"); // "-" for unset
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("path");

    QTest::newRow("XDG_CONFIG_HOME")
        << QByteArray("/x/conf") << QByteArray("/h") << "/x/conf/qarncalc/entries.ini";
    QTest::newRow("XDG_CONFIG_HOME with a slash")
        << QByteArray("/x/conf/") << QByteArray("/h") << "/x/conf/qarncalc/entries.ini";
    QTest::newRow("relative XDG_CONFIG_HOME")
        << QByteArray("conf") << QByteArray("/h") << "/h/.config/qarncalc/entries.ini";
    QTest::newRow("empty XDG_CONFIG_HOME")
        << QByteArray("") << QByteArray("/h") << "/h/.config/qarncalc/entries.ini";
    QTest::newRow("unset XDG_CONFIG_HOME")
        << QByteArray("-") << QByteArray("/h") << "/h/.config/qarncalc/entries.ini";
    // The root already ends in a slash, and joining must not double it.
    QTest::newRow("home is the root")
        << QByteArray("-") << QByteArray("/") << "/.config/qarncalc/entries.ini";
    // With no absolute folder to go by, the path is empty and a reason is given instead.
    QTest::newRow("both unset") << QByteArray("-") << QByteArray("-") << QString();
    QTest::newRow("relative HOME") << QByteArray("-") << QByteArray("h") << QString();
    QTest::newRow("both relative") << QByteArray("c") << QByteArray("h") << QString();
}

void TestRememberedEntries::configurationFolder()
{
    QFETCH(QByteArray, xdgConfigHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, path);

    const QByteArray oldHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    const auto set = [](const char* name, const QByteArray& value) {
        if (value == "-")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_CONFIG_HOME", xdgConfigHome);
    set("HOME", home);
    const qarn::EntriesPlace place = qarn::EntriesFile::defaultPlace();
    QCOMPARE(place.path, path);
    QCOMPARE(!place.failure, !path.isEmpty());
    if (place.failure)
        QCOMPARE(place.failure->failure, qarn::EntriesFailure::NoAbsoluteFolder);
}

void TestRememberedEntries::noConfigurationFolderDisablesTheItem()
{
    const QByteArray oldHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    qunsetenv("HOME");
    qputenv("XDG_CONFIG_HOME", "relative");
    const QString before = QDir::currentPath();
    // Makes the test's own folder the current one. If the relative setting were used after all,
    // the files would land here, where the check below finds them.
    QVERIFY(QDir::setCurrent(m_config->path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    {
        Run run;
        QVERIFY(!run.item()->isEnabled());
        QVERIFY(!run.item()->isChecked());
        QVERIFY(run.item()->toolTip().startsWith("Remember Entries is unavailable: "));
        QCOMPARE(run.item()->statusTip(), run.item()->toolTip());
        // The menu shows the tip, whether or not Stay On Top is offered.
        auto* stayOnTop = run.window().findChild<qarn::StayOnTopAvailability*>();
        QVERIFY(stayOnTop);
        for (const bool available : {false, true}) {
            // Sends the signal by hand, so that both states are tried whatever the platform really
            // offers.
            emit stayOnTop->availabilityChanged(available);
            QCOMPARE(run.child<QAction>("StayOnTop1")->isEnabled(), available);
            QVERIFY(run.child<QMenu>("Mode1")->toolTipsVisible());
        }
        run.child<QLineEdit>("PlanA")->setText("20");
    }
    // Nothing written anywhere: not under the working folder, not at the root.
    QCOMPARE(
        QDir(m_config->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    // An unset HOME taken for an empty one would lead to /.config, where root could write. The
    // check passes if no file is there, if the user is not root, or if the file is more than 60
    // seconds old and so was there before.
    QVERIFY(!QFileInfo::exists("/.config/qarncalc/entries.ini") || geteuid() != 0 ||
            QFileInfo("/.config/qarncalc/entries.ini")
                    .lastModified()
                    .secsTo(QDateTime::currentDateTime()) > 60);
}

void TestRememberedEntries::readOnlyFileSystemIsSaid_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("action"); // "check", "uncheck", "close"
    // The check mark follows what is on the disk: a failed check leaves it off, and a failed
    // uncheck leaves it on because the file is still there.
    QTest::addColumn<bool>("checkedAfter");

    QTest::newRow("checking") << false << "check" << false;
    QTest::newRow("unchecking") << true << "uncheck" << true;
    QTest::newRow("closing") << true << "close" << true;
}

void TestRememberedEntries::readOnlyFileSystemIsSaid()
{
    QFETCH(bool, fileThere);
    QFETCH(QString, action);
    QFETCH(bool, checkedAfter);

    // The configuration folder becomes a read-only file system, in a mount
    // namespace of this test's own.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("no mount namespace for a read-only file system");
    const QByteArray folder = QFile::encodeName(configDir() + "/qarncalc");
    QVERIFY(QDir().mkpath(configDir() + "/qarncalc"));
    if (fileThere) {
        Run run;
        run.item()->trigger();
    }
    QVERIFY(::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0);
    const auto unmount = qScopeGuard([&] { ::umount2(folder.constData(), MNT_DETACH); });
    QVERIFY(::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) == 0);
    const QByteArray before = readFile(entriesPath());

    startAsNewProcess();
    Run run;
    QCOMPARE(run.item()->isChecked(), fileThere);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Remember Entries: cannot .+$"));
    if (action == "close") {
        run.child<QLineEdit>("PlanA")->setText("20");
        run.window().close();
    } else {
        run.item()->trigger();
    }
    QCOMPARE(run.errors().size(), 1);
    const qarn::EntriesStep step =
        action == "uncheck" ? qarn::EntriesStep::Delete : qarn::EntriesStep::Save;
    const qarn::EntriesError readOnly{qarn::EntriesFailure::System, std::strerror(EROFS)};
    QCOMPARE(run.errors().constFirst(), qarn::entriesFailureMessage(step, entriesPath(), readOnly));
    QCOMPARE(run.item()->isChecked(), checkedAfter);
    QCOMPARE(readFile(entriesPath()), before);
}

namespace
{

// Lets a list mix edit boxes and result labels. A name that is neither ends the program through
// child().
QString textOf(const Run& run, const char* name)
{
    if (auto* edit = run.window().findChild<QLineEdit*>(name))
        return edit->text();
    return run.child<QLabel>(name)->text();
}

const QStringList planTexts{"PlanA", "PlanB", "PlanC", "PlanD", "Edit1", "P1", "P2", "P3"};

// Returns the fields and results of the Plan page together, so that one comparison shows whether
// they still belong to each other.
QStringList planOf(const Run& run)
{
    QStringList texts;
    for (const QString& name : planTexts)
        texts << name + "=" + textOf(run, qPrintable(name));
    return texts;
}

// Setting the text and then calculating leaves results on the page that match its fields.
void calculatePlan(Run& run, const char* field, const char* text)
{
    run.child<QLineEdit>(field)->setText(text);
    run.child<QPushButton>("Button1")->click();
}

// Holds the lock copies of the program take turns by, as one saving would.
class HeldLock
{
public:
    HeldLock()
        : m_path(QFile::encodeName(entriesPath() + ".lock")),
          m_fd(::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // Waits until the lock is free. The program's folder has to exist by then, since the open
        // creates the file but not the folder.
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
            qFatal("cannot hold the lock");
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    // Takes the name away before the lock is given up. Done the other way round, it could delete a
    // lock file that another copy had just taken.
    void release()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.constData());
        ::close(m_fd);
        // Marks the lock as released, so that the destructor does nothing after an earlier call.
        m_fd = -1;
    }

private:
    // Has to stay before m_fd: members are initialised in the order of declaration, and opening
    // the file needs the path.
    QByteArray m_path;
    int m_fd;
};

} // namespace

// Two copies change the same page and calculate: whichever closes last
// keeps its page, fields and results together, never one's entries with
// the other's results.
void TestRememberedEntries::pageIsKeptWholeBetweenCopies_data()
{
    QTest::addColumn<bool>("entryPriceCopyClosesLast");
    QTest::newRow("the Entry Price copy closes last") << true;
    QTest::newRow("the Target Price copy closes last") << false;
}

void TestRememberedEntries::pageIsKeptWholeBetweenCopies()
{
    QFETCH(bool, entryPriceCopyClosesLast);
    {
        Run run;
        for (const auto& [name, text] : {std::pair{"PlanA", "10"}, std::pair{"PlanB", "30"},
                                         std::pair{"PlanC", "5"}, std::pair{"PlanD", "100"}})
            run.child<QLineEdit>(name)->setText(text);
        run.child<QPushButton>("Button1")->click();
        run.item()->trigger();
    }
    startAsNewProcess();
    auto entryPrice = std::make_unique<Run>();
    auto targetPrice = std::make_unique<Run>();
    // The first copy now has PlanA 12 and PlanB 30, the second 10 and 12. Merging field by field
    // would give 12 and 12, a page neither copy ever showed.
    calculatePlan(*entryPrice, "PlanA", "12");
    calculatePlan(*targetPrice, "PlanB", "12");
    // Read before any copy closes, from the one that will close last.
    const QStringList kept = planOf(entryPriceCopyClosesLast ? *entryPrice : *targetPrice);
    if (entryPriceCopyClosesLast)
        targetPrice.reset();
    // Closes the other copy, or the only one left. Resetting a pointer that is already empty does
    // nothing, so the lines serve both orders.
    entryPrice.reset();
    targetPrice.reset();
    startAsNewProcess();
    const Run next;
    QCOMPARE(planOf(next), kept);
}

// What a copy leaves alone stays as another copy kept it.
void TestRememberedEntries::closingWritesOnlyWhatThisCopyChanged_data()
{
    QTest::addColumn<bool>("checkedInTheIdleCopy");
    QTest::addColumn<bool>("idleCopyChangesAnotherPage");

    QTest::newRow("checked before, changes elsewhere") << false << true;
    QTest::newRow("checked in this run, nothing changed") << true << false;
    QTest::newRow("checked in this run, changes elsewhere") << true << true;
}

void TestRememberedEntries::closingWritesOnlyWhatThisCopyChanged()
{
    QFETCH(bool, checkedInTheIdleCopy);
    QFETCH(bool, idleCopyChangesAnotherPage);

    std::unique_ptr<Run> idle;
    // A copy that checked the item itself has just written all its entries. The test covers this
    // case separately, because its close must not write them all once more.
    if (checkedInTheIdleCopy) {
        idle = std::make_unique<Run>();
        idle->item()->trigger();
    } else {
        {
            Run run;
            run.item()->trigger();
        }
        startAsNewProcess();
        idle = std::make_unique<Run>();
    }
    // Another copy turns to the Size page and changes it.
    {
        // The idle copy is still running and took its folder when it was built, so the new name
        // here applies to the busy one alone.
        startAsNewProcess();
        Run busy;
        busy.pages()->setCurrentIndex(1);
        busy.child<QLineEdit>("SizeA")->setText("7");
    }
    if (idleCopyChangesAnotherPage)
        idle->child<QLineEdit>("StopEP")->setText("31");
    // This copy still shows the old SizeA and page 0. It changed neither, so neither may replace
    // what the busy copy saved.
    idle.reset();
    startAsNewProcess();
    const Run next;
    QCOMPARE(next.child<QLineEdit>("SizeA")->text(), "7");
    QCOMPARE(next.pages()->currentIndex(), 1);
    // Without a change in the idle copy, StopEP keeps its design value 0.
    QCOMPARE(next.child<QLineEdit>("StopEP")->text(), idleCopyChangesAnotherPage ? "31" : "0");
}

void TestRememberedEntries::emptyFieldsComeBackEmpty()
{
    {
        Run run;
        // The design value of PlanA is 0, so an empty text that was left out of the file would
        // come back as 0. It has to be written as empty.
        run.child<QLineEdit>("PlanA")->clear();
        run.child<QLineEdit>("SizeB")->clear();
        run.item()->trigger();
    }
    startAsNewProcess();
    const Run next;
    QCOMPARE(next.child<QLineEdit>("PlanA")->text(), "");
    QCOMPARE(next.child<QLineEdit>("SizeB")->text(), "");
    QCOMPARE(next.child<QLineEdit>("Edit1")->text(), "");
    QCOMPARE(next.child<QLineEdit>("PlanB")->text(), "0");
}

void TestRememberedEntries::notARegularFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("socket") << "socket";
}

void TestRememberedEntries::notARegularFileIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(configDir() + "/qarncalc"));
    const QByteArray path = QFile::encodeName(entriesPath());
    int socket = -1;
    if (kind == "fifo") {
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(entriesPath()));
    } else {
        socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QVERIFY(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(socket, 1) == 0);
    }
    const auto closeSocket = qScopeGuard([&] {
        if (socket >= 0)
            ::close(socket);
    });
    // A start that waits on the FIFO is let go after a while, to fail here
    // rather than hang the run: a start that needed letting go waited.
    QSemaphore started;
    std::atomic<bool> letGo = false;
    QThread* rescue = QThread::create([path, &started, &letGo] {
        if (started.tryAcquire(1, 20000))
            return;
        letGo = true;
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });
    rescue->start();
    const auto joined = qScopeGuard([&] {
        started.release();
        rescue->wait();
        delete rescue;
    });

    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Remember Entries: cannot read .+$"));
        Run run;
        run.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.window()));
        started.release();
        QVERIFY2(!letGo, qPrintable(QStringLiteral("the start waited on the %1").arg(kind)));
        QTRY_COMPARE(run.errors().size(), 1);
        QCOMPARE(run.errors().constFirst(),
                 qarn::entriesFailureMessage(qarn::EntriesStep::Read, entriesPath(),
                                             {qarn::EntriesFailure::NotRegularFile, {}}));
        QCOMPARE(entriesOf(run), m_design);
        run.child<QLineEdit>("PlanA")->setText("20");
    }
    // Closing left it as it was.
    struct stat info = {};
    QVERIFY(::lstat(path.constData(), &info) == 0);
    QVERIFY(!S_ISREG(info.st_mode));
}

// A save killed before the file first existed leaves its temporary file;
// the next start removes it, and writes nothing.
void TestRememberedEntries::leftoversGoWithoutAFile()
{
    const QString folder = configDir() + "/qarncalc";
    writeFile(folder + "/entries.ini.Zq81Kx", "[General]\nVersion=1\n");
    writeFile(folder + "/entries.ini.Zq81Kx.check", "");
    writeFile(folder + "/notes.txt", "mine");
    {
        const Run run;
        // The leftover has a valid header, but only entries.ini itself counts for the check mark.
        QVERIFY(!run.item()->isChecked());
    }
    // The absence of entries.ini shows that this start and its close wrote nothing.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
}

void TestRememberedEntries::overlongFieldIsSaid_data()
{
    QTest::addColumn<int>("length");
    // 70 KiB is 71,680 characters, a little over the 65,536 a field may have. The 5 MiB of the
    // next row would exceed the limit for the whole file as well.
    QTest::newRow("70 KiB") << 70 * 1024;
    QTest::newRow("5 MiB") << 5 * 1024 * 1024;
}

void TestRememberedEntries::overlongFieldIsSaid()
{
    QFETCH(int, length);
    {
        Run run;
        run.item()->trigger();
        run.child<QLineEdit>("SizeA")->setText("7");
        run.child<QLineEdit>("PlanA")->setText(QString(length, u'8'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Remember Entries: cannot .+$"));
        run.window().close();
        QCOMPARE(run.errors().size(), 1);
        const QString message = run.errors().constFirst();
        QCOMPARE(message,
                 qarn::entriesFailureMessage(qarn::EntriesStep::Save, entriesPath(),
                                             {qarn::EntriesFailure::FieldTooLong, "PlanA"}));
        QVERIFY2(message.contains("PlanA holds more than 65536 characters"), qPrintable(message));
    }
    QVERIFY(QFileInfo(entriesPath()).size() < 64 * 1024);
    startAsNewProcess();
    const Run next;
    // The rest is kept; the Plan page stays as it was kept before.
    QCOMPARE(next.child<QLineEdit>("SizeA")->text(), "7");
    QCOMPARE(next.child<QLineEdit>("PlanA")->text(), "0");
    QVERIFY(next.errors().isEmpty());
}

// Copies saving at the same moment take turns: none loses another's change.
void TestRememberedEntries::simultaneousSavesLoseNothing()
{
    constexpr int copies = 2;
    constexpr int saves = 40;
    // 80 names, C0S0 to C1S39, a separate one for each save, so a lost save can be named
    // afterwards.
    qarn::RememberedNames names;
    for (int copy = 0; copy < copies; ++copy) {
        for (int save = 0; save < saves; ++save)
            names.fields << QStringLiteral("C%1S%2").arg(copy).arg(save);
    }
    names.maxFieldLength = 10;
    const qarn::EntriesFile file(entriesPath());
    // Creates the file with no entries, because the saves below use LeaveAbsent and would not
    // create it. merge() returns something that tests as true when it fails.
    QVERIFY(!file.merge(names, {}, qarn::EntriesFile::Missing::Create));
    QList<QThread*> threads;
    QAtomicInt failures = 0;
    for (int copy = 0; copy < copies; ++copy) {
        // `copy` is taken by value because the loop goes on changing it. The rest is shared by
        // reference and outlives the threads, which are waited for below.
        threads << QThread::create([&, copy] {
            for (int save = 0; save < saves; ++save) {
                // Carries a single field, so the other 79 survive only if each merge reads the
                // file again in its turn and adds to what it finds.
                qarn::RememberedState change;
                change.fields.insert(QStringLiteral("C%1S%2").arg(copy).arg(save), "1");
                if (file.merge(names, change, qarn::EntriesFile::Missing::LeaveAbsent))
                    ++failures;
                // As copies do between saves, however briefly.
                QThread::msleep(1);
            }
        });
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    QCOMPARE(failures.loadRelaxed(), 0);
    // A save that overwrote another's would still have reported success, so the file itself has to
    // be searched for the missing names.
    const qarn::LoadedEntries loaded = file.load(names);
    QStringList lost;
    for (const QString& name : names.fields) {
        if (!loaded.state.fields.contains(name))
            lost << name;
    }
    QVERIFY2(lost.isEmpty(), qPrintable("lost: " + lost.join(' ')));
}

// A copy closing while another unchecks: it looks for the file only once it
// has its turn, and so never brings it back.
void TestRememberedEntries::closingWaitsForTheLockBeforeLooking()
{
    {
        Run run;
        run.item()->trigger();
    }
    startAsNewProcess();
    Run closing;
    closing.child<QLineEdit>("PlanA")->setText("20");
    // A flock lock belongs to the opened file and not to the process, so it holds up the window's
    // save although both are in one program.
    auto other = std::make_unique<HeldLock>();
    // The close waits for the lock; meanwhile the other copy unchecks.
    const FolderWatch watch({configDir() + "/qarncalc"});
    // Needs its own thread, because close() below keeps this one waiting until the lock is
    // released.
    QThread* unchecking = QThread::create([&] {
        // After 20 seconds the thread goes on regardless, so a close that never touches the lock
        // cannot block the test for good.
        QDeadlineTimer deadline(20000);
        while (!watch.events().join(' ').contains("entries.ini.lock") && !deadline.hasExpired())
            QThread::msleep(5);
        // Deletes the file while the lock is still held, as an unchecking copy would. A close that
        // had looked for the file before its turn would now write it again.
        QFile::remove(entriesPath());
        other->release();
    });
    unchecking->start();
    closing.window().close();
    unchecking->wait();
    delete unchecking;
    QVERIFY(closing.errors().isEmpty());
    QVERIFY(!QFileInfo::exists(entriesPath()));
}

// The file is already gone, deleted by another copy that unchecked while
// this one held the folder: unchecking here too says nothing and leaves no
// folder behind.
void TestRememberedEntries::uncheckingAfterAnotherCopyLeavesNothing()
{
    {
        Run run;
        run.item()->trigger();
    }
    startAsNewProcess();
    Run run;
    QVERIFY(run.item()->isChecked());
    // Takes away the file but leaves the empty folder, which the uncheck below still has to
    // remove.
    QVERIFY(QFile::remove(entriesPath()));
    run.item()->trigger();
    QVERIFY(run.errors().isEmpty());
    QVERIFY(!run.item()->isChecked());
    QVERIFY(!QFileInfo::exists(configDir() + "/qarncalc"));
}

// A crash or power loss right after a save leaves the old file or the new
// one: the new data reaches the disk before the rename, and the rename
// before the save counts as done.
void TestRememberedEntries::savedFileSurvivesACrash()
{
    Run run;
    {
        const std::lock_guard lock(syncLogMutex);
        // init() and the tests before this one may have logged calls of their own, and those must
        // not count here.
        syncLog.clear();
    }
    run.item()->trigger();
    QVERIFY(QFileInfo(entriesPath()).isFile());
    QStringList calls;
    {
        const std::lock_guard lock(syncLogMutex);
        calls = syncLog;
    }
    // Looks for the rename onto the entries file by its full path. The path is escaped because its
    // dots would otherwise match any character.
    const qsizetype renamed = calls.indexOf(
        QRegularExpression("^rename [0-9]+ " + QRegularExpression::escape(entriesPath()) + "$"));
    QVERIFY2(renamed >= 0, qPrintable(calls.join('\n')));
    // Takes the inode out of the rename line: "rename 812 /.../entries.ini" makes it look for
    // "fsync 812". Its place in the list has to come before the rename.
    const qsizetype dataSynced = calls.indexOf("fsync " + calls[renamed].section(' ', 1, 1));
    QVERIFY2(dataSynced >= 0 && dataSynced < renamed,
             qPrintable("the data was not synced before the rename:\n" + calls.join('\n')));
    struct stat folder = {};
    QVERIFY(::stat(QFile::encodeName(configDir() + "/qarncalc").constData(), &folder) == 0);
    // The search starts at the rename, so an earlier sync of the folder does not count. Only one
    // made afterwards puts the new name on the disk.
    QVERIFY2(calls.indexOf(QStringLiteral("fsync %1").arg(folder.st_ino), renamed) > renamed,
             qPrintable("the rename was not synced:\n" + calls.join('\n')));
}

// Each way the file can fail is told as its own failure, in its own words.
void TestRememberedEntries::failuresAreNamed_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no folder given")
        << "none" << int(qarn::EntriesFailure::NoFolder) << "no configuration folder";
    QTest::newRow("folder cannot be made")
        << "under a file" << int(qarn::EntriesFailure::FolderNotMade)
        << "cannot create the folder %1: " + QString(std::strerror(ENOTDIR));
    QTest::newRow("not a regular file")
        << "FIFO" << int(qarn::EntriesFailure::NotRegularFile) << "not a regular file";
    QTest::newRow("another copy holds the lock") << "locked" << int(qarn::EntriesFailure::Busy)
                                                 << "another copy of the program keeps it busy";
    QTest::newRow("a system call fails") << "lock is a folder" << int(qarn::EntriesFailure::System)
                                         << QString(std::strerror(EISDIR));
    QTest::newRow("too large to keep")
        << "too large" << int(qarn::EntriesFailure::TooLarge)
        << "the entries would take more than 4 MiB, more than is kept";
}

void TestRememberedEntries::failuresAreNamed()
{
    QFETCH(QString, place);
    QFETCH(int, failure);
    QFETCH(QString, reason);

    QString path = entriesPath();
    QDir().mkpath(configDir() + "/qarncalc");
    qarn::RememberedState changes;
    changes.fields.insert("PlanA", "1");
    std::unique_ptr<HeldLock> held;
    if (place == "none") {
        path.clear();
    } else if (place == "under a file") {
        writeFile(configDir() + "/file", "x");
        path = configDir() + "/file/qarncalc/entries.ini";
        reason = reason.arg(configDir() + "/file/qarncalc");
    } else if (place == "FIFO") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (place == "locked") {
        held = std::make_unique<HeldLock>();
    } else if (place == "lock is a folder") {
        QVERIFY(QDir().mkpath(path + ".lock"));
    } else if (place == "too large") {
        for (int i = 0; i < 70; ++i)
            changes.fields.insert(QStringLiteral("F%1").arg(i),
                                  QString(qarn::EntriesFile::maxTextLength, u'7'));
    }
    const qarn::EntriesFile file(path);
    const auto error = file.merge({}, changes, qarn::EntriesFile::Missing::Create);
    QVERIFY(error);
    QCOMPARE(int(error->failure), failure);
    QCOMPARE(qarn::entriesFailureReason(*error), reason);
    QCOMPARE(qarn::entriesFailureMessage(qarn::EntriesStep::Save, "/c/e.ini", *error),
             "Remember Entries: cannot save the entries to /c/e.ini: " + reason);
}

// A disk that reports a write as done but keeps it short: the save fails
// as such, and the previous file stays as it was, alone.
void TestRememberedEntries::shortWriteKeepsThePreviousFile()
{
    const qarn::EntriesFile file(entriesPath());
    qarn::RememberedState before;
    before.fields.insert("PlanA", "10");
    QVERIFY(!file.merge({}, before, qarn::EntriesFile::Missing::Create));
    const QByteArray kept = readFile(entriesPath());

    qarn::RememberedState after;
    after.fields.insert("PlanA", QString(500, u'5'));
    cutNextSyncedFile = true;
    const auto error = file.merge({}, after, qarn::EntriesFile::Missing::LeaveAbsent);
    QVERIFY(!cutNextSyncedFile);
    QVERIFY(error);
    QCOMPARE(error->failure, qarn::EntriesFailure::NotReadBack);
    QCOMPARE(qarn::entriesFailureReason(*error), "the file did not read back as written");
    QCOMPARE(readFile(entriesPath()), kept);
    QCOMPARE(QDir(configDir() + "/qarncalc").entryList(QDir::Files | QDir::Hidden).join(u' '),
             QStringLiteral("entries.ini"));
}

// The lock file goes before the lock is let go: closed first, another copy
// could lock the file and a third a new one by the same name, both at once.
void TestRememberedEntries::lockIsDeletedBeforeItIsLetGo()
{
    const qarn::EntriesFile file(entriesPath());
    QVERIFY(!file.merge({}, {}, qarn::EntriesFile::Missing::Create));
    const FolderWatch watch({configDir() + "/qarncalc"});
    qarn::RememberedState changes;
    changes.fields.insert("PlanA", "10");
    QVERIFY(!file.merge({}, changes, qarn::EntriesFile::Missing::LeaveAbsent));
    QStringList lockEvents;
    for (const QString& event : watch.events())
        if (event.startsWith("entries.ini.lock "))
            lockEvents << event;
    const auto first = [&](uint32_t mask) {
        for (qsizetype i = 0; i < lockEvents.size(); ++i)
            if (lockEvents[i].section(u' ', 1).toUInt(nullptr, 16) & mask)
                return i;
        return lockEvents.size();
    };
    const qsizetype deleted = first(IN_DELETE);
    QVERIFY2(deleted < lockEvents.size(), qPrintable(lockEvents.join(u'\n')));
    QVERIFY2(deleted < first(IN_CLOSE_WRITE),
             qPrintable("closed before it was deleted:\n" + lockEvents.join(u'\n')));
}

// Every field of a page emptied before Remember Entries is checked: the
// empty texts are new to the file and are written, not the design "0"s.
void TestRememberedEntries::pageWithEveryFieldEmptiedComesBackEmpty_data()
{
    QTest::addColumn<int>("page");
    for (const qarn::PageInfo& info : qarn::allPages())
        QTest::newRow(QByteArray(info.tabCaption.data(), qsizetype(info.tabCaption.size())))
            << int(info.page);
}

void TestRememberedEntries::pageWithEveryFieldEmptiedComesBackEmpty()
{
    QFETCH(int, page);
    {
        Run run;
        for (QLineEdit* edit : run.pages()->widget(page)->findChildren<QLineEdit*>())
            edit->clear();
        run.item()->trigger();
    }
    startAsNewProcess();
    const Run next;
    for (QLineEdit* edit : next.pages()->widget(page)->findChildren<QLineEdit*>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName() + " holds " + edit->text()));
    QCOMPARE(next.child<QLineEdit>(page == 0 ? "SizeA" : "PlanA")->text(), "0");
}

// The next start shows the kept page with the focus in its first field, its
// text selected: typing replaces the kept text, never adds to it.
void TestRememberedEntries::restoredPageTakesTypingInItsFirstField_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");

    QTest::newRow("Plan") << 0 << "PlanA";
    QTest::newRow("Size") << 1 << "SizeA";
    QTest::newRow("PTD-S") << 5 << "PTDShortB";
    QTest::newRow("Stop-L") << 6 << "StopHSE";
}

void TestRememberedEntries::restoredPageTakesTypingInItsFirstField()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    {
        Run run;
        run.item()->trigger();
        run.pages()->setCurrentIndex(page);
        run.child<QLineEdit>(field)->setText("13");
    }
    startAsNewProcess();
    Run next;
    next.window().show();
    QVERIFY(QTest::qWaitForWindowActive(&next.window()));
    QCOMPARE(next.pages()->currentIndex(), page);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), field);
    QCOMPARE(edit->selectedText(), QStringLiteral("13"));
    QTest::keyClicks(edit, "14");
    QCOMPARE(edit->text(), QStringLiteral("14"));
}

namespace
{

QString nameOf(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The result cells of a page as Copy Results put it on the clipboard, in the
// order the labels show them: the last rows, a cell a row or a grid's three.
QStringList copiedResults(const qarn::PageInfo& info)
{
    const QStringList rows = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    const qsizetype resultRows =
        info.grid ? qsizetype(qarn::gridRows) : qsizetype(info.labels.size());
    QStringList cells;
    for (const QString& row : rows.sliced(rows.size() - resultRows))
        cells << row.split(u'\t').sliced(1);
    return cells;
}

// Copy Results, as Ctrl+Shift+C gives it.
void copyResults(const Run& run)
{
    for (QAction* action : run.window().findChildren<QAction*>())
        if (action->text() == QStringLiteral("Copy Results"))
            return action->trigger();
    qFatal("no Copy Results");
}

QStringList shownResults(const Run& run, const qarn::PageInfo& info)
{
    QStringList texts;
    for (const std::string_view name : info.labels)
        texts << run.child<QLabel>(nameOf(name))->text().trimmed();
    return texts;
}

} // namespace

// A page calculated, then left as it is, changed or failed: the results on
// screen stay, but the clipboard and the kept entries take them only with
// the entries that gave them.
void TestRememberedEntries::resultsLeaveOnlyWithTheirEntries_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("afterwards"); // the first field's new text, if any
    QTest::addColumn<bool>("calculateAgain");
    QTest::addColumn<bool>("belong");

    for (const qarn::PageInfo& info : qarn::allPages()) {
        const QByteArray tab(info.tabCaption.data(), qsizetype(info.tabCaption.size()));
        const int page = int(info.page);
        QTest::addRow("%s, as calculated", tab.constData()) << page << QString() << false << true;
        QTest::addRow("%s, a field changed", tab.constData()) << page << "42" << false << false;
        QTest::addRow("%s, failed", tab.constData()) << page << "x" << true << false;
    }
}

void TestRememberedEntries::resultsLeaveOnlyWithTheirEntries()
{
    QFETCH(int, page);
    QFETCH(QString, afterwards);
    QFETCH(bool, calculateAgain);
    QFETCH(bool, belong);

    const qarn::PageInfo& info = qarn::allPages()[std::size_t(page)];
    QStringList fields;
    QStringList results;
    {
        Run run;
        run.item()->trigger();
        run.pages()->setCurrentIndex(page);
        for (std::size_t i = 0; i < info.fields.size(); ++i)
            run.child<QLineEdit>(nameOf(info.fields[i]))
                ->setText(QString::number(100 - 7 * int(i)));
        run.child<QPushButton>(QStringLiteral("Button%1").arg(page + 1))->click();
        results = shownResults(run, info);
        QVERIFY(!results.contains(QString()));
        if (!afterwards.isNull())
            run.child<QLineEdit>(nameOf(info.fields[0]))->setText(afterwards);
        if (calculateAgain)
            run.child<QPushButton>(QStringLiteral("Button%1").arg(page + 1))->click();
        // The screen keeps the earlier results.
        QCOMPARE(shownResults(run, info), results);
        for (const std::string_view name : info.fields)
            fields << run.child<QLineEdit>(nameOf(name))->text();

        QApplication::clipboard()->clear();
        copyResults(run);
        QCOMPARE(copiedResults(info), belong ? results : QStringList(results.size(), QString()));
    }
    startAsNewProcess();
    const Run next;
    QStringList restoredFields;
    for (const std::string_view name : info.fields)
        restoredFields << next.child<QLineEdit>(nameOf(name))->text();
    QCOMPARE(restoredFields, fields);
    QCOMPARE(shownResults(next, info), belong ? results : QStringList(results.size(), QString()));
    next.pages()->setCurrentIndex(page);
    copyResults(next);
    // Restored results belong to the restored entries.
    QCOMPARE(copiedResults(info), belong ? results : QStringList(results.size(), QString()));
}

// Builds the QApplication that the windows of each Run need, then runs the slots of the class.
QTEST_MAIN(TestRememberedEntries)
#include "tst_rememberedentries.moc"
