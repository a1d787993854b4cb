// How long reading the entries file takes when the file was made to hold up
// a start (tests/support/hostileentries.h), against a trader's file, read
// the same way in the same run. A start should not notice the difference.
//
//   bench-entries [RUNS]      RUNS of each file, 5 unless given

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "calc/pages.h"
#include "tests/support/hostileentries.h"
#include "ui/remember/entriesfile.h"

namespace
{

qarn::RememberedNames pageNames()
{
    qarn::RememberedNames names;
    for (const qarn::PageInfo& info : qarn::allPages()) {
        for (const std::string_view name : info.fields)
            names.fields << QString::fromUtf8(name.data(), qsizetype(name.size()));
        for (const std::string_view name : info.labels)
            names.results << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    names.pageCount = qarn::pageCount;
    names.maxFieldLength = qarn::EntriesFile::maxTextLength;
    names.maxResultLength = 64;
    return names;
}

// The fastest of `runs` loads of `content`, in milliseconds.
double fastestLoad(const QString& path, const QByteArray& content, int runs)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::exit(1);
    file.close();
    const qarn::EntriesFile entries(path);
    const qarn::RememberedNames names = pageNames();
    double fastest = 1e9;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const qarn::LoadedEntries loaded = entries.load(names);
        fastest = std::min(fastest, double(clock.nsecsElapsed()) / 1e6);
        if (loaded.failure)
            std::exit(1);
    }
    return fastest;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString path = folder.filePath(QStringLiteral("entries.ini"));
    const double normal = fastestLoad(path, hostileentries::normalFile(), runs);
    std::printf("%-28s %9.2f ms\n", "a trader's file", normal);
    for (const auto& [name, content] : hostileentries::files()) {
        const double hostile = fastestLoad(path, content, runs);
        std::printf("%-28s %9.2f ms  (+%.2f ms)\n", name, hostile, hostile - normal);
    }
    return 0;
}
