#include "ui/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionTab>

#include <limits>

#include "ui/picture.h"

namespace qarn
{

namespace
{

constexpr char pixelSizeProperty[] = "fontPixelSize";
constexpr char upperCaseProperty[] = "upperCase";
constexpr char pictureProperty[] = "picture";

// Narrow tabs need a narrow margin round their caption: the widest of ours,
// "Stop-S", leaves only a few pixels either side.
constexpr int tabCaptionMargin = 4;

class NarrowTabStyle final : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 2 * tabCaptionMargin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Hot tracking: the tab under the mouse pointer is lit.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const bool hovered =
            option->state.testFlag(State_MouseOver) && !option->state.testFlag(State_Selected);
        if (element == CE_TabBarTabShape && hovered) {
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
                QStyleOptionTab lit(*tab);
                lit.palette.setColor(QPalette::Button,
                                     tab->palette.color(QPalette::Highlight).lighter(190));
                QProxyStyle::drawControl(element, &lit, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

void applyPixelSize(QWidget* widget)
{
    const QVariant size = widget->property(pixelSizeProperty);
    if (!size.isValid())
        return;
    QFont font = widget->font();
    font.setPixelSize(size.toInt());
    widget->setFont(font);
}

void applyCharCase(QWidget* widget)
{
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (edit && edit->property(upperCaseProperty).toBool())
        edit->setValidator(new UpperCaseValidator(edit));
}

// An edit box has no length limit: Qt's default of 32,767 characters would
// cut a long paste without a word.
void liftLengthLimit(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setMaxLength(std::numeric_limits<int>::max());
}

void applyPicture(QWidget* widget)
{
    auto* image = qobject_cast<QLabel*>(widget);
    if (!image)
        return;
    const QVariant path = image->property(pictureProperty);
    if (path.isValid())
        image->setPixmap(loadPicture(path.toString()));
}

} // namespace

void applyDesign(QWidget* root)
{
    // Parents come before their children, so a control's own size wins over
    // the one it inherits.
    applyPixelSize(root);
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        applyPixelSize(widget);
        applyCharCase(widget);
        liftLengthLimit(widget);
        applyPicture(widget);
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            fitLabel(label);
    }
}

void fitLabel(QLabel* label)
{
    const QRect before = label->geometry();
    label->adjustSize();
    if (label->alignment() & Qt::AlignRight)
        label->move(before.right() + 1 - label->width(), before.top());
    else
        label->move(before.topLeft());
}

void setFittedText(QLabel* label, const QString& text)
{
    label->setText(text);
    fitLabel(label);
}

QValidator::State UpperCaseValidator::validate(QString& input, int& /*pos*/) const
{
    for (QChar& c : input)
        c = c.toUpper();
    return Acceptable;
}

FixedWidthTabBar::FixedWidthTabBar(int tabWidth, QWidget* parent)
    : QTabBar(parent), m_tabWidth(tabWidth)
{
    auto* style = new NarrowTabStyle;
    style->setParent(this);
    setStyle(style);
}

QSize FixedWidthTabBar::tabSizeHint(int index) const
{
    return {m_tabWidth, QTabBar::tabSizeHint(index).height()};
}

QSize FixedWidthTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    auto* tabs = new FixedWidthTabBar(tabWidth, this);
    // The tab strip is clicked, never tabbed to; the tab under the mouse is lit.
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setAttribute(Qt::WA_Hover);
    setTabBar(tabs);
}

} // namespace qarn
