// A widget set to what the core's state says, without its signals: a value set from code is no
// user's change, and must not come back to the core as one.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <string>

namespace shinestroke {

inline void SetText(QLineEdit* edit, const std::string& text) {
  const QString q = QString::fromStdString(text);
  if (edit->text() == q) return;
  const QSignalBlocker quiet(edit);
  edit->setText(q);
}

inline void SetCheck(QAbstractButton* box, bool checked) {
  if (box->isChecked() == checked) return;
  const QSignalBlocker quiet(box);
  box->setChecked(checked);
}

inline void SetSlider(QSlider* slider, int position) {
  if (slider->value() == position) return;
  const QSignalBlocker quiet(slider);
  slider->setValue(position);
}

inline void SetIndex(QComboBox* box, int index) {
  if (box->currentIndex() == index) return;
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(index);
}

inline void SetValue(QSpinBox* box, int value) {
  if (box->value() == value) return;
  const QSignalBlocker quiet(box);
  box->setValue(value);
}

}  // namespace shinestroke
