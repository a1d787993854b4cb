#pragma once

#include <QStringList>

#include "ui/platform/shell.h"

namespace qarn
{

// Keeps each target the desktop's shell would have opened.
class RecordingShell final : public Shell
{
public:
    void open(const QString& target) override { opened << target; }

    QStringList opened;
};

} // namespace qarn
