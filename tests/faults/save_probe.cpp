// One save of one kind of file, as the program makes it, for the fault-injection script: it
// writes a fixed content to the target and exits 0, or prints the error and exits 1 (3 when the
// file was written and only its folder's sync failed).
// Usage: save_probe picture|strokes|settings|penlist TARGET
#include <cstdio>
#include <exception>
#include <string>

#include "base/durable_file.h"
#include "frames/qt/qt_picture_store.h"
#include "frames/settings.h"
#include "pens/pen_list.h"

int main(int argc, char** argv) {
  using namespace shinestroke;
  if (argc != 3) {
    std::fputs("usage: save_probe picture|strokes|settings|penlist TARGET\n", stderr);
    return 2;
  }
  const std::string kind = argv[1], target = argv[2];
  Layer picture(300, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) picture.SetPixel(x, y, {std::uint8_t(x), std::uint8_t(y), 99});
  }
  QtPictureStore store;
  try {
    if (kind == "picture") {
      store.Save(target, picture);
    } else if (kind == "strokes") {
      store.SaveWith(target + ".png-less.bmp", picture, target, std::string(100000, 's') + "\n");
    } else if (kind == "settings") {
      WriteSetting(target, kInputPictureKey, "/frames/shot001.bmp");
    } else if (kind == "penlist") {
      WritePenList(target, {{"Blade", PenState{}}, {"Spark", PenState{}}});
    } else {
      return 2;
    }
  } catch (const FolderNotSynced& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
