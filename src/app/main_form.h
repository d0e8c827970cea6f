// The main window's widgets: the left column of history buttons and pen controls, the top row of
// options and file names framed by the frame-step buttons, and the sunken frame holding the
// drawing area with the reference check box and the zoom controls in its top margin. Geometry
// follows a fixed pixel layout; the window is sized around the drawing area by Fit().
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "app/row_below_view.h"
#include "canvas/qt/drawing_area.h"
#include "controls/color_grid.h"
#include "controls/qt/color_grid_widget.h"
#include "controls/qt/commit_edit.h"
#include "playback/qt/playback_controls.h"
#include "raster/layer.h"
#include "ui/ui.h"

namespace shinestroke {

// Paints a layer one to one (the pen sample).
class SwatchView : public QWidget {
  Q_OBJECT
 public:
  explicit SwatchView(QWidget* parent);
  void Show(const Layer& layer);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

// A thin colour strip.
class ColorStrip : public QFrame {
  Q_OBJECT
 public:
  explicit ColorStrip(QWidget* parent);
  void SetColor(ColorValue color);
};

class MainForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLeftColumn = 73;

  explicit MainForm(const ColorGrid& grid);

  // Sizes the drawing area, its frame and the window (client area) and lays the top row out
  // for the new width.
  void Fit(const ViewGeometry& geometry);
  // Shows `port` of the drawing area, with a scroll bar in the frame's right margin when the
  // port is narrower than the area and one in its bottom margin when it is lower.
  void ShowPort(const ViewPort& port);
  // The client height the left column needs to show every control.
  int ColumnHeight() const { return columnBottom_ + 4; }
  // The client width the top row and the view row need to show every control (in either
  // language), and the width the row under the frame needs while it shows the strip.
  int MinimumWidth() const;
  // The matte's row under the names shown or hidden (the core's fit moves the frame).
  void ShowMatteRow(bool shown);
  int RowBelowMinWidth() const;
  // Places the row under the frame for the groups it shows now.
  void LayOutRowBelow();

  // History buttons.
  QPushButton* undo;
  QPushButton* clear;
  // Pen controls.
  SwatchView* penSample;
  CommitEdit* thickness;
  QPushButton* div2;
  QPushButton* mul2;
  QPushButton* dec1;
  QPushButton* inc1;
  ColorGridWidget* colorGrid;
  ColorStrip* fgColor;
  QPushButton* fgPrecidion;
  ColorStrip* bgColor;
  QPushButton* bgPrecidion;
  QSlider* redSlope;
  QSlider* greenSlope;
  QSlider* blueSlope;
  QSlider* coreSize;
  QPushButton* showPenList;
  // Animation: carry the previous frame, in-between two keys, move the drawing (a check button),
  // onion skin, and the stylus pressure box of the pen controls.
  QPushButton* carry;
  QPushButton* inbetween;
  QPushButton* move;
  // Selecting gestures (a check button) and giving the selection the current pen.
  QPushButton* select;
  QPushButton* applyPen;
  // Placing the pins the next frames follow (a check button).
  QPushButton* pins;
  QCheckBox* onion;
  QCheckBox* pressure;
  // "光のみも保存": each save also writes the glow pass.
  QCheckBox* glowPass;
  // "手ぶれ補正": its caption, the mode ("平均" or "ひも", in the order of StabiliserMode) and the
  // chosen mode's strength, 0 (off) to 100.
  QLabel* stabiliserCaption;
  QComboBox* stabiliserMode;
  QSpinBox* stabiliserStrength;
  // Options and files.
  QCheckBox* saveAnd;
  QCheckBox* smoothing;
  QCheckBox* saveOnlyEffects;
  QPushButton* prev;
  QPushButton* prevIO;
  QPushButton* prevU;
  CommitEdit* inputFilen;
  CommitEdit* outputFilen;
  CommitEdit* uraFilen;
  QPushButton* inputRef;
  QPushButton* outPutRef;
  QPushButton* uraRef;
  QPushButton* nextIO;
  QPushButton* nextU;
  QPushButton* next;
  // The holdout matte: "マットを使う" in the top row, and while it is ticked a row under the three
  // names with the fourth name, its "参照" and "マット表示".
  QCheckBox* useMatte;
  CommitEdit* matteFilen;
  QPushButton* matteRef;
  QCheckBox* showMatte;
  // View.
  QFrame* drawableFrame;
  QCheckBox* dispRef;
  QPushButton* zoomDiv2;
  CommitEdit* zoomRate;
  QPushButton* zoomMul2;
  DrawingArea* drawable;
  // Hidden while the whole drawing area is shown.
  QScrollBar* horizontalScroll;
  QScrollBar* verticalScroll;
  // The row under the drawing area's frame (the frame strip's row, and what later groups add).
  RowBelowView* rowBelow;
  // Playback: "再生(&Y)" at the column's foot, "コマ一覧" and the label in the view row, the
  // strip's row under the frame.
  PlaybackControls* playback;
  // "表示 始" and "表示 終", the selection's reveal, in the row under the frame while "選択(&S)" is
  // down.
  QWidget* revealRow;
  CommitEdit* revealStart;
  CommitEdit* revealEnd;

  // Closing the window: the handler runs first (releases the drawing; nothing is asked).
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The rows lay out again for the window's width, however it was resized.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildLeftColumn(const ColorGrid& grid);
  // The stabiliser's caption, mode and strength, at the column's foot.
  void BuildStabiliser();
  void BuildTopRow();
  void BuildDrawingFrame();
  void BuildPlayback();
  void BuildMatteRow();
  void BuildRevealRow();
  void LayOutTopRow(int width);
  void LayOutViewRow(int frameWidth);
  // Stacks the column's foot from below the pen list button down.
  void LayOutColumnFoot();
  // The controls with their captions in Japanese and in English.
  std::vector<std::pair<QWidget*, std::pair<QString, QString>>> columnFoot_;
  int columnBottom_ = 0;
  QLabel* inputLabel_;
  QLabel* outputLabel_;
  QLabel* uraLabel_;
  QLabel* matteLabel_;
  QLabel* zoomLabel_;
  ViewGeometry fitted_;
};

// The program's font: a 12-pixel proportional Japanese Gothic.
QFont ShinestrokeFont();

}  // namespace shinestroke
