#pragma once

#include <QString>

class QWidget;

namespace qarn {

// Shows a failure's message to the user: the application title as caption,
// the stop icon, an OK button, the message with its full stop. Tests put a
// recording reporter in its place.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void showError(const QString& message) = 0;
};

// The modal message box of the running program.
class MessageBoxReporter final : public ErrorReporter {
public:
    explicit MessageBoxReporter(QWidget* parent = nullptr) : m_parent(parent) {}
    void showError(const QString& message) override;

private:
    QWidget* m_parent;
};

} // namespace qarn
