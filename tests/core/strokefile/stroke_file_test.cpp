#include "strokefile/stroke_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"

namespace shinestroke {
namespace {

PenState Pen(std::int32_t thickness, BgrTriple core, BgrTriple outer, std::int32_t slope = 50,
             std::int32_t coreSize = 0) {
  PenState p;
  p.thickness = thickness;
  p.core = core;
  p.outer = outer;
  p.slopeRed = slope;
  p.slopeGreen = slope + 1;
  p.slopeBlue = slope + 2;
  p.coreSize = coreSize;
  return p;
}

StoredStrokes Sample() {
  StoredStrokes s;
  s.info = {1920, 1080, "/frames/shot 012.png", 0x0123456789abcdefull, true, false};
  s.pens = {Pen(30, {255, 255, 255}, {0, 0, 255}), Pen(7, {1, 2, 3}, {250, 251, 252}, 0, 100)};
  s.entries = {
      {StoredEntry::kLine, 10, 20, 15, 22, 0},
      {StoredEntry::kLine, 15, 22, -40, 2147483647, 0},
      {StoredEntry::kEmpty, 0, 0, 0, 0, 0},
      {StoredEntry::kCircle, 640, 360, 40, 40, 1},
      {StoredEntry::kClosed, -2147483647 - 1, 5, 10, 20, 1},
  };
  return s;
}

void ExpectSame(const StoredStrokes& a, const StoredStrokes& b) {
  EXPECT_EQ(a.info, b.info);
  EXPECT_EQ(a.pens, b.pens);
  EXPECT_EQ(a.entries, b.entries);
}

TEST(StrokeFile, RoundTripsEveryKindOfEntryAndPen) {
  const StoredStrokes s = Sample();
  const std::string text = FormatStrokeFile(s);
  ExpectSame(ParseStrokeFile(text), s);
  // CR LF line ends read the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ExpectSame(ParseStrokeFile(crlf), s);
}

TEST(StrokeFile, WritesTheDocumentedText) {
  EXPECT_EQ(FormatStrokeFile(Sample()),
            "shinestroke-strokes 1\n"
            "size 1920 1080\n"
            "input-name /frames/shot 012.png\n"
            "input-checksum 0123456789abcdef\n"
            "smoothing 1\n"
            "effects-only 0\n"
            "pen 1 thickness 30 core ffffff outer ff0000 slopes 50 51 52 core-size 0\n"
            "line 1 10 20 15 22\n"
            "line 1 15 22 -40 2147483647\n"
            "empty\n"
            "pen 2 thickness 7 core 030201 outer fcfbfa slopes 0 1 2 core-size 100\n"
            "circle 2 640 360 40 40\n"
            "closed 2 -2147483648 5 10 20\n"
            "end 5\n");
}

// Moves and stylus pressures need version 2; a file with neither stays version 1, so that
// earlier programs read it.
TEST(StrokeFile, MovesAndPressuresWriteVersion2) {
  StoredStrokes s = Sample();
  s.entries[1].pressure0 = 0;
  s.entries[1].pressure1 = 65535;
  StoredEntry move{StoredEntry::kMove, 5, -3, 0, 0, 1};
  s.entries.push_back(move);
  const std::string text = FormatStrokeFile(s);
  EXPECT_EQ(text.substr(0, text.find('\n')), "shinestroke-strokes 2");
  EXPECT_NE(text.find("\nline 1 15 22 -40 2147483647 pressure 0 65535\n"), std::string::npos);
  EXPECT_NE(text.find("\nmove 2 5 -3\nend 6\n"), std::string::npos);
  ExpectSame(ParseStrokeFile(text), s);
}

// Names of any bytes survive, and the file stays one line per field of valid UTF-8.
TEST(StrokeFile, NamesAreEscapedToOneLineOfUtf8) {
  const struct {
    std::string name, escaped;
  } cases[] = {
      {"/a/b.png", "/a/b.png"},
      {"100%.png", "100%25.png"},
      {"two\nlines\r.png", "two%0Alines%0D.png"},
      {"\xE5\xBD\xB1.png", "\xE5\xBD\xB1.png"},  // valid UTF-8 stays as it is
      {"\xE5\xBD.png", "%E5%BD.png"},            // a cut sequence does not
      {"sjis\x89\x65.png", "sjis%89e.png"},
      {std::string("nul\0.png", 8), "nul%00.png"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(EscapeName(c.name), c.escaped);
    std::string back;
    ASSERT_TRUE(UnescapeName(c.escaped, back));
    EXPECT_EQ(back, c.name);
  }
  std::string back;
  for (const char* bad : {"%", "%4", "a%G0", "%%"}) EXPECT_FALSE(UnescapeName(bad, back)) << bad;
}

// Every way a file can be wrong: a clear error with its line, never a partial result.
TEST(StrokeFile, MalformedFilesAreRefusedWithTheirLine) {
  const std::string head =
      "shinestroke-strokes 1\nsize 4 3\ninput-name a\ninput-checksum 0000000000000001\n"
      "smoothing 0\neffects-only 0\n";
  const std::string pen = "pen 1 thickness 3 core ffffff outer 000000 slopes 1 2 3 core-size 4\n";
  const struct {
    const char* what;
    std::string text;
    int line;
  } cases[] = {
      {"empty", "", 1},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1},
      {"another magic", "shinestroke-pens 1\n", 1},
      {"version 0", "shinestroke-strokes 0\n", 1},
      {"cut after the magic", "shinestroke-strokes 1\n", 2},
      {"negative size", "shinestroke-strokes 1\nsize -4 3\n", 2},
      {"size over a side", "shinestroke-strokes 1\nsize 70000 3\n", 2},
      {"size over the layer limit", "shinestroke-strokes 1\nsize 65536 65536\n", 2},
      {"size with a third number", "shinestroke-strokes 1\nsize 4 3 2\n", 2},
      {"bad escape in the name", "shinestroke-strokes 1\nsize 4 3\ninput-name a%zz\n", 3},
      {"short checksum", "shinestroke-strokes 1\nsize 4 3\ninput-name a\ninput-checksum 12\n", 4},
      {"flag of 2", head.substr(0, head.find("smoothing")) + "smoothing 2\n", 5},
      {"no end", head + pen + "line 1 0 0 1 1\n", 9},
      {"truncated entry", head + pen + "line 1 0 0 1\nend 1\n", 8},
      {"entry before any pen", head + "line 1 0 0 1 1\nend 1\n", 7},
      {"move with four numbers", head + pen + "move 1 5 -3 0 0\nend 1\n", 8},
      {"move without its offset", head + pen + "move 1 5\nend 1\n", 8},
      {"pressure without its word", head + pen + "line 1 0 0 1 1 2 3\nend 1\n", 8},
      {"one pressure", head + pen + "line 1 0 0 1 1 pressure 2\nend 1\n", 8},
      {"pressure past full", head + pen + "line 1 0 0 1 1 pressure 0 65536\nend 1\n", 8},
      {"pressure on a circle", head + pen + "circle 1 0 0 1 1 pressure 0 0\nend 1\n", 8},
      {"entry of an unknown pen", head + pen + "line 2 0 0 1 1\nend 1\n", 8},
      {"entry of an earlier pen",
       head + pen + "pen 2 thickness 3 core ffffff outer 000000 slopes 1 2 3 core-size 4\n" +
           "line 1 0 0 1 1\nend 1\n",
       9},
      {"pen numbers out of order",
       head + "pen 2 thickness 3 core ffffff outer 000000 slopes 1 2 3 "
              "core-size 4\n",
       7},
      {"thickness out of range",
       head + "pen 1 thickness 65537 core ffffff outer 000000 slopes "
              "1 2 3 core-size 4\n",
       7},
      {"negative thickness",
       head + "pen 1 thickness -1 core ffffff outer 000000 slopes 1 2 3 "
              "core-size 4\n",
       7},
      {"slope out of range",
       head + "pen 1 thickness 3 core ffffff outer 000000 slopes 1 301 3 "
              "core-size 4\n",
       7},
      {"colour not hex",
       head + "pen 1 thickness 3 core fffffg outer 000000 slopes 1 2 3 "
              "core-size 4\n",
       7},
      {"coordinate past 32 bits", head + pen + "line 1 0 0 2147483648 1\nend 1\n", 8},
      {"unknown entry", head + pen + "spline 1 0 0 1 1\nend 1\n", 8},
      {"count larger than the entries", head + pen + "line 1 0 0 1 1\nend 1000000000000\n", 9},
      {"count smaller than the entries", head + pen + "line 1 0 0 1 1\nend 0\n", 9},
      {"negative count", head + pen + "end -1\n", 8},
      {"lines after the end", head + "end 0\nline 1 0 0 1 1\n", 8},
      {"two blanks", head + pen + "line 1  0 0 1 1\nend 1\n", 8},
      {"plus sign", head + pen + "line 1 +0 0 1 1\nend 1\n", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParseStrokeFile(c.text);
      ADD_FAILURE() << "read";
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_FALSE(e.NewerVersion());
    }
  }
}

TEST(StrokeFile, NewerVersionIsToldApart) {
  try {
    ParseStrokeFile("shinestroke-strokes 4\nsize 4 3\nanything new\n");
    ADD_FAILURE() << "read";
  } catch (const StrokeFileError& e) {
    EXPECT_TRUE(e.NewerVersion());
  }
}

// Pens A, B, A are stored once per run, as the file lists them (three), and restored as one copy
// of each distinct pen that all its entries share, also from two equal copies.
TEST(StrokeFile, HistoryPensStoredPerRunRestoredOncePerPen) {
  PenStateList pens;
  const PenState* a = &pens.emplace_back(Pen(30, {255, 255, 255}, {0, 0, 0}));
  const PenState* b = &pens.emplace_back(Pen(9, {0, 0, 255}, {0, 0, 0}));
  const PenState* c = &pens.emplace_back(Pen(30, {255, 255, 255}, {0, 0, 0}));
  PrimList prims;
  prims.emplace_back(MakePrim(pkLine, 0, 0, 5, 5, a));
  prims.emplace_back(MakePrim(pkLine, 5, 5, 9, 1, a));
  prims.emplace_back(MakePrim(pkCircle, 50, 50, 7, 7, b));
  prims.emplace_back(std::nullopt);
  prims.emplace_back(MakePrim(pkClosed, 9, 1, 0, 0, c));

  StoredStrokes stored;
  StoreHistory(prims, stored);
  ASSERT_EQ(stored.pens.size(), 3u);
  const StoredStrokes read = ParseStrokeFile(FormatStrokeFile(stored));

  PrimList restored;
  PenStateList restoredPens;
  RestoreHistory(read, restored, restoredPens);
  ASSERT_EQ(restored.size(), prims.size());
  for (std::size_t i = 0; i < prims.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(restored[i].has_value(), prims[i].has_value());
    if (!prims[i]) continue;
    EXPECT_EQ(restored[i]->Kind, prims[i]->Kind);
    EXPECT_EQ(restored[i]->X0, prims[i]->X0);
    EXPECT_EQ(restored[i]->Y1, prims[i]->Y1);
    EXPECT_EQ(*restored[i]->Pen, *prims[i]->Pen);
  }
  EXPECT_EQ(restored[0]->Pen, restored[1]->Pen);
  EXPECT_EQ(restored[1]->Pen, restored[4]->Pen);
  EXPECT_NE(restored[1]->Pen, restored[2]->Pen);
  EXPECT_EQ(restoredPens.size(), 2u);

  // One copy of A used by entries around another pen's is still stored once per run.
  prims[4]->Pen = a;
  StoreHistory(prims, stored);
  EXPECT_EQ(stored.pens.size(), 3u);
  EXPECT_NO_THROW(ParseStrokeFile(FormatStrokeFile(stored)));
}

TEST(PixelChecksum, ChangesWithAnyPixelOrTheSizeButNotThePadding) {
  std::mt19937 random(4);
  Layer a(37, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; ++x) {
      a.SetPixel(x, y, {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())});
    }
  }
  const std::uint64_t sum = PixelChecksum(a);
  Layer b = a;
  b.Row(4)[3 * 37] ^= 0xFF;  // padding byte after the last pixel
  EXPECT_EQ(PixelChecksum(b), sum);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; x += 9) {
      Layer c = a;
      BgrTriple p = c.Pixel(x, y);
      p.g ^= 1;
      c.SetPixel(x, y, p);
      EXPECT_NE(PixelChecksum(c), sum) << x << "," << y;
    }
  }
  // Rows swapped, and the same bytes as another shape.
  Layer swapped = a;
  std::memcpy(swapped.Row(0), a.Row(1), 3 * 37);
  std::memcpy(swapped.Row(1), a.Row(0), 3 * 37);
  EXPECT_NE(PixelChecksum(swapped), sum);
  EXPECT_NE(PixelChecksum(Layer(2, 6)), PixelChecksum(Layer(6, 2)));
  EXPECT_NE(PixelChecksum(Layer(0, 3)), PixelChecksum(Layer(3, 0)));
}

}  // namespace
}  // namespace shinestroke
