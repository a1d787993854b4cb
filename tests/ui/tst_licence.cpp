#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "ui/platform/shell.h"
#include "ui/widgets/links.h"

// The licence document as the desktop is asked to open it: the working
// directory's copy first, the program's installed copy when there is none
// there. The desktop's handler for files is replaced by one that writes down
// what it was given.
class TestLicence : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl& url) { m_opened << url; }

private slots:
    void init();
    void cleanup();
    void opensThisCopy_data();
    void opensThisCopy();
    void buildFindsItsOwnCopy();

private:
    QList<QUrl> m_opened;
};

namespace
{

QString licence()
{
    return QString::fromLatin1(qarn::links::licenceDocument);
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Runs `open` with the working directory at `folder`.
template <typename Open> void inFolder(const QString& folder, Open open)
{
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    open();
    QDir::setCurrent(home);
}

} // namespace

void TestLicence::init()
{
    m_opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

void TestLicence::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestLicence::opensThisCopy_data()
{
    QTest::addColumn<bool>("inWorkingDirectory");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("installedOpened");

    QTest::newRow("working directory first") << true << true << false;
    QTest::newRow("installed copy when none here") << false << true << true;
    QTest::newRow("only here") << true << false << false;
    QTest::newRow("neither: asked for here, as before") << false << false << false;
}

void TestLicence::opensThisCopy()
{
    QFETCH(bool, inWorkingDirectory);
    QFETCH(bool, installed);
    QFETCH(bool, installedOpened);

    QTemporaryDir work, data;
    if (inWorkingDirectory)
        writeFile(work.filePath(licence()), "{\\rtf1 here}");
    if (installed)
        writeFile(data.filePath(licence()), "{\\rtf1 installed}");

    inFolder(work.path(), [&] { qarn::DesktopShell(data.path()).open(licence()); });
    const QString expected = (installedOpened ? data : work).filePath(licence());
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(expected)});
}

void TestLicence::buildFindsItsOwnCopy()
{
    // The build tree has the installed layout: the program's own copy is the
    // source's licence, found from any working directory.
    QTemporaryDir elsewhere;
    inFolder(elsewhere.path(), [] { qarn::DesktopShell().open(licence()); });
    QCOMPARE(m_opened.size(), 1);
    const QString opened = m_opened.front().toLocalFile();
    QVERIFY2(!opened.startsWith(elsewhere.path()), qPrintable(opened));
    QFile copy(opened), source(QStringLiteral(QARN_SOURCE_DIR "/License.rtf"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), source.readAll());
}

QTEST_MAIN(TestLicence)
#include "tst_licence.moc"
