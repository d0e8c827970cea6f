#include "frames/frame_names.h"

#include <gtest/gtest.h>

namespace shinestroke {
namespace {

// A name, whether it is numbered, its number, and its next and previous names (empty when the
// frame workflow never steps it because it is not numbered).
struct FrameCase {
  const char* name;
  bool numbered;
  std::int32_t number;
  const char* next;
  const char* prev;
};

void ExpectFrameCase(const FrameCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(HasFrameNumber(c.name), c.numbered);
  EXPECT_EQ(FrameNumberOf(c.name), c.number);
  if (c.numbered) {
    EXPECT_EQ(NextFrameName(c.name), c.next);
    EXPECT_EQ(PrevFrameName(c.name), c.prev);
  }
}

TEST(FrameNames, TableOfNames) {
  const FrameCase cases[] = {
      {R"(C:\a\shot012.bmp)", true, 12, R"(C:\a\shot013.bmp)", R"(C:\a\shot011.bmp)"},
      {R"(C:\a\x999.bmp)", true, 999, R"(C:\a\x999.bmp)", R"(C:\a\x998.bmp)"},
      {R"(C:\a\x000.bmp)", true, 0, R"(C:\a\x001.bmp)", R"(C:\a\x000.bmp)"},
      {R"(C:\a\shot012)", true, 12, R"(C:\a\shot013)", R"(C:\a\shot011)"},
      {R"(C:\a\shot012.)", true, 12, R"(C:\a\shot013.)", R"(C:\a\shot011.)"},
      {"shot012.bm", true, 12, "shot013.bm", "shot011.bm"},
      // Changed on purpose: four digits are one number now (it was 234); the stepped names are the
      // same as before.
      {"shot1234.bmp", true, 1234, "shot1235.bmp", "shot1233.bmp"},
      {R"(C:\012.bmp)", true, 12, R"(C:\013.bmp)", R"(C:\011.bmp)"},
      {"012.bmp", false, 12, "", ""},
      {"shot12.bmp", false, 1, "", ""},
      // Changed on purpose: a four-letter extension is an extension now, so the name is numbered
      // (it was not, ending in "peg").
      {"shot012.jpeg", true, 12, "shot013.jpeg", "shot011.jpeg"},
      {R"(C:\a\shot[5-9].bmp)", false, 5, "", ""},
      {R"(C:\a\shot[5-9]012.bmp)", true, 5, R"(C:\a\shot[5-9]006.bmp)",
       R"(C:\a\shot[5-9]004.bmp)"},
      {R"(C:\w[1]\s012.bmp)", true, 1012, R"(C:\w[1]\s999.bmp)", R"(C:\w[1]\s1011.bmp)"},
      {R"(C:\a-b\s[3]012.bmp)", true, 1, R"(C:\a-b\s[3]002.bmp)", R"(C:\a-b\s[3]000.bmp)"},
      {"a.012.bmp", true, 12, "a.012013.bmp", "a.012011.bmp"},
      {"", false, 1, "", ""},
  };
  for (const FrameCase& c : cases) ExpectFrameCase(c);
}

// Today's sequences: four to nine digits step over their whole width and keep it, a longer run
// steps its last nine, and four-letter extensions are extensions.
TEST(FrameNames, LongNumbersAndExtensions) {
  const FrameCase cases[] = {
      {"shot0012.png", true, 12, "shot0013.png", "shot0011.png"},
      {"shot0999.png", true, 999, "shot1000.png", "shot0998.png"},
      {"shot1000.png", true, 1000, "shot1001.png", "shot0999.png"},
      {"shot9999.png", true, 9999, "shot9999.png", "shot9998.png"},
      {"shot0000.png", true, 0, "shot0001.png", "shot0000.png"},
      {"shot0001.tiff", true, 1, "shot0002.tiff", "shot0000.tiff"},
      {"/a/shot0001.TIFF", true, 1, "/a/shot0002.TIFF", "/a/shot0000.TIFF"},
      {"shot0007.webp", true, 7, "shot0008.webp", "shot0006.webp"},
      {"shot0099.jpeg", true, 99, "shot0100.jpeg", "shot0098.jpeg"},
      {"shot012.tiff", true, 12, "shot013.tiff", "shot011.tiff"},
      {"shot999.tiff", true, 999, "shot999.tiff", "shot998.tiff"},
      {"s00001.png", true, 1, "s00002.png", "s00000.png"},
      {"s99999.png", true, 99999, "s99999.png", "s99998.png"},
      {"s123456789.png", true, 123456789, "s123456790.png", "s123456788.png"},
      {"s999999999.png", true, 999999999, "s999999999.png", "s999999998.png"},
      // Ten digits and more: the last nine step, the digits ahead of them stay.
      {"s1000000009.png", true, 9, "s1000000010.png", "s1000000008.png"},
      {"s1999999999.png", true, 999999999, "s1999999999.png", "s1999999998.png"},
      {"0001.png", true, 1, "0002.png", "0000.png"},
      {"/seq/0001.png", true, 1, "/seq/0002.png", "/seq/0000.png"},
      {"shot0012", true, 12, "shot0013", "shot0011"},
      {"shot0012.", true, 12, "shot0013.", "shot0011."},
      // A dot ahead of the number, the common "name.0001.ext": the dot stays in the base.
      {"render.0001.png", true, 1, "render.0002.png", "render.0000.png"},
      {"/r/v1.2/render.0099.exr", true, 99, "/r/v1.2/render.0100.exr", "/r/v1.2/render.0098.exr"},
      {"shot[5-9]0012.png", true, 5, "shot[5-9]0006.png", "shot[5-9]0004.png"},
      {"shot12.tiff", false, 1, "", ""},
      {"shot.tiffx", false, 1, "", ""},
      {"012.tiff", false, 12, "", ""},
  };
  for (const FrameCase& c : cases) ExpectFrameCase(c);
}

TEST(FrameNames, StripFrameExtension) {
  const struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"a.tiff", "a"},   {"a.jpeg", "a"},   {"a.bmp", "a"},    {"a.", "a"},
      {"a.tiffx", "a.tiffx"},               {"/x.y/a", "/x.y/a"},  {"dir/.webp", "dir/"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripFrameExtension(c.name), c.want) << c.name;
}

// "/" separates folders too: a dot in a folder name never starts an extension.
TEST(FrameNames, LinuxPaths) {
  const FrameCase cases[] = {
      {"/home/a/shot012.bmp", true, 12, "/home/a/shot013.bmp", "/home/a/shot011.bmp"},
      {"/home/a.b/shot012", true, 12, "/home/a.b/shot013", "/home/a.b/shot011"},
      {"/home/a.b/shot012.bmp", true, 12, "/home/a.b/shot013.bmp", "/home/a.b/shot011.bmp"},
      {"/v1.2/s012", true, 12, "/v1.2/s013", "/v1.2/s011"},
      {"/w[1]/s012.bmp", true, 1012, "/w[1]/s999.bmp", "/w[1]/s1011.bmp"},
      {"/a-b/s[3]012.bmp", true, 1, "/a-b/s[3]002.bmp", "/a-b/s[3]000.bmp"},
      {"/012.bmp", true, 12, "/013.bmp", "/011.bmp"},
      {"/x/012.bmp", true, 12, "/x/013.bmp", "/x/011.bmp"},
      {"/home/a.b/c", false, 1, "", ""},
  };
  for (const FrameCase& c : cases) ExpectFrameCase(c);
}

// A dot earlier in the file name is no extension to carry into the base: stepping
// scene1.shot012.bmp once gave scene1.shot.shot012013.bmp.
TEST(FrameNames, DotEarlierInFileName) {
  const FrameCase cases[] = {
      {"/f/scene1.shot012.bmp", true, 12, "/f/scene1.shot013.bmp", "/f/scene1.shot011.bmp"},
      {"my.anim.0012.bmp", true, 12, "my.anim.0013.bmp", "my.anim.0011.bmp"},
      {"take.v2[5-9]012.bmp", true, 5, "take.v2[5-9]006.bmp", "take.v2[5-9]004.bmp"},
      {"scene1.shot012", true, 12, "scene1.shot013", "scene1.shot011"},
  };
  for (const FrameCase& c : cases) ExpectFrameCase(c);
}

TEST(FrameNames, StripExtension) {
  const struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"a.bmp", "a"},   {"a.bm", "a"},     {"a.", "a"},        {"a.tiff", "a.tiff"},
      {"abc", "abc"},   {".bmp", ""},      {".", ""},          {"", ""},
      {R"(C:\x.y\a)", R"(C:\x)"},          {"a.b.c", "a.b"},   {"x.b", "x"},
      {"/x.y/a", "/x.y/a"},                {"/opt/a.b/x", "/opt/a.b/x"},
      {"/usr/bin/shinestroke", "/usr/bin/shinestroke"},       {"dir/.bmp", "dir/"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripExtension(c.name), c.want) << c.name;
}

