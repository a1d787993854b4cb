#pragma once

// What our forms' controls do beyond Qt's own widgets. The forms are drawn
// at 96 dpi in pixel sizes, and their labels size themselves to their text;
// a .ui file records both as design properties, applied once after setupUi:
//   fontPixelSize (int)  the control's font size in pixels
//   upperCase (bool)     an edit box that turns letters into capitals as typed
//   picture (string)     an image control's PNG picture, by its resource path

#include <QObject>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>

#include <string_view>

class QLabel;
class QWidget;

namespace qarn
{

// The control under `root` of that component name (a page's field or result
// label from a calc/ table, a menu item); the form and the names must agree,
// so a missing one is a fault.
template <typename T> T* controlNamed(const QObject* root, std::string_view name)
{
    T* control = root->findChild<T*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
    Q_ASSERT_X(control, "controlNamed", "a named control is missing from the form");
    return control;
}

// Applies the design properties to `root` and every control under it, and
// sizes every text label to its caption. A form shown smaller than designed
// (see scaleLayout) gets its font sizes and pictures at `designScale` too.
void applyDesign(QWidget* root, qreal designScale = 1);

// Scales a form laid out at its design size as a whole: its own size and every
// control's place and size, by `designScale`. Call it before applyDesign with
// the same scale; at 1 nothing changes.
void scaleLayout(QWidget* root, qreal designScale);

// Sizes a label to its text, as an auto-sized label does: a right-aligned
// label keeps its right edge and grows to the left, any other its left edge.
void fitLabel(QLabel* label);
void setFittedText(QLabel* label, const QString& text);

// Turns every letter typed or pasted into its capital, one for one, so the
// cursor stays where it was.
class UpperCaseValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A page control whose tabs all have one fixed width.
class FixedWidthTabBar final : public QTabBar
{
public:
    explicit FixedWidthTabBar(int tabWidth, QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    int m_tabWidth;
};

class PageControl final : public QTabWidget
{
public:
    static constexpr int tabWidth = 50;
    explicit PageControl(QWidget* parent = nullptr);
};

} // namespace qarn
