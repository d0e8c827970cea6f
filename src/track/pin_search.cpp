#include "track/pin_search.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace shinestroke {
namespace {

// The offset of a parabola's vertex through three scores, the best in the middle: -0.5 .. 0.5.
double Vertex(double before, double best, double after) {
  const double curve = before - 2 * best + after;
  if (!(curve < 0)) return 0;  // flat or not a peak (ties): the pixel itself
  return std::clamp(0.5 * (before - after) / curve, -0.5, 0.5);
}

}  // namespace

PinSearch::PinSearch() {
  // Once for the process: the parallelism is the callers' (--jobs), and OpenCV's pool would
  // only compete with it.
  static const bool oneThread = [] {
    cv::setNumThreads(0);
    return true;
  }();
  (void)oneThread;
}

PinFound PinSearch::Find(const Layer& frame, const PinPatch& patch, double predictX,
                         double predictY, int radius) {
  const LumaImage& t = patch.luma;
  const int px = static_cast<int>(std::floor(predictX + 0.5));
  const int py = static_cast<int>(std::floor(predictY + 0.5));
  // The window holds the patch at every place whose anchor lies within the radius, clipped to
  // the picture.
  const long long left =
      std::max<long long>(0, static_cast<long long>(px) - radius - patch.anchorX);
  const long long top = std::max<long long>(0, static_cast<long long>(py) - radius - patch.anchorY);
  const long long right = std::min<long long>(
      frame.Width() - 1, static_cast<long long>(px) + radius - patch.anchorX + t.width - 1);
  const long long bottom = std::min<long long>(
      frame.Height() - 1, static_cast<long long>(py) + radius - patch.anchorY + t.height - 1);
  const PinFound nowhere{predictX, predictY, 0};
  if (t.width == 0 || t.height == 0 || right - left + 1 < t.width || bottom - top + 1 < t.height) {
    return nowhere;
  }
  const PixelRect rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                       static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
  LumaOf(frame, rect, window_);
  const int cols = window_.width - t.width + 1;
  const int rows = window_.height - t.height + 1;
  const std::size_t count = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
  if (scores_.size() < count) scores_.resize(count);
  // Headers over our own memory: the result already has its size and type, so OpenCV writes
  // into it rather than allocating one.
  const cv::Mat image(window_.height, window_.width, CV_8UC1, window_.pixels.data());
  const cv::Mat templ(t.height, t.width, CV_8UC1, const_cast<std::uint8_t*>(t.pixels.data()));
  cv::Mat result(rows, cols, CV_32FC1, scores_.data());
  cv::matchTemplate(image, templ, result, cv::TM_CCOEFF_NORMED);
  if (result.data != reinterpret_cast<uchar*>(scores_.data())) return nowhere;  // never expected

  // The best place, the first in reading order on a tie; scores that are not numbers (windows
  // of one grey) count as none.
  int bestX = -1, bestY = -1;
  float best = -2;
  for (int y = 0; y < rows; ++y) {
    const float* row = scores_.data() + static_cast<std::size_t>(y) * cols;
    for (int x = 0; x < cols; ++x) {
      if (row[x] > best) {
        best = row[x];
        bestX = x;
        bestY = y;
      }
    }
  }
  if (bestX < 0) return nowhere;
  const auto at = [&](int x, int y) {
    const float v = scores_[static_cast<std::size_t>(y) * cols + x];
    return std::isfinite(v) ? static_cast<double>(v) : -1.0;
  };
  const double dx =
      bestX > 0 && bestX + 1 < cols ? Vertex(at(bestX - 1, bestY), best, at(bestX + 1, bestY)) : 0;
  const double dy =
      bestY > 0 && bestY + 1 < rows ? Vertex(at(bestX, bestY - 1), best, at(bestX, bestY + 1)) : 0;
  PinFound found;
  found.x =
      std::clamp(static_cast<double>(rect.Left + bestX + patch.anchorX) + dx + patch.fractionX, 0.0,
                 static_cast<double>(frame.Width() - 1));
  found.y = std::clamp(static_cast<double>(rect.Top + bestY + patch.anchorY) + dy + patch.fractionY,
                       0.0, static_cast<double>(frame.Height() - 1));
  found.score = std::clamp(static_cast<double>(best), -1.0, 1.0);
  return found;
}

}  // namespace shinestroke
