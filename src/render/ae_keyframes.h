// A pin's path as keyframe text for compositing programs: the "Adobe After Effects 6.0 Keyframe
// Data" block point trackers export and compositing programs paste onto a layer's position.
//
//   Adobe After Effects 6.0 Keyframe Data
//
//   	Units Per Second	24
//   	Source Width	1920
//   	Source Height	1080
//   	Source Pixel Aspect Ratio	1
//   	Comp Pixel Aspect Ratio	1
//
//   Transform	Position
//   	Frame	X pixels	Y pixels
//   	0	812.25	404.00
//   	1	815.50	401.75
//
//   End of Keyframe Data
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shinestroke {

// One row: a frame, counted from the key (0), and the pin's position there in hundredths.
struct KeyframeRow {
  std::int64_t frame = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The block for `rows` (written in the order given) on a width x height picture at `fps` frames
// a second.
std::string AeKeyframeText(const std::vector<KeyframeRow>& rows, double fps, int width, int height);

}  // namespace shinestroke
