/*
 * Builds the playback widgets in three parents and lays them out with widths that fit each caption
 * in both Japanese and English. It wires every widget to a Playback handler through the runners
 * given to Wire, and Sync copies the playback's state back into the widgets. A single-shot timer
 * drives the playback: Sync arms it, and Tick advances the playback clock and then re-arms it with
 * the delay the playback returns. Wire must run before Sync or Tick do anything, since both return
 * at once while no playback is set.
 */
#include "playback/qt/playback_controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "base/qt/translations.h"
#include "controls/qt/instant_button.h"
#include "controls/qt/quiet_set.h"

namespace shinestroke {
namespace {

// The captions and hints stay as raw source text. They are translated only when used, through Tr,
// and WidthFor also measures the raw text against its English form.
constexpr const char* kPlay = QT_TRANSLATE_NOOP("Playback", "再生(&Y)");
constexpr const char* kPlayHint = QT_TRANSLATE_NOOP(
    "Playback", "このコマのある連番を、コマ/秒の速さで再生します (Space, Esc で停止)");
constexpr const char* kStrip = QT_TRANSLATE_NOOP("Playback", "コマ一覧");
constexpr const char* kStripHint =
    QT_TRANSLATE_NOOP("Playback",
                      "描画の下に連番のコマを並べて表示します。クリックでそのコマへ移動します (印: "
                      "橙 キー, 水色 中割, 緑 光あり, 灰 まだ。下の線: キャッシュ済み)");
constexpr const char* kRate = QT_TRANSLATE_NOOP("Playback", "コマ/秒");
constexpr const char* kRateHint = QT_TRANSLATE_NOOP("Playback", "再生の速さです (1 から 120)");
constexpr const char* kLoop = QT_TRANSLATE_NOOP("Playback", "ループ");
constexpr const char* kLoopHint =
    QT_TRANSLATE_NOOP("Playback", "最後のコマの後、最初のコマに戻って再生を続けます");
constexpr const char* kEveryFrame = QT_TRANSLATE_NOOP("Playback", "全コマ");
constexpr const char* kEveryFrameHint =
    QT_TRANSLATE_NOOP("Playback", "読み込みが間に合わないコマを飛ばさず、待って表示します");
constexpr const char* kHalf = QT_TRANSLATE_NOOP("Playback", "1/2");
constexpr const char* kHalfHint =
    QT_TRANSLATE_NOOP("Playback", "コマを半分の大きさで持ち、4 倍のコマをキャッシュに入れます");
constexpr const char* kQuarter = QT_TRANSLATE_NOOP("Playback", "1/4");
constexpr const char* kQuarterHint = QT_TRANSLATE_NOOP(
    "Playback", "コマを 4 分の 1 の大きさで持ち、16 倍のコマをキャッシュに入れます");
constexpr const char* kCache = QT_TRANSLATE_NOOP("Playback", "キャッシュ (MB)");
constexpr const char* kCacheHint =
    QT_TRANSLATE_NOOP("Playback", "再生のために読み込んだコマを持っておくメモリーの大きさです");

// Uses the same "Playback" context as the QT_TRANSLATE_NOOP markers, so the translation lookup
// finds them.
QString Tr(const char* source) { return QCoreApplication::translate("Playback", source); }

// Builds a check box with an object name, a translated caption and a translated tooltip, owned by
// `parent`.
QCheckBox* Check(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* box = new QCheckBox(Tr(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setToolTip(Tr(hint));
  return box;
}

// Builds a CommitEdit with an object name and a translated tooltip, owned by `parent`; its caption
// is a separate label.
CommitEdit* Field(QWidget* parent, const char* name, const char* hint) {
  auto* e = new CommitEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setToolTip(Tr(hint));
  return e;
}

// The wider of a control's widths for its caption in Japanese and in English.
int WidthFor(const QWidget* w, const char* caption, int extra) {
  // The '&' mnemonic markers are removed before measuring because they are not drawn. For example,
  // if the two captions measure 40 and 52 pixels and `extra` is kCheckExtra, the result is 52 + 24
  // = 76.
  const QFontMetrics m = w->fontMetrics();
  const auto wide = [&](const QString& text) {
    return m.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
  };
  return std::max(wide(QString::fromUtf8(caption)), wide(EnglishOf("Playback", caption))) + extra;
}

// The space a check box takes beside its caption.
constexpr int kCheckExtra = 24;
// Gap in pixels between groups of controls; the two field widths are fixed pixel sizes for the
// rate and cache edits.
constexpr int kGap = 6;
constexpr int kRateField = 34;
constexpr int kCacheField = 52;

}  // namespace

// The play button goes on the form, the strip check and the label on the view row, and everything
// else on stripRow under `rowBelow`, so hiding stripRow hides the whole settings line and the
// strip together.
PlaybackControls::PlaybackControls(QWidget* form, QWidget* viewRow, QWidget* rowBelow)
    : QObject(form) {
  play = new InstantButton(Tr(kPlay), form);
  play->setObjectName(QStringLiteral("Play"));
  play->setToolTip(Tr(kPlayHint));
  play->setCheckable(true);
  stripCheck = Check(viewRow, "FrameStrip", kStrip, kStripHint);
  label = new QLabel(viewRow);
  label->setObjectName(QStringLiteral("PlaybackLabel"));

  stripRow = new QWidget(rowBelow);
  stripRow->setObjectName(QStringLiteral("StripRow"));
  rateLabel_ = new QLabel(Tr(kRate), stripRow);
  rate = Field(stripRow, "PlaybackRate", kRateHint);
  loop = Check(stripRow, "PlaybackLoop", kLoop, kLoopHint);
  everyFrame = Check(stripRow, "PlaybackEveryFrame", kEveryFrame, kEveryFrameHint);
  half = Check(stripRow, "PlaybackHalf", kHalf, kHalfHint);
  quarter = Check(stripRow, "PlaybackQuarter", kQuarter, kQuarterHint);
  cacheLabel_ = new QLabel(Tr(kCache), stripRow);
  cache = Field(stripRow, "PlaybackCacheMB", kCacheHint);
  strip = new StripWidget(stripRow);
  strip->setObjectName(QStringLiteral("Strip"));
  strip->setToolTip(Tr(kStripHint));
  // The timer is single-shot, so each Tick chooses the next delay itself rather than running at a
  // fixed period.
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

std::pair<QString, QString> PlaybackControls::PlayCaptions() {
  return {QString::fromUtf8(kPlay), EnglishOf("Playback", kPlay)};
}

int PlaybackControls::ViewRowWidth() const {
  // Room for the label of a shot of up to 999 frames; a longer one is cut short (all of its
  // text is its hint too).
  const int label =
      this->label->fontMetrics().horizontalAdvance(QStringLiteral("999/999 99.9 fps"));
  // Must match LayOutViewRow: the check's width, a gap, the label's width, and a trailing gap.
  return WidthFor(stripCheck, kStrip, kCheckExtra) + kGap + label + kGap;
}

int PlaybackControls::StripRowWidth() const {
  // Must add up the same steps as LayOutStripRow's x advances: a margin of 4, the rate label and
  // field, a gap, the four check boxes with no space between them, a gap, the cache label and
  // field, and a trailing margin of 4. Changing one without the other lets the settings line
  // overflow or leaves slack.
  return 4 + WidthFor(rateLabel_, kRate, 2) + kRateField + kGap +
         WidthFor(loop, kLoop, kCheckExtra) + WidthFor(everyFrame, kEveryFrame, kCheckExtra) +
         WidthFor(half, kHalf, kCheckExtra) + WidthFor(quarter, kQuarter, kCheckExtra) + kGap +
         WidthFor(cacheLabel_, kCache, 2) + kCacheField + 4;
}

void PlaybackControls::LayOutViewRow(int left, int right) {
  const int check = WidthFor(stripCheck, kStrip, kCheckExtra);
  stripCheck->setGeometry(left, 2, check, 16);
  const int labelLeft = left + check + kGap;
  // The label takes whatever remains up to `right`; the width is clamped to 0 when the check alone
  // already reaches past `right`.
  label->setGeometry(labelLeft, 2, std::max(0, right - labelLeft), 16);
}

void PlaybackControls::LayOutStripRow(int width) {
  stripRow->resize(width, Playback::kStripRowHeight - 2);
  int x = 4;
  // Each call places one widget at the running x and then moves x past it, so widgets sit edge to
  // edge unless kGap is added explicitly.
  const auto place = [&](QWidget* w, int wide) {
    w->setGeometry(x, 2, wide, 18);
    x += wide;
  };
  place(rateLabel_, WidthFor(rateLabel_, kRate, 2));
  place(rate, kRateField);
  x += kGap;
  place(loop, WidthFor(loop, kLoop, kCheckExtra));
  place(everyFrame, WidthFor(everyFrame, kEveryFrame, kCheckExtra));
  place(half, WidthFor(half, kHalf, kCheckExtra));
  place(quarter, WidthFor(quarter, kQuarter, kCheckExtra));
  x += kGap;
  place(cacheLabel_, WidthFor(cacheLabel_, kCache, 2));
  place(cache, kCacheField);
  // The settings line occupies y 2 to 20, so the strip starts at y 22 and spans the full row
  // width.
  strip->setGeometry(0, 22, width, StripWidget::kHeight);
}

bool PlaybackControls::StaysEnabled(const QWidget* w) const {
  // The list is fixed to these ten widgets; a widget added later stays enabled during playback
  // only if it is added here.
  for (const QWidget* allowed : std::initializer_list<const QWidget*>{
           play, label, stripRow, rate, loop, everyFrame, half, quarter, cache, strip}) {
    if (w == allowed) return true;
  }
  return false;
}

// Each call connects the signals again, so a second call would run every handler twice. The rate
// and cache fields write their text into the playback on every edit without a runner, and only
// Enter or leaving the field goes through `run_`.
void PlaybackControls::Wire(Playback& playback, Runner run, Runner light,
                            std::function<void()> full) {
  playback_ = &playback;
  run_ = std::move(run);
  light_ = std::move(light);
  full_ = std::move(full);
  Playback* p = playback_;
  // `p` is captured by value, so the handlers keep using the playback that was passed here.
  connect(play, &QPushButton::clicked, this, [this, p] { run_([p] { p->PlayClick(); }); });
  connect(stripCheck, &QCheckBox::toggled, this,
          [this, p](bool on) { run_([p, on] { p->FrameStripClick(on); }); });
  connect(rate, &QLineEdit::textEdited, this,
          [p](const QString& text) { p->rateText = text.toStdString(); });
  rate->onEnter = [this, p] { run_([p] { p->RateKeyPress(kEnterKey); }); };
  rate->onExit = [this, p] { run_([p] { p->RateExit(); }); };
  connect(cache, &QLineEdit::textEdited, this,
          [p](const QString& text) { p->cacheText = text.toStdString(); });
  cache->onEnter = [this, p] { run_([p] { p->CacheKeyPress(kEnterKey); }); };
  cache->onExit = [this, p] { run_([p] { p->CacheExit(); }); };
  connect(loop, &QCheckBox::toggled, this,
          [this, p](bool on) { run_([p, on] { p->LoopClick(on); }); });
  connect(everyFrame, &QCheckBox::toggled, this,
          [this, p](bool on) { run_([p, on] { p->EveryFrameClick(on); }); });
  connect(half, &QCheckBox::toggled, this,
          [this, p](bool on) { run_([p, on] { p->ProxyClick(2, on); }); });
  connect(quarter, &QCheckBox::toggled, this,
          [this, p](bool on) { run_([p, on] { p->ProxyClick(4, on); }); });
  strip->onClick = [this, p](int x) { run_([p, x] { p->StripClick(x); }); };
  // Wheel turns and resizes go through `light_` so they redraw only these controls, not the whole
  // window.
  strip->onWheel = [this, p](int delta) { light_([p, delta] { p->StripWheel(delta); }); };
  strip->onResize = [this, p](int width) { light_([p, width] { p->StripResized(width); }); };
}

// Does nothing until Wire has set the playback.
void PlaybackControls::Sync() {
  if (playback_ == nullptr) return;
  const Playback& p = *playback_;
  SetCheck(play, p.Playing());
  SetCheck(stripCheck, p.settings.strip);
  SetCheck(loop, p.settings.loop);
  SetCheck(everyFrame, p.settings.everyFrame);
  SetCheck(half, p.settings.proxy == 2);
  SetCheck(quarter, p.settings.proxy == 4);
  SetText(rate, p.rateText);
  SetText(cache, p.cacheText);
  const QString text = QString::fromStdString(p.Label());
  // The label shows the text cut to its current width, and the tooltip keeps the full text.
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
  label->setToolTip(text);
  stripRow->setVisible(p.settings.strip);
  if (p.settings.strip) {
    // While playing, the strip outlines the frame the player shows; otherwise it outlines the
    // current frame of the shot, or index 0 when there is no shot.
    const std::size_t outlined =
        p.Playing() ? p.player.ShownIndex()
                    : (playback_->strip.Frames() ? playback_->strip.Frames()->current : 0);
    strip->Show(&playback_->strip, &playback_->cache, outlined);
  }
  // While playing the timer fires at once, and while the playback is busy it polls every 30 ms. An
  // armed timer is not restarted, so a Sync call from elsewhere does not push back a pending tick.
  if (p.Playing()) {
    if (!timer_.isActive()) timer_.start(0);
  } else if (p.Busy()) {
    if (!timer_.isActive()) timer_.start(30);
  }
}

// When the playback is not playing, the empty handler only makes the runner redraw, and Sync
// re-arms the 30 ms poll while the playback is still busy.
void PlaybackControls::Tick() {
  if (playback_ == nullptr) return;
  if (!playback_->Playing()) {
    light_([] {});  // thumbnails and cached frames taken in
    Sync();
    return;
  }
  // Stays -1 when the handler never sets it, for example when the runner catches an exception, so
  // that case also ends in `full_`.
  std::int64_t wait = -1;
  light_([&] { wait = playback_->Tick(); });
  if (wait < 0) {
    full_();  // ended by itself: the window as it was
    return;
  }
  Sync();
  // Converts `wait` to milliseconds, rounding up and capping at one second. For example, a wait of
  // 16667 gives (16667 + 999) / 1000 = 17 ms, and a wait of 0 gives 0 ms.
  timer_.start(static_cast<int>(std::min<std::int64_t>((wait + 999) / 1000, 1000)));
}

}  // namespace shinestroke
