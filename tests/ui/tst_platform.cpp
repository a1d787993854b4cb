/*
 * Feeds messages to the real message box reporter and throws exceptions through the application's
 * event delivery, then checks what would be shown. The box test runs a timer alongside the
 * blocking call, so the box is read and dismissed from inside its own event loop. The exception
 * test swaps in a recording reporter and sends an event to an object that throws. Both rely on the
 * application object that main creates first.
 */
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include "tests/support/recordingreporter.h"
#include "ui/application.h"
#include "ui/widgets/errorbox.h"

// The error box as the trader sees it, and the application object's last
// line of defence against an exception escaping a handler.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void errorBoxShowsMessageWithFullStop_data();
    void errorBoxShowsMessageWithFullStop();
    void escapedExceptionIsShownNotFatal_data();
    void escapedExceptionIsShownNotFatal();
};

namespace
{

// A receiver whose event handler throws what it was given.
class Thrower final : public QObject
{
public:
    explicit Thrower(std::function<void()> raise) : m_raise(std::move(raise)) {}
    bool event(QEvent* event) override
    {
        // Only a User event raises; the other events a QObject receives take the normal path.
        if (event->type() == QEvent::User)
            m_raise();
        return QObject::event(event);
    }

private:
    std::function<void()> m_raise;
};

} // namespace

void TestPlatform::errorBoxShowsMessageWithFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("full stop added") << "Floating point overflow"
                                     << "Floating point overflow.";
    QTest::newRow("quoted empty text") << "'' is not a valid floating point value"
                                       << "'' is not a valid floating point value.";
    // The point inside the quotes is not the last character, so a stop is still added; the next
    // row already ends in one and stays as it is.
    QTest::newRow("quote ending in a point") << "'1.' is not a valid floating point value"
                                             << "'1.' is not a valid floating point value.";
    QTest::newRow("one full stop only") << "Unknown error."
                                        << "Unknown error.";
}

void TestPlatform::errorBoxShowsMessageWithFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    qApp->setApplicationDisplayName(QStringLiteral("Selvo Qarn Stock Calculator"));

    // The box is read and closed from the loop it runs; whatever opened is
    // closed there, so a wrong box fails the checks below instead of
    // leaving the test waiting on it.
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool boxOpened = false;
    QTimer closer;
    // Ticks every 10 ms while showError blocks. A tick that finds no modal widget leaves the timer
    // running for another try.
    connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        closer.stop();
        auto* box = qobject_cast<QMessageBox*>(modal);
        boxOpened = box != nullptr;
        if (box) {
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
        }
        // Ending the dialog lets showError return; a modal widget that is no dialog can only be
        // closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
        else
            modal->close();
    });
    closer.start(10);
    qarn::MessageBoxReporter reporter;
    reporter.showError(message);
    // Still running if no modal widget ever appeared.
    closer.stop();

    QVERIFY2(boxOpened, "no message box opened");
    QCOMPARE(caption, QStringLiteral("Selvo Qarn Stock Calculator"));
    QCOMPARE(text, shown);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPlatform::escapedExceptionIsShownNotFatal_data()
{
    QTest::addColumn<std::function<void()>>("raise");
    QTest::addColumn<QString>("shown");

    QTest::newRow("standard exception")
        << std::function<void()>([] { throw std::runtime_error("Printer on fire"); })
        << "Printer on fire";
    // An int carries no what() text, so a fixed message is expected.
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; }) << "Unknown error";
}

void TestPlatform::escapedExceptionIsShownNotFatal()
{
    QFETCH(std::function<void()>, raise);
    QFETCH(QString, shown);
    // The cast holds because main builds a QarnApplication, not a plain QApplication.
    auto* app = static_cast<qarn::QarnApplication*>(qApp);
    qarn::RecordingReporter errors;
    app->setErrorReporter(&errors);

    Thrower receiver(raise);
    QEvent event(QEvent::User);
    // sendEvent delivers before it returns, so the message can be compared at once. The throw
    // leaves the handler without a result, and false is expected in its place.
    QCOMPARE(QCoreApplication::sendEvent(&receiver, &event), false);
    QCOMPARE(errors.messages, QStringList{shown});

    // The loop carries on: a queued call still runs.
    bool ran = false;
    // Runs only when QTRY_VERIFY spins the event loop.
    QTimer::singleShot(0, app, [&] { ran = true; });
    QTRY_VERIFY(ran);
    app->setErrorReporter(nullptr);
}

int main(int argc, char* argv[])
{
    qarn::QarnApplication app(argc, argv);
    TestPlatform test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform.moc"
