#pragma once

#include <QString>

namespace qarn
{

// Opens a web address, a mailto: link or a file with the desktop's handler.
// The result is ignored and nothing is shown on failure; no command line is
// ever built from the target.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual void open(const QString& target) = 0;
};

// The desktop's own handlers. A target without a scheme is a file name,
// resolved against the current working directory; a file not there is taken
// from the program's installed data folder when it is there instead.
class DesktopShell final : public Shell
{
public:
    DesktopShell();
    // `dataFolder` in place of the installed one.
    explicit DesktopShell(const QString& dataFolder) : m_dataFolder(dataFolder) {}
    void open(const QString& target) override;

private:
    QString m_dataFolder;
};

} // namespace qarn
