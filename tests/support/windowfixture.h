#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/support/recordingpageprinter.h"
#include "tests/support/recordingreporter.h"
#include "tests/support/recordingshell.h"
#include "ui/form.h"

// The real main window on recording seams, shown and active, with helpers
// that fill a page and press its "Calculate". File, Print goes to the
// recording printer, or to `pagePrinter` where one is handed in.
struct WindowFixture {
    qarn::RecordingReporter errors;
    qarn::RecordingShell shell;
    qarn::RecordingPagePrinter printer;
    TQarnCalcMain window;

    WindowFixture() : window(qarn::MainWindowServices{errors, shell, printer, {}}) {}
    explicit WindowFixture(qarn::PagePrinter& pagePrinter)
        : window(qarn::MainWindowServices{errors, shell, pagePrinter, {}})
    {
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    template <typename T> T* find(const QString& name) const
    {
        T* child = window.findChild<T*>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }

    QTabWidget* pages() const { return find<QTabWidget>(QStringLiteral("PageControl1")); }

    // Shows `page`, sets each named field's text and clicks the page's button.
    void calculate(int page, const QList<std::pair<QString, QString>>& texts,
                   const QString& button) const
    {
        pages()->setCurrentIndex(page);
        for (const auto& [field, text] : texts)
            find<QLineEdit>(field)->setText(text);
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
    }
};
