// A push button whose accelerator clicks it at once. Qt's own shows the button pressed for
// 100 ms before clicking, a wait every Alt+N frame step would pay.
#pragma once

#include <QPushButton>

namespace shinestroke {

class InstantButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  bool event(QEvent* event) override;
};

}  // namespace shinestroke
