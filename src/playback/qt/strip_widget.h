// The strip of the shot's frames, painted from the core's FrameStrip: each thumbnail with its
// mark above it (orange: key, cyan: in-between, green: lit, grey: not yet lit) and its frame
// number, the frame outlined, and a thin bar below the frames in the playback cache. Clicks and
// wheel turns go to the handlers given.
#pragma once

#include <QWidget>
#include <functional>

#include "playback/frame_strip.h"
#include "playback/player.h"

namespace shinestroke {

class StripWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 62;

  explicit StripWidget(QWidget* parent);

  // What to paint: the strip, the cache it shows the content of, and the frame outlined.
  void Show(FrameStrip* strip, const FrameCache* cache, std::size_t outlined);

  std::function<void(int x)> onClick;
  std::function<void(int delta)> onWheel;
  std::function<void(int width)> onResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  FrameStrip* strip_ = nullptr;
  const FrameCache* cache_ = nullptr;
  std::size_t outlined_ = 0;
};

// The colour of a frame's mark.
QColor MarkColour(FrameMark mark);

}  // namespace shinestroke
