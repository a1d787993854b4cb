/*
 * Turns a PrintFailure value into one English sentence for the user. The problem picks the
 * sentence, and the other fields fill its gaps: the server, the time limit, the detail, and the
 * words of printStepWords, which follow "while" as in "while creating the job". Neither switch has
 * a default branch, so a compiler that warns about unhandled enumerators can point at a
 * PrintProblem or PrintStep added without words.
 */
#include "print/printfailure.h"

#include "print/printingmodule.h"

namespace qarn
{

// The words have no capital and no full stop, because they stand inside a longer sentence.
// `printer` goes unused for LookUpDefault, since the name is not known until that look-up is
// answered.
QString printStepWords(PrintStep step, const QString& printer)
{
    switch (step) {
    case PrintStep::None:
        return {};
    case PrintStep::LookUpDefault:
        return QStringLiteral("looking up the default printer");
    case PrintStep::LookUpPrinter:
        return QStringLiteral("looking up the printer %1").arg(printer);
    case PrintStep::LookUpMember:
        return QStringLiteral("looking up the member of %1").arg(printer);
    case PrintStep::ReadDriver:
        return QStringLiteral("reading the driver of %1").arg(printer);
    case PrintStep::CreateJob:
        return QStringLiteral("creating the job");
    case PrintStep::SendPage:
        return QStringLiteral("sending the page");
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

QString printFailureMessage(const PrintFailure& failure)
{
    const QString& server = failure.server;
    const QString step = printStepWords(failure.step, failure.printer);
    // Written with up to six significant digits and no trailing zeros: 30.0 becomes "30" and 0.5
    // becomes "0.5".
    const QString seconds = QString::number(failure.seconds);
    const QLatin1String unavailable("Printing is not available: ");
    switch (failure.problem) {
    case PrintProblem::NoDefaultPrinter:
        return QStringLiteral("There is no default printer currently selected");
    case PrintProblem::PrinterNotValid:
        return QStringLiteral("Printer selected is not valid");
    case PrintProblem::InProgress:
        return QStringLiteral("Printing in progress");
    case PrintProblem::ModuleMissing:
        // load() joins the paths it tried with "or", so two of them read "there is no A or B".
        return unavailable + QStringLiteral("there is no %1").arg(failure.detail);
    case PrintProblem::ModuleCutShort:
        return unavailable + QStringLiteral("%1 is cut short (%2 of %3 bytes)")
                                 .arg(failure.detail)
                                 .arg(failure.bytes)
                                 .arg(failure.expectedBytes);
    case PrintProblem::ModuleNotLoaded:
        return unavailable + failure.detail;
    case PrintProblem::ModuleWithoutEntry:
        return unavailable +
               QStringLiteral("%1 has no %2").arg(failure.detail, QLatin1String(printModuleEntry));
    case PrintProblem::ServerNotRunning:
        return QStringLiteral("The print server %1 is not running").arg(server);
    case PrintProblem::NoConnection:
        return QStringLiteral("The print server %1 is not answering: no connection within %2 s")
            .arg(server, seconds);
    case PrintProblem::NoFullAnswer:
        // Passing the strings in one arg() call fills the places in a single pass, so a %3 inside
        // the server or printer name stays plain text.
        return QStringLiteral(
                   "The print server %1 is not answering: no complete answer within %2 s while %3")
            .arg(server, seconds, step);
    case PrintProblem::ServerClosed:
        return QStringLiteral("The print server %1 closed the connection while %2")
            .arg(server, step);
    case PrintProblem::NotIpp:
        return QStringLiteral("The print server %1 gave an answer that is not IPP while %2")
            .arg(server, step);
    case PrintProblem::AnswerTooLarge:
        // The count is made a string first, because the arg() that takes several values at once
        // accepts only strings.
        return QStringLiteral("The print server %1 gave an answer of over %2 bytes while %3")
            .arg(server, QString::number(failure.bytes), step);
    case PrintProblem::HttpRefusal:
        return QStringLiteral("The print server %1 refused the request while %2: HTTP %3")
            .arg(server, step, failure.detail);
    case PrintProblem::ServerRefused:
        return QStringLiteral("The print server %1 refused the request while %2: %3")
            .arg(server, step, failure.detail);
    case PrintProblem::IncompleteAnswer:
        return QStringLiteral("The print server %1 gave an answer without %2 while %3")
            .arg(server, failure.detail, step);
    case PrintProblem::HandOverTooLong:
        return QStringLiteral(
                   "The print server %1 is not answering: the page was not taken within %2 s")
            .arg(server, seconds);
    case PrintProblem::ServerBusy:
        return QStringLiteral("The print server %1 is busy while %2: %3")
            .arg(server, step, failure.detail);
    case PrintProblem::NoEncryption:
        return QStringLiteral("The print server %1 did not complete an encrypted connection: %2")
            .arg(server, failure.detail);
    case PrintProblem::AsksForPassword:
        // Without a printer name, as when the default printer is still being looked up, the server
        // is named instead.
        return failure.printer.isEmpty()
                   ? QStringLiteral("The print server %1 asks for a password").arg(server)
                   : QStringLiteral("The printer %1 asks for a password").arg(failure.printer);
    case PrintProblem::PrinterRefused:
        // A step other than SendPage is worded as the job: a refused CreateJob reads "refused the
        // job: " and then the server's reason.
        return QStringLiteral("The printer %1 refused %2: %3")
            .arg(failure.printer,
                 failure.step == PrintStep::SendPage ? QStringLiteral("the page")
                                                     : QStringLiteral("the job"),
                 failure.detail);
    case PrintProblem::Abandoned:
        return QStringLiteral("The print was abandoned as the program ended");
    }
    return {};
}

} // namespace qarn
