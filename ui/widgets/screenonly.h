#pragma once

#include <QWidget>

namespace qarn
{

// A widget that only helps on screen (a focus frame) and stays off the page
// on paper, which hides it while it paints the page.
inline constexpr char screenOnlyProperty[] = "qarnScreenOnly";

inline void markScreenOnly(QWidget* widget)
{
    widget->setProperty(screenOnlyProperty, true);
}

[[nodiscard]] inline bool isScreenOnly(const QWidget* widget)
{
    return widget->property(screenOnlyProperty).toBool();
}

} // namespace qarn
