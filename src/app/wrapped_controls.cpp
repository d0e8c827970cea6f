/*
 * Push buttons and check boxes that draw their own captions with word wrap instead of the style's
 * one-line text. HeightFor measures with the same flags and margins that the painting uses, so a
 * layout can size each control to its caption.
 */
#include "app/wrapped_controls.h"

#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace shinestroke {
namespace {

constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

int WrappedHeight(const QWidget& w, int width, const QString& text, int flags) {
  // The box is 100000 pixels tall so the height is never clipped; widths below 1 are raised to 1.
  return w.fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 100000), flags, text).height();
}

}  // namespace

WrapButton::WrapButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

int WrapButton::HeightFor(int width, const QString& other) const {
  // The width is six pixels less than the button's, matching the 3-pixel side insets that
  // paintEvent draws with; with `other`, the taller of the two captions wins.
  const int text = std::max(WrappedHeight(*this, width - 6, this->text(), kTextFlags),
                            WrappedHeight(*this, width - 6, other, kTextFlags));
  // The result is at least 22 px; a caption 30 px tall gives 38.
  return std::max(22, text + 8);
}

bool WrapButton::event(QEvent* event) {
  // Qt's own shows the button pressed for 100 ms before clicking it.
  if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    click();
    return true;
  }
  // An ambiguous shortcut, shared with another control, goes to QPushButton's own handling, as
  // does every other event.
  return QPushButton::event(event);
}

void WrapButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style draws the bevel without text; the wrapped caption is drawn over it below.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
  const int shift = isDown() || isChecked() ? 1 : 0;  // pressed in, as the style's own text is
  painter.drawText(rect().adjusted(3 + shift, 2 + shift, -3 + shift, -2 + shift), kTextFlags,
                   text());
}

WrapCheck::WrapCheck(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

QRect WrapCheck::IndicatorRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  // Capping the height at 20 stops the style from placing the box against a tall, wrapped control;
  // paintEvent centres it itself.
  option.rect = QRect(0, 0, width(), std::min(height(), 20));
  return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

int WrapCheck::HeightFor(int width, const QString& other) const {
  // This is the box width plus the 4-pixel gap that paintEvent leaves before the text.
  const int box = IndicatorRect().width() + 4;
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
  const int text = std::max(WrappedHeight(*this, width - box, this->text(), flags),
                            WrappedHeight(*this, width - box, other, flags));
  return std::max(18, text + 4);
}

bool WrapCheck::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void WrapCheck::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect box = IndicatorRect();
  // This centres the box vertically: at height 40, a 13-pixel box at top 3 moves by 10, to top 13.
  option.rect = box.translated(0, (height() - box.height()) / 2 - box.top());
  painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
  painter.drawText(rect().adjusted(option.rect.right() + 4, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                   text());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame surrounds the caption only, starting 2 px to the right of the box.
    focus.rect = rect().adjusted(option.rect.right() + 2, 0, 0, 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace shinestroke
