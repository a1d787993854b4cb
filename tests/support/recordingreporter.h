#pragma once

#include <QList>
#include <QStringList>

#include <functional>

#include "ui/widgets/errorbox.h"

namespace qarn
{

// Keeps each message the error box would show. A test that cares about the
// moment the box comes up sets `snapshot`: it runs as each box is shown, and
// what it returns (the window's labels, say) is kept beside the message.
class RecordingReporter final : public ErrorReporter
{
public:
    void showError(const QString& message) override
    {
        messages << message;
        if (snapshot)
            snapshots << snapshot();
    }

    QStringList messages;
    std::function<QStringList()> snapshot;
    QList<QStringList> snapshots;
};

} // namespace qarn
