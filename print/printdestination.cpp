/*
 * Works out which printer a print goes to and with which options, from two environment values and
 * the texts of two lpoptions files. ofThisProcess() gathers these into a DestinationSources; the
 * choosing afterwards works on those held values alone. Both chooseDestination() and
 * destinationOptions() read the texts through optionsLines(), the first for the default line, the
 * second for the options of a printer the caller names.
 */
#include "print/printdestination.h"

#include <QFile>

#include <cups/cups.h>

namespace qarn
{

namespace
{

QByteArray fileText(const QByteArray& path)
{
    QFile file(QString::fromLocal8Bit(path));
    // An lpoptions file is a few lines; a larger one is not one.
    constexpr qint64 largestOptionsFile = 1 << 20;
    // An unopened file and one over 1 MiB both give an empty text, which later yields no lines.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestOptionsFile)
        return {};
    return file.readAll();
}

void addOption(PrintOptions& options, const QByteArray& name, const QByteArray& value)
{
    // Replaces in place, so a name stands in the list once whatever its case: "Media=A4" and then
    // "media=A5" leave one entry, still spelled "Media", with the value A5.
    for (auto& option : options)
        if (option.first.compare(name, Qt::CaseInsensitive) == 0) {
            option.second = value;
            return;
        }
    options.append({name, value});
}

// One line of an lpoptions file: "Dest" or "Default", the printer (with
// its instance), and its options.
struct OptionsLine {
    bool isDefault = false;
    Destination destination;
    QByteArray options;
};

QList<OptionsLine> optionsLines(const QByteArray& text, DestinationOrigin origin)
{
    QList<OptionsLine> lines;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype keywordEnd = line.indexOf(' ');
        // A line without a space names no printer after its keyword; blank lines drop out here
        // too.
        if (keywordEnd < 0)
            continue;
        const QByteArray keyword = line.left(keywordEnd).toLower();
        if (keyword != "dest" && keyword != "default")
            continue;
        const QByteArray rest = line.mid(keywordEnd + 1).trimmed();
        const qsizetype nameEnd = rest.indexOf(' ');
        const QByteArray name = nameEnd < 0 ? rest : rest.left(nameEnd);
        if (name.isEmpty())
            continue;
        // "Default lab/draft media=A5 landscape" gives isDefault, the printer "lab", the instance
        // "draft" and the options "media=A5 landscape".
        lines.append({keyword == "default", destinationNamed(name, origin),
                      nameEnd < 0 ? QByteArray() : rest.mid(nameEnd + 1)});
    }
    return lines;
}

void parseInto(PrintOptions& options, const QByteArray& text)
{
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(text.constData(), 0, &parsed);
    for (int i = 0; i < count; ++i)
        addOption(options, parsed[i].name, parsed[i].value);
    // The array belongs to this function; addOption has copied the names and values into byte
    // arrays by now, so nothing points into it.
    cupsFreeOptions(count, parsed);
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

DestinationSources DestinationSources::ofThisProcess()
{
    DestinationSources sources;
    sources.lpdest = qgetenv("LPDEST");
    sources.printer = qgetenv("PRINTER");
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        sources.userOptions = fileText(home + "/.cups/lpoptions");
    QByteArray serverRoot = qgetenv("CUPS_SERVERROOT");
    if (serverRoot.isEmpty())
        serverRoot = "/etc/cups";
    sources.systemOptions = fileText(serverRoot + "/lpoptions");
    return sources;
}

Destination destinationNamed(const QByteArray& name, DestinationOrigin origin)
{
    const qsizetype slash = name.indexOf('/');
    if (slash < 0)
        return {name, {}, origin};
    // Only the first slash splits: "a/b/c" is the printer "a" with the instance "b/c".
    return {name.left(slash), name.mid(slash + 1), origin};
}

Destination chooseDestination(const DestinationSources& sources)
{
    if (!sources.lpdest.isEmpty())
        return destinationNamed(sources.lpdest, DestinationOrigin::Environment);
    // "lp" is the name the print system's own shells set for no choice.
    if (!sources.printer.isEmpty() && sources.printer != "lp")
        return destinationNamed(sources.printer, DestinationOrigin::Environment);
    for (const auto& [text, origin] :
         {std::pair{&sources.userOptions, DestinationOrigin::UserOptions},
          std::pair{&sources.systemOptions, DestinationOrigin::SystemOptions}}) {
        Destination chosen;
        // Each default line overwrites the one before, so the last in a text wins. The system's
        // text is consulted only when the user's names no default.
        for (const OptionsLine& line : optionsLines(*text, origin))
            if (line.isDefault)
                chosen = line.destination;
        if (!chosen.name.isEmpty())
            return chosen;
    }
    // The empty name with the origin Server leaves the choice to the print server.
    return {};
}

PrintOptions destinationOptions(const DestinationSources& sources, const QByteArray& name,
                                const QByteArray& instance)
{
    PrintOptions options;
    const QList<OptionsLine> system = optionsLines(sources.systemOptions, {});
    const QList<OptionsLine> user = optionsLines(sources.userOptions, {});
    // Later passes overwrite earlier ones: system printer, system instance, user printer, user
    // instance. An option on the user's plain printer line therefore beats the same option on the
    // system's instance line.
    for (const QList<OptionsLine>* lines : {&system, &user}) {
        for (const OptionsLine& line : *lines)
            if (sameName(line.destination.name, name) && line.destination.instance.isEmpty())
                parseInto(options, line.options);
        if (instance.isEmpty())
            continue;
        for (const OptionsLine& line : *lines)
            if (sameName(line.destination.name, name) &&
                sameName(line.destination.instance, instance))
                parseInto(options, line.options);
    }
    return options;
}

const QByteArray* findOption(const PrintOptions& options, const char* name)
{
    // The pointer returned leads into the list itself, so it holds only while the caller's list
    // lives unchanged.
    for (const auto& option : options)
        if (option.first.compare(name, Qt::CaseInsensitive) == 0)
            return &option.second;
    return nullptr;
}

} // namespace qarn
