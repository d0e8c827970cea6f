// The interface in two languages: the English translation is complete, every text the main,
// undo and pen list windows show goes through it, and the English windows keep the Japanese
// ones' sizes, room for their captions and accelerator letters. Runs on the offscreen platform.
#include "base/qt/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <map>
#include <memory>

#include "app/qt_shell.h"
#include "base/text_file.h"
#include "frames/frame_workflow.h"

namespace shinestroke {
namespace {

// One entry of the .ts file.
struct Entry {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete" or empty
};

std::vector<Entry> ReadTs(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::vector<Entry> entries;
  QXmlStreamReader xml(&file);
  QString context;
  Entry entry;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("message")) {
      entry = Entry{context, {}, {}, {}};
    } else if (xml.name() == QLatin1String("source")) {
      entry.source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      entry.type = xml.attributes().value(QLatin1String("type")).toString();
      entry.translation = xml.readElementText();
      entries.push_back(entry);
    }
  }
  return entries;
}

// A text a widget shows, and where.
struct Shown {
  QString where;
  QString text;
};

// Captions, labels, window titles and tooltips of a window and all its widgets. The text of
// edits is the user's data and is left out.
std::vector<Shown> VisibleTexts(QWidget& window) {
  std::vector<Shown> texts;
  const auto add = [&](QWidget* w, const QString& what, const QString& text) {
    if (!text.isEmpty()) texts.push_back({w->objectName() + QLatin1Char(' ') + what, text});
  };
  add(&window, QStringLiteral("title"), window.windowTitle());
  add(&window, QStringLiteral("tooltip"), window.toolTip());
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window) continue;  // the main window owns the other two
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, QStringLiteral("caption"), b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("label"), l->text());
    add(w, QStringLiteral("tooltip"), w->toolTip());
  }
  return texts;
}

QString WithoutAccelerator(QString text) { return text.remove(QLatin1Char('&')); }

QChar Accelerator(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char('&'));
  return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
}

