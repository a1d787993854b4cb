/*
 * Runs one merge per data row on a path whose folder cannot be made, and checks the kind of
 * failure and its full wording. Each row picks the folder, a file that may block it, and the errno
 * expected. Everything is made under a temporary directory.
 */
#include <QtTest>

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include "ui/remember/entriesfailure.h"
#include "ui/remember/entriesfile.h"

// A save that cannot make the program's folder says which folder and the
// system's reason.
class TestEntriesFolder : public QObject
{
    Q_OBJECT

private slots:
    void folderNotMadeGivesTheReason_data();
    void folderNotMadeGivesTheReason();
};

void TestEntriesFolder::folderNotMadeGivesTheReason_data()
{
    QTest::addColumn<QString>("config"); // XDG_CONFIG_HOME, under the scratch folder
    QTest::addColumn<QString>("aFile");  // a file made first, under the scratch folder
    QTest::addColumn<int>("error");

    // An empty config selects the long path built below, which is over Linux's limit of 4,096
    // bytes for a path.
    QTest::newRow("5,032 characters") << QString() << QString() << ENAMETOOLONG;
    QTest::newRow("a file in the folder's place") << "config"
                                                  << "config/qarncalc" << ENOTDIR;
    QTest::newRow("a file above it") << "home/config"
                                     << "home" << ENOTDIR;
}

void TestEntriesFolder::folderNotMadeGivesTheReason()
{
    QFETCH(QString, config);
    QFETCH(QString, aFile);
    QFETCH(int, error);

    const QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QString folder = scratch.filePath(config);
    if (config.isEmpty()) {
        folder = scratch.path() + '/';
        // Pieces of at most 200 stay within the usual 255-byte limit on a single name. From 5,000
        // characters the last step adds 32 and a slash, and the chop leaves 5,032.
        while (folder.size() < 5032)
            folder +=
                QStringLiteral("d").repeated(std::min<qsizetype>(200, 5032 - folder.size())) + '/';
        folder.chop(1);
        QCOMPARE(folder.size(), 5032);
    }
    if (!aFile.isEmpty()) {
        QFile file(scratch.filePath(aFile));
        // Only the parent folders are made, so the file itself takes the place of a folder.
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const qarn::EntriesFile entries(folder + "/qarncalc/entries.ini");
    qarn::RememberedState changes;
    changes.fields.insert(QStringLiteral("PlanA"), QStringLiteral("10"));
    const auto failure = entries.merge(qarn::RememberedNames{{"PlanA"}, {}, {}, 8, 100, 100},
                                       changes, qarn::EntriesFile::Missing::Create);
    QVERIFY(failure);
    QCOMPARE(int(failure->failure), int(qarn::EntriesFailure::FolderNotMade));
    // The expected text comes from strerror, as system messages can differ by locale.
    QCOMPARE(qarn::entriesFailureReason(*failure),
             "cannot create the folder " + folder +
                 "/qarncalc: " + QString::fromLocal8Bit(std::strerror(error)));
}

QTEST_GUILESS_MAIN(TestEntriesFolder)
#include "tst_entriesfolder.moc"
