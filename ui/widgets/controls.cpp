#include "ui/widgets/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionTab>

#include <algorithm>
#include <limits>

#include "ui/widgets/picture.h"

namespace qarn
{

namespace
{

constexpr char pixelSizeProperty[] = "fontPixelSize";
constexpr char upperCaseProperty[] = "upperCase";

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

void applyPixelSize(QWidget* widget, qreal designScale)
{
    const QVariant size = widget->property(pixelSizeProperty);
    if (!size.isValid())
        return;
    QFont font = widget->font();
    font.setPixelSize(std::max(1, qRound(size.toInt() * designScale)));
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

void applyPicture(QWidget* widget, qreal designScale)
{
    auto* image = qobject_cast<QLabel*>(widget);
    if (!image)
        return;
    const QVariant path = image->property(pictureProperty);
    if (!path.isValid())
        return;
    const QScreen* screen = image->screen();
    const qreal pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    image->setPixmap(loadPicture(path.toString(), pixelRatio, designScale));
}

// A design rectangle at `scale`: its edges are scaled, so that controls that
// meet at design size still meet.
QRect scaledRect(const QRect& rect, qreal scale)
{
    const int left = qRound(rect.left() * scale);
    const int top = qRound(rect.top() * scale);
    const int right = qRound((rect.left() + rect.width()) * scale);
    const int bottom = qRound((rect.top() + rect.height()) * scale);
    return {left, top, right - left, bottom - top};
}

} // namespace

void applyDesign(QWidget* root, qreal designScale)
{
    // Parents come before their children, so a control's own size wins over
    // the one it inherits.
    applyPixelSize(root, designScale);
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        applyPixelSize(widget, designScale);
        applyCharCase(widget);
        liftLengthLimit(widget);
        applyPicture(widget, designScale);
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            fitLabel(label);
    }
}

void scaleLayout(QWidget* root, qreal designScale)
{
    if (qFuzzyCompare(designScale, 1.0))
        return;
    const QSize size = scaledRect(QRect(QPoint(0, 0), root->size()), designScale).size();
    if (root->minimumSize() == root->maximumSize())
        root->setFixedSize(size);
    else
        root->resize(size);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isWindow())
            widget->setGeometry(scaledRect(widget->geometry(), designScale));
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
