// Buttons and check boxes whose captions wrap onto as many lines as their width needs, in the
// window's own font: the controls at the foot of the left column, whose captions are wider than
// the column in one language or the other.
#pragma once

#include <QCheckBox>
#include <QPushButton>

namespace shinestroke {

// A push button whose caption wraps, and whose accelerator clicks it at once.
class WrapButton : public QPushButton {
  Q_OBJECT
 public:
  WrapButton(const QString& caption, QWidget* parent);
  // The height the caption needs at `width`, at least a one-line button's; with `other`, the
  // height either caption needs (the same layout in every language).
  int HeightFor(int width, const QString& other = {}) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A check box whose caption wraps beside its box; a click anywhere on it toggles it.
class WrapCheck : public QCheckBox {
  Q_OBJECT
 public:
  WrapCheck(const QString& caption, QWidget* parent);
  int HeightFor(int width, const QString& other = {}) const;

 protected:
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect IndicatorRect() const;
};

}  // namespace shinestroke
