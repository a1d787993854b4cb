#pragma once

#include <QStringList>

#include "ui/platform/errorbox.h"
#include "ui/platform/shell.h"

// Stand-ins for the desktop seams: they keep what the error box would show
// and what the shell would open, so a test reads them without a person.
class RecordingReporter final : public qarn::ErrorReporter
{
public:
    void showError(const QString& message) override { messages << message; }
    QStringList messages;
};

class RecordingShell final : public qarn::Shell
{
public:
    void open(const QString& target) override { targets << target; }
    QStringList targets;
};
