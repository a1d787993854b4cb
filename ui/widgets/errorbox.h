#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace qarn
{

// Shows a failure's message to the user: the application title as caption,
// the stop icon, an OK button, the message with its full stop. Tests put a
// recording reporter in its place.
class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    virtual void showError(const QString& message) = 0;
};

// The modal message box of the running program. It belongs to the program's
// active window (the About window while that is up, else the main window), so
// it stacks above that window, centres on it and carries the program's icon.
class MessageBoxReporter final : public ErrorReporter
{
public:
    explicit MessageBoxReporter(QWidget* owner = nullptr) : m_owner(owner) {}
    // The window the box belongs to when none of the program's is active.
    void setOwner(QWidget* owner) { m_owner = owner; }
    void showError(const QString& message) override;

private:
    QWidget* owner() const;

    QPointer<QWidget> m_owner;
};

} // namespace qarn
