#pragma once

// The file behind Remember Entries: one INI file in the user's configuration
// folder whose presence means the item is checked. While it is absent the
// program only asks whether it exists and never opens it, so an unchecked
// program reads and writes nothing. A file that cannot be trusted yields
// nothing: only the names asked for are looked up, only plain texts of
// bounded length are taken, and a file too large to be ours is not parsed.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace qarn
{

// The entries of the window: texts by control name, and the page shown.
struct RememberedState {
    QHash<QString, QString> fields;
    QHash<QString, QString> results;
    std::optional<int> page;
};

// What a load looks up, and how much it takes.
struct RememberedNames {
    QStringList fields;
    QStringList results;
    int pageCount = 0;
    qsizetype maxFieldLength = 0;
    qsizetype maxResultLength = 0;
};

class EntriesFile
{
public:
    explicit EntriesFile(QString path);

    // The file in the user's configuration folder ($XDG_CONFIG_HOME).
    [[nodiscard]] static QString defaultPath();

    [[nodiscard]] const QString& path() const { return m_path; }

    // Whether the file is there; the only look at the disk an unchecked
    // program makes.
    [[nodiscard]] bool exists() const;

    // What can be used of the file; whatever is missing, of the wrong type,
    // too long, out of range or of another version is left out.
    [[nodiscard]] RememberedState load(const RememberedNames& names) const;

    // Replaces the file as a whole: written beside it, read back, then
    // renamed over it, so a crash or a full disk leaves the previous file
    // intact. Returns the reason on failure.
    [[nodiscard]] std::optional<QString> save(const RememberedState& state) const;

    // Deletes the file, and the program's folder if that is left empty.
    void remove() const;

private:
    QString m_path;
};

} // namespace qarn
