/*
 * Builds the keyframe block as one string: a fixed header carrying the frame rate and picture
 * size, one tab-separated row per keyframe in the order given, then the closing line.
 */
#include "render/ae_keyframes.h"

#include "strokefile/line_words.h"

namespace shinestroke {

std::string AeKeyframeText(const std::vector<KeyframeRow>& rows, double fps, int width,
                           int height) {
  std::string out = Join({"Adobe After Effects 6.0 Keyframe Data\n\n\tUnits Per Second\t",
                          DecimalText(fps), "\n\tSource Width\t", std::to_string(width),
                          "\n\tSource Height\t", std::to_string(height),
                          "\n\tSource Pixel Aspect Ratio\t1\n\tComp Pixel Aspect Ratio\t1\n\n"
                          "Transform\tPosition\n\tFrame\tX pixels\tY pixels\n"});
  // x and y are hundredths and are written with two decimal places. An empty `rows` still gives a
  // complete header and end line.
  for (const KeyframeRow& r : rows) {
    out += Join(
        {"\t", std::to_string(r.frame), "\t", FixedText(r.x, 2), "\t", FixedText(r.y, 2), "\n"});
  }
  out += "\nEnd of Keyframe Data\n";
  return out;
}

}  // namespace shinestroke
