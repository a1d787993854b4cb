#pragma once

#include <QString>

namespace qarn
{

// Why the entries file could not be read, saved or deleted. A failure is a
// value: the file's calls hand it back, Remember Entries tells it once.
enum class EntriesFailure {
    System,           // a file system call failed: the detail is the system's own words
    Busy,             // another copy of the program held the folder's lock for every try
    NotRegularFile,   // a FIFO, folder, socket or device stands where the file goes
    NotReadBack,      // the file written beside it read back otherwise (a disk that cut it short)
    NoFolder,         // no configuration folder was given (the place has no path)
    NoAbsoluteFolder, // neither XDG_CONFIG_HOME nor HOME names an absolute folder
    FolderNotMade,    // the program's folder could not be created: the detail names it, with the
                      // system's reason
    TooLarge,         // the entries would make a larger file than is read back
    FieldTooLong,     // a field holds more than is kept: the detail names it
};

// A failure and what its words quote (the system's reason, a folder, a field).
struct EntriesError {
    EntriesFailure failure = EntriesFailure::System;
    QString detail;
    int systemError = 0; // errno of the call that failed, where the words give it apart

    bool operator==(const EntriesError&) const = default;
};

// What Remember Entries was doing when a failure stopped it.
enum class EntriesStep {
    Read,   // reading the file at the start
    Save,   // merging the entries into the file
    Delete, // deleting the file as the item is unchecked
};

// The user's words for a failure: the reason alone ...
[[nodiscard]] QString entriesFailureReason(const EntriesError& error);
// ... and the whole message, naming the step and the file ("Remember Entries:
// cannot save the entries to PATH: REASON").
[[nodiscard]] QString entriesFailureMessage(EntriesStep step, const QString& path,
                                            const EntriesError& error);
// Why the menu item is disabled when there is no place for the file.
[[nodiscard]] QString entriesUnavailableMessage(const EntriesError& error);

} // namespace qarn
