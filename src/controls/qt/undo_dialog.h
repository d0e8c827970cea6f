// The undo window: a modal dialog with the history thumbnail, a slider over the history and
// OK / Cancel. It shows what the core tells it and reports slider moves back.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <vector>

#include "ui/ui.h"

class QSlider;

namespace shinestroke {

// The thumbnail box: paints its image one to one.
class UndoSample : public QWidget {
  Q_OBJECT
 public:
  explicit UndoSample(QWidget* parent);
  // Draws the shapes on black: red lines (last pixel left out), red-outlined white ellipses and
  // polygons, later ones covering earlier ones.
  void Draw(const std::vector<PreviewShape>& shapes);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class UndoDialog : public QDialog {
  Q_OBJECT
 public:
  explicit UndoDialog(QWidget* parent);

  // The user moved the slider to a position.
  std::function<void(int)> onSliderMoved;

  // Sets range 0..maximum, position and tick interval without reporting a move.
  void SetSlider(int maximum, int position, int tickInterval);
  int SliderPosition() const;
  void PaintPreview(const std::vector<PreviewShape>& shapes) { sample_->Draw(shapes); }
  UndoSample* Sample() const { return sample_; }
  QSlider* Slider() const { return slider_; }

 private:
  UndoSample* sample_;
  QSlider* slider_;
};

}  // namespace shinestroke
