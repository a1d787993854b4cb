#pragma once

#include <QLabel>

// A label or picture that acts on a click: a press and a release of the left
// button, both inside it. Its cursor is set by its form, not here, since not
// every clickable control shows the hand. Given a focus policy (by its form
// or window), it is reached with Tab and acts on Enter or Space, with the
// platform's focus frame round it while it has the focus and no change to its
// look otherwise.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
};
