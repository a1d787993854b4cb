#include "ui/widgets/errorboxtext.h"

#include <QStringList>

#include "calc/failure.h"

namespace qarn
{

namespace
{

// A quoted text up to this many shown characters is quoted whole; a longer
// one keeps this many at each end. A few dozen characters keep the box well
// inside any screen, at any font.
constexpr qsizetype wholeQuoteLimit = 64;
constexpr qsizetype keptAtEachEnd = 24;
// Messages of the program's own are short; this only guards the screen.
constexpr qsizetype messageLimit = 600;

constexpr char16_t ellipsis = u'\u2026';
constexpr char16_t firstStrongIsolate = u'\u2068';
constexpr char16_t popDirectionalIsolate = u'\u2069';

bool isDirectionControl(char32_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

// How one character of a field text is shown: control characters, direction
// marks and line separators as escapes, so none acts on the message.
QString shown(char32_t c)
{
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    if (isDirectionControl(c) || c == 0x2028 || c == 0x2029)
        return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    return QString::fromUcs4(&c, 1);
}

QString joined(const QStringList& pieces, qsizetype from, qsizetype to)
{
    QString out;
    for (qsizetype i = from; i < to; ++i)
        out += pieces[i];
    return out;
}

// ASCII cannot turn the words around it; anything else is set apart.
QString isolated(const QString& piece, bool needed)
{
    return needed ? firstStrongIsolate + piece + popDirectionalIsolate : piece;
}

QString shownQuote(const QString& text)
{
    QStringList pieces;
    const QList<uint> characters = text.toUcs4();
    bool ascii = true;
    for (const uint c : characters) {
        pieces << shown(c);
        ascii = ascii && c < 0x80;
    }
    qsizetype length = 0;
    for (const QString& piece : pieces)
        length += piece.size();
    if (length <= wholeQuoteLimit)
        return isolated(pieces.join(QString()), !ascii);

    qsizetype head = 0, kept = 0;
    while (head < pieces.size() && kept + pieces[head].size() <= keptAtEachEnd)
        kept += pieces[head++].size();
    qsizetype tail = pieces.size();
    kept = 0;
    while (tail > head && kept + pieces[tail - 1].size() <= keptAtEachEnd)
        kept += pieces[--tail].size();
    const QString middle =
        QStringLiteral("%1 (%2 characters) %1").arg(QChar(ellipsis)).arg(characters.size());
    return isolated(joined(pieces, 0, head), !ascii) + middle +
           isolated(joined(pieces, tail, pieces.size()), !ascii);
}

// A word longer than this (a path, mostly) keeps this many characters at
// each end: the box breaks lines only between words, and the words after a
// long path (the reason) would go off the screen with the path's end.
constexpr qsizetype wordLimit = 80;
constexpr qsizetype keptOfAWord = 32;

QString shortenedWords(const QString& message)
{
    QStringList words = message.split(u' ');
    for (QString& word : words) {
        if (word.size() <= wordLimit)
            continue;
        // Never half a character: a surrogate pair stays whole or goes.
        const qsizetype head = keptOfAWord - (word[keptOfAWord - 1].isHighSurrogate() ? 1 : 0);
        const qsizetype tail =
            keptOfAWord - (word[word.size() - keptOfAWord].isLowSurrogate() ? 1 : 0);
        word = word.left(head) + ellipsis + word.right(tail);
    }
    return words.join(u' ');
}

QString shortened(const QString& original)
{
    const QString message = shortenedWords(original);
    if (message.size() <= messageLimit)
        return message;
    const qsizetype half = messageLimit / 2;
    return message.left(half) + ellipsis + message.right(half);
}

} // namespace

QString errorBoxText(const QString& message)
{
    // The message comes worded by calc/; its quote sits where that wording
    // puts a field's text.
    const QString pattern = QString::fromStdString(failureMessage(Failure::InvalidText, "@"));
    const qsizetype at = pattern.indexOf(u'@');
    const QString before = pattern.left(at);
    const QString after = pattern.mid(at + 1);

    QString text;
    if (message.size() >= before.size() + after.size() && message.startsWith(before) &&
        message.endsWith(after)) {
        const QString quote =
            message.mid(before.size(), message.size() - before.size() - after.size());
        text = before + shownQuote(quote) + after;
    } else {
        text = shortened(message);
    }
    return QString::fromStdString(withFullStop(text.toStdString()));
}

} // namespace qarn
