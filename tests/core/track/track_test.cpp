// The tracker on footage made for it: a patch moving on a curve in steps that fall between
// pixels, found again in every frame from its key frame's patch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/track/footage.h"
#include "track/luma.h"
#include "track/pin_patch.h"
#include "track/pin_search.h"

namespace shinestroke {
namespace {

using testing::FootageFrame;
using testing::FootageLook;
using testing::PatchBlobs;

constexpr int kWidth = 640, kHeight = 360, kFrames = 48;

// Where the patch is in frame f: along a curve, a step of a little over six pixels a frame, and
// never on a whole pixel.
std::pair<double, double> Truth(int f) {
  const double t = f / static_cast<double>(kFrames - 1);
  return {160.37 + 300 * t + 3 * std::sin(9 * t), 180.52 + 80 * std::sin(2 * 3.14159265 * 0.8 * t)};
}

// Follows the patch from frame 0 as the program does: the key position predicts the first frame,
// then the last two positions; stops at the first frame whose best score is under 0.6 and
// returns it, or -1.
struct Followed {
  std::vector<double> errors;
  int lostAt = -1;
};
Followed Follow(const std::vector<Layer>& frames, std::pair<double, double> key,
                const std::vector<std::pair<double, double>>& truth) {
  Followed out;
  const PinPatch patch = CutPatch(frames[0], key.first, key.second, kDefaultPatch);
  PinSearch search;
  std::vector<std::pair<double, double>> at{key};
  for (std::size_t f = 1; f < frames.size(); ++f) {
    auto predicted = at.back();
    if (at.size() >= 2) {
      predicted = {2 * at.back().first - at[at.size() - 2].first,
                   2 * at.back().second - at[at.size() - 2].second};
    }
    const PinFound found =
        search.Find(frames[f], patch, predicted.first, predicted.second, kDefaultSearch);
    if (found.score < kDefaultMinScore) {
      out.lostAt = static_cast<int>(f);
      return out;
    }
    at.emplace_back(found.x, found.y);
    out.errors.push_back(std::hypot(found.x - truth[f].first, found.y - truth[f].second));
  }
  return out;
}

TEST(Tracking, FollowsAPatchBetweenPixelsThroughNoiseAndFlicker) {
  const auto blobs = PatchBlobs(3);
  const struct {
    const char* what;
    FootageLook look;
  } cases[] = {
      {"clean", {0, 0, 1}},
      {"noise of 4 levels and ±15 % flicker", {4, 0.15, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Layer> frames;
    std::vector<std::pair<double, double>> truth;
    for (int f = 0; f < kFrames; ++f) {
      truth.push_back(Truth(f));
      frames.push_back(FootageFrame(
          kWidth, kHeight, {{&blobs, truth.back().first, truth.back().second}}, f, c.look));
    }
    const Followed followed = Follow(frames, truth[0], truth);
    ASSERT_EQ(followed.lostAt, -1);
    ASSERT_EQ(followed.errors.size(), static_cast<std::size_t>(kFrames - 1));
    double sum = 0, worst = 0;
    for (const double e : followed.errors) {
      sum += e;
      worst = std::max(worst, e);
    }
    const double mean = sum / static_cast<double>(followed.errors.size());
    EXPECT_LE(mean, 0.25) << "worst " << worst;
    EXPECT_LE(worst, 1.0) << "mean " << mean;
    ::testing::Test::RecordProperty(c.look.noise > 0 ? "noisy_mean_error" : "clean_mean_error",
                                    std::to_string(mean));
    ::testing::Test::RecordProperty(c.look.noise > 0 ? "noisy_worst_error" : "clean_worst_error",
                                    std::to_string(worst));
  }
}

// A flat card passes in front of the patch for frames 20 to 22: the pin is lost at the first of
// them, not matched to the noise on the card. The card covers the whole search window: a card's
// corner inside the window can look enough like the patch to pass the score (0.62 to 0.64 with
// this patch and a card 40 pixels from its middle).
TEST(Tracking, LostBehindACardAtItsFirstFrame) {
  const auto blobs = PatchBlobs(5);
  const FootageLook look{4, 0.15, 9};
  std::vector<Layer> frames;
  std::vector<std::pair<double, double>> truth;
  for (int f = 0; f < kFrames; ++f) {
    truth.push_back(Truth(f));
    std::optional<testing::Card> card;
    if (f >= 20 && f <= 22) {
      const int cx = static_cast<int>(truth.back().first),
                cy = static_cast<int>(truth.back().second);
      card = testing::Card{cx - 90, cy - 90, cx + 90, cy + 90, 120};
    }
    frames.push_back(FootageFrame(
        kWidth, kHeight, {{&blobs, truth.back().first, truth.back().second}}, f, look, card));
  }
  EXPECT_EQ(Follow(frames, truth[0], truth).lostAt, 20);
}

// A pin 4 pixels from the left edge: its patch is cut short by the border and still found.
TEST(Tracking, APinNearTheEdgeHasItsPatchClipped) {
  const auto blobs = PatchBlobs(11);
  const FootageLook look{4, 0.15, 4};
  std::vector<Layer> frames;
  std::vector<std::pair<double, double>> truth;
  for (int f = 0; f < 12; ++f) {
    truth.emplace_back(4.3 + 0.35 * f, 60.6 + 7.45 * f);
    frames.push_back(FootageFrame(kWidth, kHeight,
                                  {{&blobs, truth.back().first, truth.back().second}}, f, look));
  }
  const PinPatch patch = CutPatch(frames[0], truth[0].first, truth[0].second, kDefaultPatch);
  EXPECT_EQ(patch.luma.width, 4 + 15 + 1) << "columns 0 to 19: the left part is off the picture";
  EXPECT_EQ(patch.luma.height, kDefaultPatch);
  EXPECT_EQ(patch.anchorX, 4);
  const Followed followed = Follow(frames, truth[0], truth);
  ASSERT_EQ(followed.lostAt, -1);
  for (const double e : followed.errors) EXPECT_LE(e, 1.0);
}

TEST(Tracking, LumaWeighsTheChannelsAndRoundsHalfUp) {
  Layer layer(4, 1);
  layer.SetPixel(0, 0, {0, 0, 255});   // red: 76.245 -> 76
  layer.SetPixel(1, 0, {0, 255, 0});   // green: 149.685 -> 150
  layer.SetPixel(2, 0, {255, 0, 0});   // blue: 29.07 -> 29
  layer.SetPixel(3, 0, {10, 10, 10});  // grey stays grey
  LumaImage luma;
  LumaOf(layer, PixelRect{0, 0, 3, 0}, luma);
  EXPECT_EQ(std::vector<int>(luma.pixels.begin(), luma.pixels.begin() + 4),
            (std::vector<int>{76, 150, 29, 10}));
}

TEST(Tracking, AFlatPatchIsTooFlatToFollow) {
  Layer grey(64, 64);
  FillLayer(grey, {90, 90, 90});
  EXPECT_TRUE(CutPatch(grey, 32, 32, kDefaultPatch).Flat());
  const auto blobs = PatchBlobs(3);
  const Layer textured = FootageFrame(64, 64, {{&blobs, 32, 32}}, 0, {});
  EXPECT_FALSE(CutPatch(textured, 32, 32, kDefaultPatch).Flat());
}

}  // namespace
}  // namespace shinestroke
