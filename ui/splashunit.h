#pragma once

#include <QWidget>
#include <memory>

namespace Ui
{
class TSplash;
}

// The card shown while the program starts: portrait, product logo and title,
// the risk warning and the credits. It has no behaviour of its own; start-up
// shows it, paints it at once, brings it to the front for the pause and hides
// it. Frameless, it offers nothing to move, resize or close it with.
class TSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TSplash(QWidget* parent = nullptr);
    ~TSplash() override;

    // Shows the card, completes its design (fonts, pictures, the labels'
    // sizes) and paints it before returning, letting no user input through:
    // start-up has no event loop running yet.
    void showAndPaint();

private:
    void fitScreen();
    void completeDesign();

    std::unique_ptr<Ui::TSplash> ui;
    qreal m_designScale = 1;
};
