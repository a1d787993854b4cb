/*
 * Lets the underlying style draw first, then, under a dark desktop palette, outlines edit box
 * panels on top.
 */
#include "ui/widgets/darkthemeedges.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleOption>

namespace qarn
{

bool DarkThemeEdges::isDark(const QPalette& desktop)
{
    return desktop.color(QPalette::Window).lightness() < 128;
}

QColor DarkThemeEdges::edgeColour(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Each channel is averaged in whole numbers: a base of 30 and text of 255 give 142.
    return QColor((base.red() + text.red()) / 2, (base.green() + text.green()) / 2,
                  (base.blue() + text.blue()) / 2);
}

void DarkThemeEdges::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The pages are black whatever the theme: the desktop's palette, not the
    // page's, says whether the theme is dark.
    if (element != PE_PanelLineEdit || !isDark(QGuiApplication::palette()))
        return;
    painter->save();
    painter->setPen(QPen(edgeColour(option->palette), 1));
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A one-pixel pen covers one pixel more than the rectangle's width and height, so without the
    // -1 the right and bottom edges would fall outside the box.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace qarn
