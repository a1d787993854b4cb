// Fuzzes the reader of the Remember Entries file, the one parser that reads
// what anybody could have written.
//
// The input is the file's whole text. It is loaded with the names of the
// window's fields and results; every broken rule aborts with what went wrong.
// The rules: only the names asked for come back, no text is longer than its
// limit, the page is one of the window's; and what was taken writes out and
// reads back the same, so the writer and the reader agree on every text the
// reader can give.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ui/remember/entriesfile.h"

namespace
{

[[noreturn]] void broken(const char* rule, const QString& detail = {})
{
    std::fprintf(stderr, "broken rule: %s\n%s\n", rule, qPrintable(detail));
    std::abort();
}

qarn::RememberedNames windowNames()
{
    qarn::RememberedNames names;
    names.fields = {QStringLiteral("PlanA"), QStringLiteral("PlanB"), QStringLiteral("Edit1"),
                    QStringLiteral("PTULongB")};
    names.results = {QStringLiteral("P1"), QStringLiteral("PTUS7"), QStringLiteral("LblStopTS")};
    names.pageCount = 8;
    names.maxFieldLength = 32;
    names.maxResultLength = 64;
    return names;
}

void checkBounds(const QHash<QString, QString>& texts, const QStringList& asked, qsizetype limit)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!asked.contains(it.key()))
            broken("only the names asked for come back", it.key());
        if (it.value().size() > limit)
            broken("no text is longer than its limit", it.key());
    }
}

// One folder for the whole run; each input overwrites the file in it.
struct Scratch {
    QTemporaryDir folder;
    QString input = folder.filePath(QStringLiteral("input.ini"));
    QString again = folder.filePath(QStringLiteral("qarncalc/entries.ini"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Scratch scratch;
    static const qarn::RememberedNames names = windowNames();
    if (!scratch.folder.isValid())
        broken("a scratch folder to write into");

    QFile file(scratch.input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        broken("the input is written", file.errorString());
    file.close();

    const qarn::RememberedState state = qarn::EntriesFile(scratch.input).load(names).state;
    checkBounds(state.fields, names.fields, names.maxFieldLength);
    checkBounds(state.results, names.results, names.maxResultLength);
    if (state.page && (*state.page < 0 || *state.page >= names.pageCount))
        broken("the page is one of the window's", QString::number(*state.page));

    // Written afresh and read back: the same entries.
    const qarn::EntriesFile again(scratch.again);
    QFile::remove(scratch.again);
    if (const auto failure = again.merge(names, state, qarn::EntriesFile::Missing::Create))
        broken("what was read can be written", qarn::entriesFailureReason(*failure));
    const qarn::RememberedState back = again.load(names).state;
    if (back.fields != state.fields || back.results != state.results || back.page != state.page)
        broken("what was read writes out and reads back the same");
    return 0;
}
