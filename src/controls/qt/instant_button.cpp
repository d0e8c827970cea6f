/*
 * Turns each unambiguous shortcut event into an immediate click; ambiguous shortcuts and all other
 * events go to QPushButton.
 */
#include "controls/qt/instant_button.h"

#include <QShortcutEvent>

namespace shinestroke {

bool InstantButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    click();
    return true;
  }
  return QPushButton::event(event);
}

}  // namespace shinestroke
