// The pins placed on the frame being drawn: up to eight points, numbered 1 to 8, that
// `shinestroke track` and the carry to the next frame follow through the frames' inputs. A pin
// remembers its key frame, where the patch it is followed by is cut: one placed or moved here is
// keyed on this frame; one carried or tracked here keeps the key it came from. Pins are frame
// state, not history: the undo keys leave them as they are.
#pragma once

#include <cstdint>
#include <vector>

namespace shinestroke {

struct Pin {
  // The key frame of a pin placed or moved on this frame, whatever its number.
  static constexpr std::int64_t kThisFrame = -1;
  std::int32_t number = 1;
  // Where it is, in hundredths of a picture pixel (pixel (0, 0)'s middle at 0, 0).
  std::int32_t x = 0;
  std::int32_t y = 0;
  // How well its patch matched here, in ten-thousandths: 10000 on its key frame.
  std::int32_t score = 10000;
  std::int64_t keyFrame = kThisFrame;
  std::int32_t keyX = 0;
  std::int32_t keyY = 0;
  friend bool operator==(const Pin&, const Pin&) = default;
};

class PinSet {
 public:
  static constexpr int kMost = 8;

  // By number.
  const std::vector<Pin>& All() const { return pins_; }
  bool Empty() const { return pins_.empty(); }
  bool Full() const { return pins_.size() >= static_cast<std::size_t>(kMost); }
  // Changes whenever the pins do.
  std::uint64_t Revision() const { return revision_; }

  // The number of the pin nearest (x, y) within `radius` (hundredths, each way), or 0.
  int At(std::int32_t x, std::int32_t y, std::int32_t radius) const;
  // A new pin at (x, y), keyed on this frame, with the lowest number free; its number, or 0 when
  // eight are placed already.
  int Place(std::int32_t x, std::int32_t y);
  // Pin `number` placed again at (x, y): keyed on this frame from now on.
  void Move(int number, std::int32_t x, std::int32_t y);
  // False when there is no such pin.
  bool Remove(int number);
  // Exactly these pins (at most eight, numbers 1 to 8, each once); none.
  void Set(std::vector<Pin> pins);
  void Clear() { Set({}); }

 private:
  std::vector<Pin> pins_;
  std::uint64_t revision_ = 0;
};

}  // namespace shinestroke
