#pragma once

#include <QString>

#include <optional>

namespace qarn
{

// Opens a web address, a mailto: link or a file with the desktop's handler;
// no command line is ever built from the target. When no handler could be
// started, the message for the user comes back.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual std::optional<QString> open(const QString& target) = 0;
};

// What the user is told when `target` could not be opened.
[[nodiscard]] QString cannotOpenMessage(const QString& target);

// The desktop's own handlers. A target without a scheme is a file name,
// resolved against the current working directory; a file not there is taken
// from the program's installed data folder when it is there instead.
class DesktopShell final : public Shell
{
public:
    DesktopShell();
    // `dataFolder` in place of the installed one.
    explicit DesktopShell(const QString& dataFolder) : m_dataFolder(dataFolder) {}
    std::optional<QString> open(const QString& target) override;

private:
    QString m_dataFolder;
};

} // namespace qarn
