// Makes a shot to track for the tests of `shinestroke track`: the inputs of two textured patches
// turning and drifting across the frame, and the key's stroke file with a blade between them and
// a pin on each (tests/core/track/track_shot.h).
// Usage: make_track_shot FOLDER FIRST LAST KEY [OUTPUT]
//   FOLDER/in0001.bmp ... the inputs, OUTPUT.strokes the key's (default FOLDER/lit000K.bmp)
#include <cstdio>
#include <exception>
#include <string>

#include "core/track/track_shot.h"
#include "frames/qt/qt_picture_store.h"

int main(int argc, char** argv) {
  using namespace shinestroke;
  if (argc != 5 && argc != 6) {
    std::fputs("usage: make_track_shot FOLDER FIRST LAST KEY [OUTPUT]\n", stderr);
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
