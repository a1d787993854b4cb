#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace qarn
{

// Keeps an edit box's selection while the menu bar has the keyboard. Qt 6.4's
// (Debian 12's) edit box drops its selection whenever the menu bar takes the
// focus (Alt, Alt+M ...), so the first field's selected "0" would take the
// typed number after it instead of giving way to it. Using a menu leaves the
// field as it was.
class KeptSelection final : public QObject
{
public:
    // Watches every edit box under `window`; owned by it.
    explicit KeptSelection(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_edit; // the edit box the menu bar took the keyboard from
    QString m_text;
    int m_start = -1;
    int m_length = 0;
};

} // namespace qarn