TEST(FrameNames, ExtensionOf) {
  const struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"a.bmp", ".bmp"},     {"a.jpeg", ".jpeg"},  {"a", ""},           {"a.", "."},
      {R"(C:\x.y\a)", ""},   {"C:x.y:a", ""},      {"/x.y/a", ""},      {"a.b.c", ".c"},
      {R"(C:\x\.bmp)", ".bmp"},                    {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtensionOf(c.name), c.want) << c.name;
}

TEST(FrameNames, StartsWithDigit) {
  EXPECT_TRUE(StartsWithDigit("0a"));
  EXPECT_TRUE(StartsWithDigit("9"));
  EXPECT_FALSE(StartsWithDigit(""));
  EXPECT_FALSE(StartsWithDigit("a1"));
  EXPECT_FALSE(StartsWithDigit("-1"));
  EXPECT_FALSE(StartsWithDigit(" 1"));
}

TEST(FrameNames, BracketNumber) {
  const struct {
    const char* name;
    std::int32_t want;
  } cases[] = {
      {"s[5-9].bmp", 5},        {"s[12]x3-4.bmp", 123},  {"s[].bmp", 1},
      {"s-[5].bmp", 1},         {"s5.bmp", 1},           {"s[a[7].bmp", 7},
      {"s[0].bmp", 0},          {"s[0007]", 7},          {"s[2147483647]", 2147483647},
      {"s[000000000000002147483647]", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(BracketFrameNumber(c.name), c.want) << c.name;
}

// A bracket number beyond 32 bits is an error the frame step reports; at the limit it caps.
TEST(FrameNames, BracketNumberOutOfRangeThrows) {
  EXPECT_THROW(BracketFrameNumber("s[2147483648].bmp"), InvalidIntegerError);
  EXPECT_THROW(FrameNumberOf("/a/s[99999999999]012.bmp"), InvalidIntegerError);
  EXPECT_THROW(NextFrameName("/a/s[99999999999]012.bmp"), InvalidIntegerError);
  try {
    FrameNumberOf("s[99999999999]012.bmp");
    FAIL();
  } catch (const InvalidIntegerError& e) {
    EXPECT_NE(std::string(e.what()).find("99999999999"), std::string::npos);
  }
  EXPECT_EQ(NextFrameName("s[2147483647-]012.bmp"), "s[2147483647-]999.bmp");
  EXPECT_EQ(PrevFrameName("s[2147483647-]012.bmp"), "s[2147483647-]2147483646.bmp");
}

TEST(FrameNames, FrameBaseName) {
  const struct {
    const char* stripped;
    const char* want;
  } cases[] = {
      {"shot012", "shot"},
      {"a.012", "a.012"},
      {"x[5-9]", "x"},
      {"plain", "plain"},
      {R"(C:\w[1]\s012)", R"(C:\w[1]\s)"},
      {"a.b012", "a.b"},
      {"v.2[3]", "v.2"},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameBaseName(c.stripped), c.want) << c.stripped;
}

}  // namespace
}  // namespace shinestroke
