#pragma once

// Inside the print module: the printer a print goes to and the options it
// goes with, chosen as the print system's own commands choose them: the
// LPDEST or PRINTER environment variable, else the default the user's and
// then the system's lpoptions file names, else the print server's default;
// the options those files give that printer (or its instance) go with the
// job.

#include <QByteArray>
#include <QList>

#include <utility>

namespace qarn
{

// Options as name and value, in the order given; a later one of the same
// name replaces the earlier.
using PrintOptions = QList<std::pair<QByteArray, QByteArray>>;

// Where the printer was named.
enum class DestinationOrigin {
    Environment,   // LPDEST, or PRINTER unless it is "lp"
    UserOptions,   // the "Default" line of ~/.cups/lpoptions
    SystemOptions, // the "Default" line of the system's lpoptions
    Server,        // none named: the print server's default
};

// What the choice is made from, as held values.
struct DestinationSources {
    QByteArray lpdest;
    QByteArray printer;
    QByteArray userOptions;   // the text of ~/.cups/lpoptions
    QByteArray systemOptions; // the text of lpoptions in the server root

    // This process's environment and files: HOME, CUPS_SERVERROOT (else
    // /etc/cups). A file that cannot be read counts as empty.
    [[nodiscard]] static DestinationSources ofThisProcess();
};

struct Destination {
    QByteArray name; // empty: the server's default, whatever it is
    QByteArray instance;
    DestinationOrigin origin = DestinationOrigin::Server;
};

[[nodiscard]] Destination chooseDestination(const DestinationSources& sources);

// A "printer" or "printer/instance" name split in two.
[[nodiscard]] Destination destinationNamed(const QByteArray& name, DestinationOrigin origin);

// The options the lpoptions files give a printer or its instance: the
// system's first, the user's over them; an instance starts from its
// printer's.
[[nodiscard]] PrintOptions destinationOptions(const DestinationSources& sources,
                                              const QByteArray& name, const QByteArray& instance);

// The value of an option, if it is given.
[[nodiscard]] const QByteArray* findOption(const PrintOptions& options, const char* name);

} // namespace qarn
