#pragma once

#include <QString>

namespace qarn {

// Opens a web address, a mailto: link or a file with the desktop's handler.
// The result is ignored and nothing is shown on failure; no command line is
// ever built from the target.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void open(const QString& target) = 0;
};

// The desktop's own handlers. A target without a scheme is a file name,
// resolved against the current working directory.
class DesktopShell final : public Shell {
public:
    void open(const QString& target) override;
};

} // namespace qarn