bool HasJapanese(const QString& text) {
  static const QRegularExpression kana(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return text.contains(kana);
}

// The program's windows built in one language.
struct Windows {
  explicit Windows(Language language)
      : translations(language), shell(dir.filePath(QStringLiteral("shinestroke")).toStdString()) {}
  std::vector<QWidget*> All() { return {&shell.Form(), &shell.Undo(), &shell.PenList()}; }

  Translations translations;
  QTemporaryDir dir;
  Shell shell;
};

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyEntryIsTranslated() {
    const std::vector<Entry> entries = ReadTs(QStringLiteral(SHINESTROKE_TS));
    QVERIFY(!entries.empty());
    for (const Entry& e : entries) {
      const QString at = e.context + QStringLiteral(": ") + e.source;
      QVERIFY2(e.type != QLatin1String("unfinished"), qPrintable(at));
      QVERIFY2(!e.translation.isEmpty(), qPrintable(at));
      QVERIFY2(!HasJapanese(e.translation), qPrintable(at));
      // Placeholders survive translation, each one used.
      for (int n = 1; n <= 9; ++n) {
        const QString p = QLatin1Char('%') + QString::number(n);
        QVERIFY2(e.source.contains(p) == e.translation.contains(p), qPrintable(at));
      }
      QCOMPARE(Accelerator(e.translation), Accelerator(e.source));
    }
  }

  void englishIsBuiltIn() {
    const Translations english(Language::English);
    QVERIFY(english.OwnLoaded());
  }

  // Each window's texts are sources of the .ts in Japanese and their translations in English.
  void noTextEscapesTranslation() {
    const std::vector<Entry> entries = ReadTs(QStringLiteral(SHINESTROKE_TS));
    QSet<QString> sources, translations;
    for (const Entry& e : entries) {
      sources.insert(e.source);
      translations.insert(e.translation);
    }
    for (const Language language : {Language::Japanese, Language::English}) {
      Windows windows(language);
      for (QWidget* window : windows.All()) {
        for (const Shown& s : VisibleTexts(*window)) {
          const QString at = s.where + QStringLiteral(": ") + s.text;
          if (language == Language::Japanese) {
            QVERIFY2(sources.contains(s.text), qPrintable(at));
          } else {
            QVERIFY2(translations.contains(s.text), qPrintable(at));
            QVERIFY2(!HasJapanese(s.text), qPrintable(at));
          }
        }
      }
    }
  }

  // The English windows are the Japanese ones' size, every caption has no more room than its
  // Japanese one had (its control's width, or the Japanese text's when that was wider already),
  // and the accelerators are the same letters.
  void englishKeepsLayoutAndAccelerators() {
    Windows japanese(Language::Japanese);
    std::map<QString, std::pair<int, QChar>> room;  // object name -> (room, accelerator)
    std::vector<QSize> sizes;
    for (QWidget* window : japanese.All()) {
      sizes.push_back(window->size());
      for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window) continue;
        const int text = b->fontMetrics().horizontalAdvance(WithoutAccelerator(b->text()));
        room[window->objectName() + b->objectName()] = {std::max(text, RoomFor(*b)),
                                                        Accelerator(b->text())};
      }
    }
    Windows english(Language::English);
    std::size_t i = 0;
    for (QWidget* window : english.All()) {
      QCOMPARE(window->size(), sizes[i++]);
      for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window) continue;
        const auto& [space, accelerator] = room.at(window->objectName() + b->objectName());
        const int text = b->fontMetrics().horizontalAdvance(WithoutAccelerator(b->text()));
        QVERIFY2(text <= space,
                 qPrintable(QStringLiteral("%1 %2: \"%3\" is %4 px, room %5 px")
                                .arg(window->objectName(), b->objectName(), b->text())
                                .arg(text)
                                .arg(space)));
        QCOMPARE(Accelerator(b->text()), accelerator);
      }
    }
  }

  // Qt's own buttons and the file dialogs' filter descriptions follow the interface's language.
  void dialogsSpeakTheSameLanguage() {
    const auto cancel = [] {
      QMessageBox box;
      box.setStandardButtons(QMessageBox::Cancel);
      return box.button(QMessageBox::Cancel)->text();
    };
    {
      const Translations japanese(Language::Japanese);
      QVERIFY2(HasJapanese(cancel()), qPrintable(cancel()));  // qtbase_ja from Qt's translations
      QVERIFY(QtFileFilter(std::string(kPictureFilter))
                  .startsWith(QStringLiteral("すべての画像ﾌｧｲﾙ (")));
    }
    const Translations english(Language::English);
    QVERIFY2(!HasJapanese(cancel()), qPrintable(cancel()));
    const QString englishFilter = QtFileFilter(std::string(kPictureFilter));
    QVERIFY2(englishFilter.startsWith(QStringLiteral("All pictures (")), qPrintable(englishFilter));
    QVERIFY(englishFilter.contains(QStringLiteral(";;Bitmap (*.bmp) (*.bmp);;")));
    QVERIFY(!HasJapanese(englishFilter));
  }

  // A core message with a file name in it: the fixed parts translated, the name as it is, and
  // the Japanese text exactly what the core composes.
  void composedMessagesTranslateAroundTheirArguments() {
    const Message nested(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" を開けません: %2"),
                         "/tmp/%2 ファイル.bmp", "No such file");
    const Message m(QT_TRANSLATE_NOOP("Messages", "%1 行目: %2"), 3, nested);
    QCOMPARE(Translate(m), QString::fromStdString(m.Text()));
    QCOMPARE(m.Text(),
             std::string("3 行目: ファイル \"/tmp/%2 ファイル.bmp\" を開けません: No such file"));
    const Translations english(Language::English);
    QCOMPARE(Translate(m),
             QStringLiteral("Line 3: Cannot open the file \"/tmp/%2 ファイル.bmp\": No such file"));
    try {
      throw FileError(nested);
    } catch (const std::exception& e) {
      QCOMPARE(Translate(MessageOf(e)),
               QStringLiteral("Cannot open the file \"/tmp/%2 ファイル.bmp\": No such file"));
    }
  }

 private:
  // The width a button gives its caption: a check box less its indicator, a push button less
  // its frame.
  static int RoomFor(const QAbstractButton& b) {
    if (b.inherits("QCheckBox")) return b.width() - 20;
    return b.width() - 6;
  }
};

}  // namespace
}  // namespace shinestroke

QTEST_MAIN(shinestroke::TranslationsTest)
#include "translations_test.moc"
