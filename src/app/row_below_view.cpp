/*
 * A container that stacks its added groups top down at full width and sizes itself to the sum of
 * the shown groups' heights.
 */
#include "app/row_below_view.h"

namespace shinestroke {

RowBelowView::RowBelowView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RowBelowView"));
  hide();
}

void RowBelowView::AddGroup(QWidget* group, int height, std::function<void(int width)> layOut) {
  group->setParent(this);
  groups_.push_back({group, height, std::move(layOut)});
}

void RowBelowView::LayOut(QPoint at, int width) {
  int y = 0;
  for (const Group& g : groups_) {
    if (g.widget->isHidden()) continue;
    g.widget->setGeometry(0, y, width, g.height);
    if (g.layOut) g.layOut(width);
    y += g.height;
  }
  setGeometry(at.x(), at.y(), width, y);
  // With every group hidden, y stays 0 and the row hides.
  setVisible(y > 0);
}

}  // namespace shinestroke
