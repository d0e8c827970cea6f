// main() of the GoogleTest programs that use Qt without widgets: a bare core application, as the
// program has while it reads its command line, and through which Qt finds its image format
// plugins (JPEG, GIF, ...).
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
