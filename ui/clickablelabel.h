#pragma once

#include <QLabel>

// A label or picture that acts on a click: a press and a release of the left
// button, both inside it. Its cursor is set by its form, not here, since not
// every clickable control shows the hand.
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

private:
    bool m_pressed = false;
};
