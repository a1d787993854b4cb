/*
 * Turns an EntriesError into the user's English text, without touching the file system or keeping
 * state. The two message builders both take their reason from entriesFailureReason, so a reason is
 * worded in one place and carries no full stop.
 */
#include "ui/remember/entriesfailure.h"

#include <QDir>

#include <cstring>

#include "ui/remember/entriesfile.h"

namespace qarn
{

QString entriesFailureReason(const EntriesError& error)
{
    switch (error.failure) {
    case EntriesFailure::System:
        return error.detail;
    case EntriesFailure::Busy:
        return QStringLiteral("another copy of the program keeps it busy");
    case EntriesFailure::NotRegularFile:
        return QStringLiteral("not a regular file");
    case EntriesFailure::NotReadBack:
        return QStringLiteral("the file did not read back as written");
    case EntriesFailure::NoFolder:
        return QStringLiteral("no configuration folder");
    case EntriesFailure::NoAbsoluteFolder:
        return QStringLiteral("no configuration folder: neither XDG_CONFIG_HOME nor HOME names an "
                              "absolute folder");
    case EntriesFailure::FolderNotMade:
        // strerror answers in the locale's encoding, hence fromLocal8Bit. Both values go in
        // through one arg call, so a "%2" in the folder's name is not replaced.
        return QStringLiteral("cannot create the folder %1: %2")
            .arg(error.detail, QString::fromLocal8Bit(std::strerror(error.systemError)));
    case EntriesFailure::TooLarge:
        // Integer division drops a part MiB: a limit of 1572864 bytes would read as 1.
        return QStringLiteral("the entries would take more than %1 MiB, more than is kept")
            .arg(EntriesFile::maxFileSize / (1024 * 1024));
    case EntriesFailure::FieldTooLong:
        return QStringLiteral("%1 holds more than %2 characters, more than is kept; its page is "
                              "kept as it was")
            .arg(error.detail)
            .arg(EntriesFile::maxTextLength);
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return error.detail;
}

QString entriesFailureMessage(EntriesStep step, const QString& path, const EntriesError& error)
{
    QString doing;
    switch (step) {
    case EntriesStep::Read:
        doing = QStringLiteral("read");
        break;
    case EntriesStep::Save:
        doing = QStringLiteral("save the entries to");
        break;
    case EntriesStep::Delete:
        doing = QStringLiteral("delete");
        break;
    }
    // One arg call again: a path such as /tmp/%3 is shown as it stands instead of taking in the
    // reason.
    return QStringLiteral("Remember Entries: cannot %1 %2: %3")
        .arg(doing, QDir::toNativeSeparators(path), entriesFailureReason(error));
}

QString entriesUnavailableMessage(const EntriesError& error)
{
    return QStringLiteral("Remember Entries is unavailable: %1").arg(entriesFailureReason(error));
}

} // namespace qarn
