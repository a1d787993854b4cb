#pragma once

#include <QStringList>

#include "ui/platform/shell.h"

namespace qarn
{

// Keeps each target the desktop's shell would have opened; with `fails`
// set, none could be opened.
class RecordingShell final : public Shell
{
public:
    std::optional<QString> open(const QString& target) override
    {
        opened << target;
        if (fails)
            return cannotOpenMessage(target);
        return std::nullopt;
    }

    QStringList opened;
    bool fails = false;
};

} // namespace qarn
