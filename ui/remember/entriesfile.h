#pragma once

// The file behind Remember Entries: one INI file in the user's configuration
// folder whose presence means the item is checked. While it is absent the
// program only asks whether it exists and never opens it (and lists the
// folder, when there, for what a killed save left), so an unchecked program
// reads and writes no file. A file that cannot be trusted yields
// nothing: it is read by our own reader of the few lines we write (plain
// texts only, never a serialised value of any other type), only the names
// asked for are looked up, only texts of bounded length are taken, and a file
// too large to be ours is not parsed.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "ui/remember/entriesfailure.h"

namespace qarn
{

// The entries of the window: texts by control name, and the page shown;
// the Risk Planner's fields (and its risk's unit) by name, in a section of
// their own.
struct RememberedState {
    QHash<QString, QString> fields;
    QHash<QString, QString> results;
    std::optional<int> page;
    QHash<QString, QString> planner;

    [[nodiscard]] bool isEmpty() const
    {
        return fields.isEmpty() && results.isEmpty() && !page && planner.isEmpty();
    }
};

// What a load looks up, and how much it takes.
struct RememberedNames {
    QStringList fields;
    QStringList results;
    QStringList planner;
    int pageCount = 0;
    qsizetype maxFieldLength = 0;
    qsizetype maxResultLength = 0;
};

// What a load found, and why nothing could be read from a file that is there
// but cannot be opened as a regular file.
struct LoadedEntries {
    RememberedState state;
    std::optional<EntriesError> failure;
};

// Where the file goes, or why there is no such place.
struct EntriesPlace {
    QString path;                        // empty when there is no usable configuration folder
    std::optional<EntriesError> failure; // why, when there is none
};

class EntriesFile
{
public:
    // No text kept is longer; a longer line is skipped undecoded.
    static constexpr qsizetype maxTextLength = 64 * 1024;
    // Far above any trader's entries; a larger file is not parsed at all, so
    // a huge or hostile file cannot hold up the start.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

    explicit EntriesFile(QString path);

    // The file in the user's configuration folder: $XDG_CONFIG_HOME, or
    // $HOME/.config; a relative folder counts as none.
    [[nodiscard]] static EntriesPlace defaultPlace();

    [[nodiscard]] const QString& path() const { return m_path; }

    // Whether the file is there; the only look at the disk an unchecked
    // program makes.
    [[nodiscard]] bool exists() const;

    // Removes what a save that never finished left in the folder, when the
    // folder is there and no copy is saving; the folder is only listed.
    // Returns whether the folder is there.
    bool tidyFolder() const;

    // What can be used of the file; whatever is missing, not a plain text,
    // too long, out of range or of another version is left out. Only a
    // regular file is read, and opening never waits.
    [[nodiscard]] LoadedEntries load(const RememberedNames& names) const;

    // Whether a merge may create the file, or only change one that is there
    // (a file gone means another copy of the program unchecked the item).
    enum class Missing { Create, LeaveAbsent };

    // Writes `changes` onto the file as it is now, entry by entry, keeping
    // the rest of what it holds: written beside it, read back, then renamed
    // over it, so a crash or a full disk leaves the previous file intact.
    // Copies of the program take turns. Returns the failure, if any.
    [[nodiscard]] std::optional<EntriesError>
    merge(const RememberedNames& names, const RememberedState& changes, Missing missing) const;

    // Deletes the file, and the program's folder if nothing else is left in
    // it. Returns the failure when the file is still there.
    [[nodiscard]] std::optional<EntriesError> remove() const;

private:
    QString m_path;
};

} // namespace qarn
