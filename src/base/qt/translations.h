// The interface in the user's language. The source texts are Japanese; English comes from the
// program's own translation (built in as a resource) and, for Qt's dialogs and buttons, from
// Qt's translations installed with it.
#pragma once

#include <QString>
#include <QTranslator>
#include <string>

#include "base/language.h"
#include "base/message.h"

namespace shinestroke {

// The translators of one language, installed into the application for as long as they live.
class Translations {
 public:
  // Loads and installs what `language` needs: nothing for Japanese texts of ours, Qt's own
  // translation for any language but English. A missing file leaves that part in its source
  // language.
  explicit Translations(Language language);
  ~Translations();
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  // Whether the program's own translation was needed and loaded.
  bool OwnLoaded() const { return ownLoaded_; }

 private:
  QTranslator own_;
  QTranslator qt_;
  bool ownLoaded_ = false;
  bool qtLoaded_ = false;
};

// A core text in the interface's language: each template translated, then filled in.
QString Translate(const Message& message);

// A core text in English whatever the interface's language, for output that scripts read. Safe
// to call from any thread.
std::string EnglishText(const Message& message);

}  // namespace shinestroke
