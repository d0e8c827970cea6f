// The playback's widgets in the main window and their wiring: "再生(&Y)" for the left column, the
// "コマ一覧" check and the label of the frame shown for the view row, and the strip's row (the
// settings line "コマ/秒", "ループ", "全コマ", "1/2", "1/4", "キャッシュ (MB)" above the strip) for
// the row under the drawing area. A timer runs the playback's clock while it plays, and looks in on
// the decoders while they read thumbnails.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "controls/qt/commit_edit.h"
#include "playback/playback.h"
#include "playback/qt/strip_widget.h"

namespace shinestroke {

class PlaybackControls : public QObject {
  Q_OBJECT
 public:
  // Runs a handler inside the program's error boundary, then redraws the window.
  using Runner = std::function<void(const std::function<void()>& handler)>;

  // The widgets, made children of the window (`form`), its drawing frame (`viewRow`) and the
  // row under the frame (`rowBelow`).
  PlaybackControls(QWidget* form, QWidget* viewRow, QWidget* rowBelow);

  QPushButton* play;
  QCheckBox* stripCheck;
  QLabel* label;
  // The strip's row: its settings line and the strip.
  QWidget* stripRow;
  CommitEdit* rate;
  QCheckBox* loop;
  QCheckBox* everyFrame;
  QCheckBox* half;
  QCheckBox* quarter;
  CommitEdit* cache;
  StripWidget* strip;

  // The captions of the play button in Japanese and in English (the column sizes it for both).
  static std::pair<QString, QString> PlayCaptions();
  // The width the view row's own controls need (the check, and the label of a shot of up to 999
  // frames), and the strip's row's settings line, in either language.
  int ViewRowWidth() const;
  int StripRowWidth() const;
  // Places the check and the label in the view row from `left` to `right`.
  void LayOutViewRow(int left, int right);
  // Lays the strip's row out for its width.
  void LayOutStripRow(int width);
  // Whether `w` is one of the controls that stay enabled while playing.
  bool StaysEnabled(const QWidget* w) const;

  // Connects the widgets to `playback`'s handlers: `run` for those that redraw the window,
  // `light` for the clock's ticks (which redraw only this), `full` to redraw all after a tick
  // that ended the playback.
  void Wire(Playback& playback, Runner run, Runner light, std::function<void()> full);
  // Shows the playback's state; arms the timer.
  void Sync();

 private:
  void Tick();
  Playback* playback_ = nullptr;
  Runner run_;
  Runner light_;
  std::function<void()> full_;
  QTimer timer_;
  QLabel* rateLabel_;
  QLabel* cacheLabel_;
};

}  // namespace shinestroke
