#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

namespace qarn
{

// Whether the desktop can keep a window above others. On X11 it can when the
// running window manager lists the above state among what it supports,
// checked when the window appears and again whenever the window manager
// changes. A Wayland compositor never lets a client keep itself above others.
// Elsewhere Qt's flag is trusted.
class StayOnTopAvailability : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit StayOnTopAvailability(QWidget& window);
    ~StayOnTopAvailability() override;

    bool isAvailable() const { return m_available; }

signals:
    void availabilityChanged(bool available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void check();

    bool m_available = false;
    unsigned m_supportedAtom = 0;
    unsigned m_checkAtom = 0;
};

// Puts a top-level window above all normal windows, or back among them, on
// the native window as it is: same window, place, size, maximized state,
// focus and contents (QWidget::setWindowFlags would re-create the window;
// the flag is changed on its QWindow instead).
void setStaysOnTop(QWidget& window, bool on);

} // namespace qarn
