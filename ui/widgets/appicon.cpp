/*
 * Builds the application icon from the square pictures in the icon folder. A scan maps each edge
 * length to its file, and the icon engine answers Qt's requests from that map. Sizes are settled
 * from the map alone; a picture is decoded only when a pixmap is asked for, and painting goes
 * through the same path.
 */
#include "ui/widgets/appicon.h"

#include <QDirIterator>
#include <QIconEngine>
#include <QMap>
#include <QPainter>

#include <algorithm>
#include <iterator>

#include "ui/widgets/picture.h"

namespace qarn
{
namespace
{

// The square pictures in the icon folder by their edge, found from the PNG
// headers alone.
using DrawnSizes = QMap<int, QString>;

DrawnSizes findDrawnSizes()
{
    // The map keeps its edges in ascending order, which the search in drawnFor relies on. Of two
    // pictures with the same edge, the one found later replaces the earlier.
    DrawnSizes drawn;
    QDirIterator files(QStringLiteral(":/icons"), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        const QSize size = pictureSize(path);
        if (size.isValid() && size.width() == size.height())
            drawn.insert(size.width(), path);
    }
    return drawn;
}

class DrawnSizesIconEngine : public QIconEngine
{
public:
    explicit DrawnSizesIconEngine(DrawnSizes drawn) : m_drawn(std::move(drawn)) {}

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        QList<QSize> sizes;
        for (const int edge : m_drawn.keys())
            sizes.append(QSize(edge, edge));
        return sizes;
    }

    // The smallest drawn size that fills the request, made smaller to fit it;
    // never a small one made larger.
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        if (m_drawn.isEmpty() || size.isEmpty())
            return {};
        // Were 16, 32 and 48 drawn, a request for 20x24 would pick 32 and shrink it to 20x20,
        // while 64x64 would pick 48 and leave it at 48.
        const int edge = drawnFor(size).key();
        return QSize(edge, edge).scaled(size.boundedTo(QSize(edge, edge)), Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        QPixmap picture = QPixmap::fromImage(readPicture(drawnFor(size).value()));
        if (picture.size() != actual)
            picture = picture.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Disabled and selected looks come from Qt's own rule for them.
        return mode == QIcon::Normal ? picture : QIcon(picture).pixmap(actual, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap picture = pixmap(rect.size(), mode, state);
        // The picture may be smaller than the rectangle, which need not be square, so it is
        // centred.
        QRect at(QPoint(), picture.size());
        at.moveCenter(rect.center());
        painter->drawPixmap(at, picture);
    }

    QIconEngine* clone() const override { return new DrawnSizesIconEngine(m_drawn); }
    QString key() const override { return QStringLiteral("qarn-drawn-sizes"); }
    bool isNull() override { return m_drawn.isEmpty(); }

private:
    // The map must not be empty, or there is no last entry to fall back on; actualSize checks this
    // first. The longer side decides, so the picture fills both.
    DrawnSizes::const_iterator drawnFor(const QSize& size) const
    {
        const auto fits = m_drawn.lowerBound(std::max(size.width(), size.height()));
        return fits != m_drawn.cend() ? fits : std::prev(m_drawn.cend());
    }

    DrawnSizes m_drawn;
};

} // namespace

QIcon applicationIcon()
{
    // QIcon takes ownership of the engine.
    return QIcon(new DrawnSizesIconEngine(findDrawnSizes()));
}

} // namespace qarn
