#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The pages as a user meets them, written by hand once in
// tests/support/pages.json (which the AT-SPI test reads too), for the tests
// that hold the program to them: what they expect is said there, never taken
// from the program's own table.
struct PageAsSeen {
    QString tab;   // the tab's text
    QString name;  // the name qarncalc-cli takes
    int texts = 0; // how many texts qarncalc-cli takes: the first edit boxes'
    // Each edit box in tab order: its component name and the caption beside it.
    QList<std::pair<QString, QString>> editBoxes;
};

inline const QList<PageAsSeen>& pagesAsSeen()
{
    static const QList<PageAsSeen> pages = [] {
        QFile file(QStringLiteral(QARN_PAGES_AS_SEEN));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", QARN_PAGES_AS_SEEN);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            qFatal("%s: %s", QARN_PAGES_AS_SEEN, qPrintable(error.errorString()));
        QList<PageAsSeen> read;
        for (const QJsonValue& value : document.object().value(u"pages").toArray()) {
            const QJsonObject page = value.toObject();
            PageAsSeen seen{page.value(u"tab").toString(),
                            page.value(u"name").toString(),
                            page.value(u"texts").toInt(),
                            {}};
            for (const QJsonValue& box : page.value(u"editBoxes").toArray())
                seen.editBoxes.append({box[0].toString(), box[1].toString()});
            read.append(seen);
        }
        return read;
    }();
    return pages;
}

// The tabs' texts in order.
inline QStringList pageTabs()
{
    QStringList tabs;
    for (const PageAsSeen& page : pagesAsSeen())
        tabs << page.tab;
    return tabs;
}

// The names qarncalc-cli takes, in order and apart by spaces ("plan size ...").
inline QByteArray pageNames()
{
    QStringList names;
    for (const PageAsSeen& page : pagesAsSeen())
        names << page.name;
    return names.join(u' ').toUtf8();
}
