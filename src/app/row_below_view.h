// The row under the drawing area's frame: control groups stacked top down, each as wide as the
// frame. A group is added with AddGroup and shown or hidden with its own setVisible; the row lays
// out the groups shown whenever the window lays itself out (MainForm::Fit, and after every
// handler), and takes no room while none is shown. The window's height makes room for it by the
// core's own account (View::rowBelowHeight, which the core sets to the heights of the groups it
// shows): a group added here adds its height there.
#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace shinestroke {

class RowBelowView : public QWidget {
  Q_OBJECT
 public:
  explicit RowBelowView(QWidget* parent);

  // `group` (a child of this row) takes `height` pixels while it is shown, below those added
  // before it; `layOut` places its controls for a width.
  void AddGroup(QWidget* group, int height, std::function<void(int width)> layOut = {});
  // Places the row at `at`, `width` wide, its groups shown top down; hidden when none is.
  void LayOut(QPoint at, int width);

 private:
  struct Group {
    QWidget* widget;
    int height;
    std::function<void(int)> layOut;
  };
  std::vector<Group> groups_;
};

}  // namespace shinestroke
