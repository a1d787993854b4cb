#pragma once

// Says a short text to a screen reader at once, wherever the focus is: a
// label of one pixel, exposed as a notification and named with the text, is
// shown, which a reader speaks ("notification Reward/Risk Ratio 2.00; ...").
// It draws nothing; a sighted user sees no change.

#include <QObject>

class QLabel;
class QString;
class QWidget;

namespace qarn
{

class Announcement final : public QObject
{
public:
    // Owned by `parent`, whose child the label becomes.
    explicit Announcement(QWidget* parent);

    void say(const QString& text);
    [[nodiscard]] QString lastSaid() const;

private:
    QLabel* m_label;
};

} // namespace qarn
