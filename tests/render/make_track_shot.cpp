// Makes a shot to track for the tests of `shinestroke track`: the inputs of two textured patches
// turning and drifting across the frame, and the key's stroke file with a blade between them and
// a pin on each (tests/core/track/track_shot.h).
// Usage: make_track_shot FOLDER FIRST LAST KEY [OUTPUT]
//   FOLDER/in0001.bmp ... the inputs, OUTPUT.strokes the key's (default FOLDER/lit000K.bmp)
//        make_track_shot --at F
//   prints where the two patches are in frame F, "AX AY BX BY", rounded to whole pixels
//        make_track_shot --inputs FOLDER FIRST LAST
//   the inputs alone
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "core/track/track_shot.h"
#include "frames/qt/qt_picture_store.h"

int main(int argc, char** argv) {
  using namespace shinestroke;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--at" && argc == 3) {
    const int f = std::stoi(argv[2]);
    const auto [ax, ay] = testing::TrackShot::At(f, false);
    const auto [bx, by] = testing::TrackShot::At(f, true);
    std::printf("%ld %ld %ld %ld\n", std::lround(ax), std::lround(ay), std::lround(bx),
                std::lround(by));
    return 0;
  }
  if (mode == "--inputs" && argc == 5) {
    QtPictureStore store;
    const testing::TrackShot shot;
    for (int f = std::stoi(argv[3]); f <= std::stoi(argv[4]); ++f) {
      store.Save(testing::TrackShot::Name(argv[2], "in", f), shot.Frame(f));
    }
    return 0;
  }
  if (argc != 5 && argc != 6) {
    std::fputs(
        "usage: make_track_shot FOLDER FIRST LAST KEY [OUTPUT] | --at F"
        " | --inputs FOLDER FIRST LAST\n",
        stderr);
    return 2;
  }
  try {
    QtPictureStore store;
    testing::TrackShot().Write(store, argv[1], std::stoi(argv[2]), std::stoi(argv[3]),
                               std::stoi(argv[4]), argc == 6 ? argv[5] : "");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_track_shot: %s\n", e.what());
    return 1;
  }
  return 0;
}
