#pragma once

// Why a print did not reach the printer. A failure is a value: the print
// module hands it back, the window words it with printFailureMessage and
// shows it in the error box. Tests compare values, not texts.

#include <QString>

namespace qarn
{

// What the hand-over was doing when the server failed it, as the message
// says it.
enum class PrintStep {
    None,          // no step: a failure of the whole print
    LookUpDefault, // asking the server for its default printer
    LookUpPrinter, // asking for the printer chosen by name
    LookUpMember,  // asking for the first member of a class
    ReadDriver,    // reading the printer's driver file for its paper
    CreateJob,     // creating the job
    SendPage,      // sending the page and reading the answer to it
};

enum class PrintProblem {
    NoDefaultPrinter,   // no printer chosen, and the server has no default
    PrinterNotValid,    // the printer chosen cannot be printed on
    InProgress,         // a second print while the first is handed over
    ModuleMissing,      // no print module at any of its places (detail: them)
    ModuleCutShort,     // the module file is shorter than its headers say (detail: its path)
    ModuleNotLoaded,    // the loader refused the module (detail: the loader's words)
    ModuleWithoutEntry, // the module has no entry of this build (detail: its path)
    ServerNotRunning,   // nothing listens where the server should be
    NoConnection,       // the connect itself did not end within the step (seconds)
    NoFullAnswer,       // no complete answer within the step's time (seconds)
    ServerClosed,       // the server closed the connection mid-step
    NotIpp,             // an answer that is no IPP
    AnswerTooLarge,     // an answer over the size limit (bytes)
    HttpRefusal,        // an HTTP status other than OK (detail: the status)
    ServerRefused,      // an IPP refusal of a look-up (detail: the server's reason)
    IncompleteAnswer,   // an answer without something it must have (detail: what)
    HandOverTooLong,    // the whole hand-over's time ran out (seconds)
    ServerBusy,         // busy, and still busy when asked again (detail: its reason)
    NoEncryption,       // encryption required, the server has none (detail: the reason)
    AsksForPassword,    // a password would be needed (the printer, or else the server)
    PrinterRefused,     // the printer refused the job or the page (detail: its reason)
    Abandoned,          // the program ended during the print
};

struct PrintFailure {
    PrintProblem problem = PrintProblem::NoDefaultPrinter;
    PrintStep step = PrintStep::None;
    QString server{};  // as the message names it: a socket path, or host:port
    QString printer{}; // the printer looked up or printed on, if known
    QString detail{};  // the server's own reason, or what else the problem names
    double seconds = 0;
    qint64 bytes = 0;         // the size limit passed, or a file's size
    qint64 expectedBytes = 0; // the size a file should have

    friend bool operator==(const PrintFailure&, const PrintFailure&) = default;
};

// The failure in the user's words, without the full stop the error box adds.
[[nodiscard]] QString printFailureMessage(const PrintFailure& failure);

// The words for a step, as a message puts them after "while".
[[nodiscard]] QString printStepWords(PrintStep step, const QString& printer);

} // namespace qarn
