#pragma once

// Says a short text to a screen reader at once, wherever the focus is: a
// label of one pixel, exposed as a notification and named with the text, is
// shown, which a reader speaks ("notification Reward/Risk Ratio 2.00; ...").
// It draws nothing; a sighted user sees no change. Shortly after, it hides
// again, so that a review of the window does not read it as part of the page.

#include <QObject>
#include <QTimer>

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
    // What is being said, until the label hides again.
    [[nodiscard]] QString lastSaid() const;

    // How long the label stays shown: long enough for a busy reader to ask
    // for its name.
    static constexpr int shownMs = 3000;

private:
    QLabel* m_label;
    QTimer m_hide;
};

} // namespace qarn
