#include "base/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace shinestroke {

Translations::Translations(Language language) {
  if (language == Language::English) {
    ownLoaded_ = own_.load(QStringLiteral(":/i18n/shinestroke_en.qm"));
    if (ownLoaded_) QCoreApplication::installTranslator(&own_);
    return;  // Qt's own texts are English already
  }
  qtLoaded_ =
      qt_.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (qtLoaded_) QCoreApplication::installTranslator(&qt_);
}

Translations::~Translations() {
  if (ownLoaded_) QCoreApplication::removeTranslator(&own_);
  if (qtLoaded_) QCoreApplication::removeTranslator(&qt_);
}

namespace {

// The program's English, loaded once and never installed: it answers only EnglishText. When it
// cannot be loaded the texts stay as they are.
const QTranslator& English() {
  static QTranslator english;
  [[maybe_unused]] static const bool loaded =
      english.load(QStringLiteral(":/i18n/shinestroke_en.qm"));
  return english;
}

}  // namespace

QString Translate(const Message& message) {
  return QString::fromStdString(message.Translated([](std::string_view source) {
    const QByteArray key(source.data(), static_cast<qsizetype>(source.size()));
    return QCoreApplication::translate(kMessageContext, key.constData()).toStdString();
  }));
}

std::string EnglishText(const Message& message) {
  const QTranslator& english = English();
  return message.Translated([&](std::string_view source) {
    const QByteArray key(source.data(), static_cast<qsizetype>(source.size()));
    const QString text = english.translate(kMessageContext, key.constData());
    return text.isEmpty() ? std::string(source) : text.toStdString();
  });
}

}  // namespace shinestroke
