/*
 * Tests the stroke-file text format and the history conversion around it. FormatStrokeFile writes
 * StoredStrokes as text and ParseStrokeFile reads it back, or throws StrokeFileError with the
 * number of the line at fault. The number after the magic word rises only with what a file holds:
 * moves and pressures need 2, rendered-with, in-betweens, gestures and edits need 3, and pins,
 * tracked keys, reveals and matte names need 4. StoreHistory and RestoreHistory move a PrimList
 * history into and out of StoredStrokes, and ParseJournal shares the pen and entry lines. Most
 * tests take a good text and a table of broken copies, each with the line number its error must
 * carry.
 */
#include "strokefile/stroke_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "raster/layer.h"
#include "strokefile/history_strokes.h"
#include "strokefile/journal.h"
#include "strokefile/pixel_checksum.h"
#include "strokes/prim.h"

namespace shinestroke {
namespace {

// Slopes are set to slope, slope + 1 and slope + 2 so the written "slopes" line shows three
// different numbers and a mixed-up channel would show. For example, the default 50 gives "slopes
// 50 51 52".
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

// Covers every kind of entry the first version knows, both ends of the 32-bit range (2147483647
// and -2147483647 - 1), an empty position and two pens. The two bools in info become "smoothing 1"
// and "effects-only 0". The two empty strings write no input-original or matte-name line.
StoredStrokes Sample() {
  StoredStrokes s;
  s.info = {1920, 1080, "/frames/shot 012.png", 0x0123456789abcdefull, true, false, {}, {}};
  s.pens = {Pen(30, {255, 255, 255}, {0, 0, 255}), Pen(7, {1, 2, 3}, {250, 251, 252}, 0, 100)};
  // Each entry is {kind, x0, y0, x1, y1, pen index}. The pen index starts at 0 here, but the text
  // numbers pens from 1, so index 1 is written as "pen 2".
  s.entries = {
      {StoredEntry::kLine, 10, 20, 15, 22, 0},
      {StoredEntry::kLine, 15, 22, -40, 2147483647, 0},
      {StoredEntry::kEmpty, 0, 0, 0, 0, 0},
      {StoredEntry::kCircle, 640, 360, 40, 40, 1},
      {StoredEntry::kClosed, -2147483647 - 1, 5, 10, 20, 1},
  };
  return s;
}

// Compares one field at a time so a failure names the field that differs.
void ExpectSame(const StoredStrokes& a, const StoredStrokes& b) {
  EXPECT_EQ(a.info, b.info);
  EXPECT_EQ(a.renderedWith, b.renderedWith);
  EXPECT_EQ(a.inbetween, b.inbetween);
  EXPECT_EQ(a.trackedFrom, b.trackedFrom);
  EXPECT_EQ(a.pins, b.pins);
  EXPECT_EQ(a.pens, b.pens);
  EXPECT_EQ(a.entries, b.entries);
}

TEST(StrokeFile, RoundTripsEveryKindOfEntryAndPen) {
  const StoredStrokes s = Sample();
  const std::string text = FormatStrokeFile(s);
  // The round trip must give back every field. The CR LF copy below must give the same result.
  ExpectSame(ParseStrokeFile(text), s);
  // CR LF line ends read the same.
  std::string crlf;
  // Each LF becomes CR LF, so the reader must treat the CR as part of the line end and not as part
  // of the last word.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ExpectSame(ParseStrokeFile(crlf), s);
}

TEST(StrokeFile, WritesTheDocumentedText) {
  // Colours are BgrTriple but are written red first. The outer colour {0, 0, 255} becomes ff0000,
  // and the core colour {1, 2, 3} becomes 030201. Each pen line appears just before the first
  // entry that uses it. "empty" names no pen. "end 5" counts the empty position along with the
  // drawn entries.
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
  // 0 and 65535 are the two ends of the pressure range. 65536 is refused in the malformed-file
  // table below.
  s.entries[1].pressure0 = 0;
  s.entries[1].pressure1 = 65535;
  // The move uses pen index 1 and is written with its two offsets only, as "move 2 5 -3".
  // Appending it makes the count "end 6".
  StoredEntry move{StoredEntry::kMove, 5, -3, 0, 0, 1};
  s.entries.push_back(move);
  const std::string text = FormatStrokeFile(s);
  EXPECT_EQ(text.substr(0, text.find('\n')), "shinestroke-strokes 2");
  EXPECT_NE(text.find("\nline 1 15 22 -40 2147483647 pressure 0 65535\n"), std::string::npos);
  EXPECT_NE(text.find("\nmove 2 5 -3\nend 6\n"), std::string::npos);
  ExpectSame(ParseStrokeFile(text), s);
}

// The pen a render re-coloured with is version 3's optional line after effects-only; a file
// without it stays the version its entries need.
TEST(StrokeFile, RenderedWithWritesVersion3) {
  StoredStrokes s = Sample();
  // A rendered-with pen has no thickness, so 0 here is never written. Its core {10, 20, 30} is
  // written red first as 1e140a. Slope 298 gives "298 299 300", and 300 is the highest slope a pen
  // line accepts, since 301 is refused below.
  s.renderedWith = Pen(0, {10, 20, 30}, {200, 100, 0}, 298, 55);
  const std::string text = FormatStrokeFile(s);
  // Compares everything before the first pen line. This shows that the rendered-with line comes
  // right after effects-only.
  EXPECT_EQ(text.substr(0, text.find("pen 1")),
            "shinestroke-strokes 3\n"
            "size 1920 1080\n"
            "input-name /frames/shot 012.png\n"
            "input-checksum 0123456789abcdef\n"
            "smoothing 1\n"
            "effects-only 0\n"
            "rendered-with core 1e140a outer 0064c8 slopes 298 299 300 core-size 55\n");
  ExpectSame(ParseStrokeFile(text), s);
  // Version 3 without the line reads too.
  std::string plain = FormatStrokeFile(Sample());
  // Relabels a version-1 text as version 3. This checks that a version 3 file does not need the
  // optional line.
  plain.replace(0, plain.find('\n'), "shinestroke-strokes 3");
  ExpectSame(ParseStrokeFile(plain), Sample());

  const std::string head =
      "size 4 3\ninput-name a\ninput-checksum 0000000000000001\nsmoothing 0\neffects-only 0\n";
  const std::string line = "rendered-with core ffffff outer 000000 slopes 1 2 3 core-size 4\n";
  const struct {
    const char* what;
    std::string text;
    int line;
  } bad[] = {
      {"in version 2", "shinestroke-strokes 2\n" + head + line + "end 0\n", 7},
      {"with a thickness",
       "shinestroke-strokes 3\n" + head +
           "rendered-with thickness 3 core ffffff outer 000000 slopes 1 2 3 core-size 4\nend 0\n",
       7},
      {"cut short", "shinestroke-strokes 3\n" + head + "rendered-with core ffffff\nend 0\n", 7},
      {"twice", "shinestroke-strokes 3\n" + head + line + line + "end 0\n", 8},
      {"after a pen",
       "shinestroke-strokes 3\n" + head +
           "pen 1 thickness 3 core ffffff outer 000000 slopes 1 2 3 core-size 4\n" + line +
           "end 0\n",
       8},
  };
  // Each case must throw. ADD_FAILURE records the cases that parse, and the catch checks the
  // reported line.
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    try {
      ParseStrokeFile(c.text);
      ADD_FAILURE() << "read";
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
}

// An in-between's origin: its keys, its place between them, easing, motion blur and flicker,
// written exactly (the shutter and the amount as the shortest text that reads back the same).
TEST(StrokeFile, InbetweenOriginRoundTripsAndBadValuesAreRefused) {
  StoredStrokes s = Sample();
  // Only frames, keys and easing are set, so no motion-blur or flicker line is written. Easing 3
  // appears in the text as "in-out".
  InbetweenOrigin origin;
  origin.firstFrame = 12;
  origin.frame = 15;
  origin.secondFrame = 20;
  origin.firstKey = "out 012.png";
  origin.secondKey = "out 020.png";
  origin.easing = 3;
  s.inbetween = origin;
  std::string text = FormatStrokeFile(s);
  EXPECT_EQ(text.substr(text.find("effects-only"), text.find("pen 1") - text.find("effects-only")),
            "effects-only 0\n"
            "inbetween 12 15 20\n"
            "key-first out 012.png\n"
            "key-second out 020.png\n"
            "easing in-out\n");
  // 22 is the length of "shinestroke-strokes 3\n": 21 characters and the newline. An in-between
  // alone raises the version to 3.
  EXPECT_EQ(text.substr(0, 22), "shinestroke-strokes 3\n");
  EXPECT_EQ(ParseStrokeFile(text).inbetween, origin);

  // 0.1 has no exact binary value, yet it is written as "0.1", the shortest text that reads back
  // to the same double. The seed is the largest 64-bit value, and one more is refused below.
  origin.shutter = 0.1;
  origin.blurSamples = 7;
  origin.flickerPercent = 12.5;
  origin.flickerSeed = 18446744073709551615ull;
  s.inbetween = origin;
  text = FormatStrokeFile(s);
  EXPECT_NE(text.find("easing in-out\nmotion-blur 0.1 7\nflicker 12.5 18446744073709551615\n"),
            std::string::npos);
  EXPECT_EQ(ParseStrokeFile(text).inbetween, origin);
  ExpectSame(ParseStrokeFile(text), s);

  const std::string head =
      "shinestroke-strokes 3\nsize 4 3\ninput-name a\ninput-checksum 0000000000000001\n"
      "smoothing 0\neffects-only 0\n";
  const std::string keys = "key-first a012.png\nkey-second a020.png\n";
  const struct {
    const char* what;
    std::string text;
    int line;
  } bad[] = {
      {"in version 2", "shinestroke-strokes 2" + head.substr(21) + "inbetween 1 2 3\nend 0\n", 7},
      {"frame not between", head + "inbetween 12 20 20\n" + keys + "easing in\nend 0\n", 7},
      {"keys the wrong way", head + "inbetween 20 15 12\n" + keys + "easing in\nend 0\n", 7},
      {"frame past nine digits", head + "inbetween 1 2 1000000000\n" + keys + "easing in\nend 0\n",
       7},
      {"no second key", head + "inbetween 1 2 3\nkey-first a\neasing in\nend 0\n", 9},
      {"a key in a folder",
       head + "inbetween 1 2 3\nkey-first d/a\nkey-second b\neasing in\nend 0\n", 8},
      {"an empty key", head + "inbetween 1 2 3\nkey-first \nkey-second b\neasing in\nend 0\n", 8},
      {"no easing", head + "inbetween 1 2 3\n" + keys + "end 0\n", 10},
      {"unknown easing", head + "inbetween 1 2 3\n" + keys + "easing sideways\nend 0\n", 10},
      {"shutter past 1",
       head + "inbetween 1 2 3\n" + keys + "easing in\nmotion-blur 1.5 4\nend 0\n", 11},
      {"shutter not a number",
       head + "inbetween 1 2 3\n" + keys + "easing in\nmotion-blur nan 4\nend 0\n", 11},
      {"too many samples",
       head + "inbetween 1 2 3\n" + keys + "easing in\nmotion-blur 0.5 257\nend 0\n", 11},
      {"flicker past 100", head + "inbetween 1 2 3\n" + keys + "easing in\nflicker 101 4\nend 0\n",
       11},
      {"negative seed", head + "inbetween 1 2 3\n" + keys + "easing in\nflicker 10 -4\nend 0\n",
       11},
      {"seed past 64 bits",
       head + "inbetween 1 2 3\n" + keys + "easing in\nflicker 10 18446744073709551616\nend 0\n",
       11},
      {"flicker before blur",
       head + "inbetween 1 2 3\n" + keys + "easing in\nflicker 10 4\nmotion-blur 0.5 4\nend 0\n",
       12},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    try {
      ParseStrokeFile(c.text);
      ADD_FAILURE() << "read";
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
}

// Pins and the key a frame was tracked from are version 4's lines after effects-only and
// rendered-with, read back exactly: two decimals for positions, four for the score.
TEST(StrokeFile, PinsAndTrackedFromRoundTripAndBadValuesAreRefused) {
  // Pins are {number, x, y, score, key frame, key x, key y}. Positions are stored in hundredths
  // and the score in ten-thousandths, so 81225 is written "812.25" and 9731 is written "0.9731".
  // On this 1920 by 1080 picture, 191900 and 107900 are the last column and row, 1919.00 and
  // 1079.00.
  StoredStrokes s = Sample();
  s.renderedWith = Pen(0, {10, 20, 30}, {200, 100, 0});
  s.trackedFrom = TrackedOrigin{12, "out 012.png"};
  s.pins = {{1, 81225, 40400, 9731, 12, 80050, 41075},
            {3, 0, 107900, 10000, 0, 191900, 5},
            {8, 191900, 0, 0, 999999999, 0, 0}};
  const std::string text = FormatStrokeFile(s);
  // Pins or a tracked key raise the version to 4, even with rendered-with present.
  EXPECT_EQ(text.substr(0, 22), "shinestroke-strokes 4\n");
  EXPECT_EQ(text.substr(text.find("effects-only"), text.find("pen 1") - text.find("effects-only")),
            "effects-only 0\n"
            "rendered-with core 1e140a outer 0064c8 slopes 50 51 52 core-size 0\n"
            "tracked-from 12 out 012.png\n"
            "pin 1 812.25 404.00 0.9731 12 800.50 410.75\n"
            "pin 3 0.00 1079.00 1.0000 0 1919.00 0.05\n"
            "pin 8 1919.00 0.00 0.0000 999999999 0.00 0.00\n");
  ExpectSame(ParseStrokeFile(text), s);
  // Pins without strokes or a tracked key, and a key without pins.
  StoredStrokes pinsOnly = Sample();
  pinsOnly.entries.clear();
  pinsOnly.pens.clear();
  pinsOnly.pins = {s.pins[0]};
  ExpectSame(ParseStrokeFile(FormatStrokeFile(pinsOnly)), pinsOnly);
  StoredStrokes trackedOnly = Sample();
  trackedOnly.trackedFrom = s.trackedFrom;
  ExpectSame(ParseStrokeFile(FormatStrokeFile(trackedOnly)), trackedOnly);

  // A 40 by 30 picture, so 39.00 and 29.00 are the largest positions and 39.01 is refused.
  const std::string head =
      "shinestroke-strokes 4\nsize 40 30\ninput-name a\ninput-checksum 0000000000000001\n"
      "smoothing 0\neffects-only 0\n";
  const std::string pin = "pin 1 1.00 2.00 0.5000 3 4.00 5.00\n";
  const std::string inbetween =
      "inbetween 1 2 3\nkey-first a001.png\nkey-second a003.png\neasing linear\n";
  const struct {
    const char* what;
    std::string text;
    int line;
  } bad[] = {
      {"in version 3", "shinestroke-strokes 3" + head.substr(21) + pin + "end 0\n", 7},
      {"number 0", head + "pin 0 1.00 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"number 9", head + "pin 9 1.00 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"a number twice", head + pin + pin + "end 0\n", 8},
      {"numbers falling", head + "pin 2 1.00 2.00 0.5000 3 4.00 5.00\n" + pin + "end 0\n", 8},
      {"past the right edge", head + "pin 1 39.01 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"past the bottom", head + "pin 1 1.00 29.01 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"a key point off the picture", head + "pin 1 1.00 2.00 0.5000 3 40.00 5.00\nend 0\n", 7},
      {"negative", head + "pin 1 -1.00 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"one decimal", head + "pin 1 1.0 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"three decimals", head + "pin 1 1.000 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"no point", head + "pin 1 100 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"an exponent", head + "pin 1 1e1.00 2.00 0.5000 3 4.00 5.00\nend 0\n", 7},
      {"a score past 1", head + "pin 1 1.00 2.00 1.0001 3 4.00 5.00\nend 0\n", 7},
      {"a score with two decimals", head + "pin 1 1.00 2.00 0.50 3 4.00 5.00\nend 0\n", 7},
      {"a key frame past nine digits",
       head + "pin 1 1.00 2.00 0.5000 1000000000 4.00 5.00\nend 0\n", 7},
      {"cut short", head + "pin 1 1.00 2.00 0.5000 3 4.00\nend 0\n", 7},
      {"something after", head + "pin 1 1.00 2.00 0.5000 3 4.00 5.00 6\nend 0\n", 7},
      {"on a picture of nothing",
       "shinestroke-strokes 4\nsize 0 0" + head.substr(head.find("\ninput-name")) + pin + "end 0\n",
       7},
      {"before the tracked key", head + pin + "tracked-from 3 a003.png\nend 0\n", 8},
      {"a tracked key in a folder", head + "tracked-from 3 d/a003.png\nend 0\n", 7},
      {"a tracked key without a name", head + "tracked-from 3 \nend 0\n", 7},
      {"tracked and an in-between too", head + "tracked-from 3 a003.png\n" + inbetween + "end 0\n",
       8},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    try {
      ParseStrokeFile(c.text);
      ADD_FAILURE() << "read";
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
  // Eight pins, the most a frame holds.
  std::string eight = head;
  for (int n = 1; n <= 8; ++n)
    eight += "pin " + std::to_string(n) + " 1.00 2.00 0.5000 3 4.00 5.00\n";
  EXPECT_EQ(ParseStrokeFile(eight + "end 0\n").pins.size(), 8u);
}

// Names of any bytes survive, and the file stays one line per field of valid UTF-8.
TEST(StrokeFile, NamesAreEscapedToOneLineOfUtf8) {
  // '%' itself becomes %25. CR, LF and NUL become escapes, so a name never splits or ends a line.
  // A complete UTF-8 sequence is kept as it is. Bytes that do not form one are escaped one at a
  // time with upper-case hex, and the plain ASCII byte after them is kept.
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
    // UnescapeName reports success through its return value and writes the result to back. Each
    // escaped form must restore the original bytes, including the empty name.
    ASSERT_TRUE(UnescapeName(c.escaped, back));
    EXPECT_EQ(back, c.name);
  }
  std::string back;
  // Each of these is refused: a lone %, a single hex digit, a non-hex G, and %% where a hex digit
  // should be.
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
      {"count larger than the entries", head + pen + "line 1 0 0 1 1\nend 1000000000\n", 9},
      {"count past the most entries", head + pen + "line 1 0 0 1 1\nend 2147483648\n", 9},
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
      // None of these, version 0 included, is marked as coming from a newer program.
      EXPECT_FALSE(e.NewerVersion());
    }
  }
}

// Stroke files and journals share their pen and entry lines, and so their limits: each case is
// a pen line and an entry line, read by both or refused by both on the same line.
TEST(StrokeFile, PenAndEntryLimitsHoldInStrokeFilesAndJournals) {
  // The thickest pen is the largest stamp a layer can hold, as typed into the pen controls.
  ASSERT_TRUE(Layer::SizeAllowed(kMaxStoredThickness, kMaxStoredThickness));
  // The thickness limit is the largest square a Layer allows: kMaxStoredThickness by
  // kMaxStoredThickness passes, and one more on each side does not.
  ASSERT_FALSE(Layer::SizeAllowed(kMaxStoredThickness + 1, kMaxStoredThickness + 1));
  const auto pen = [](long long thickness) {
    return "pen 1 thickness " + std::to_string(thickness) +
           " core ffffff outer 000000 slopes 1 2 3 core-size 4\n";
  };
  const std::string r = std::to_string(kMaxStoredRadius);
  const std::string past = std::to_string(kMaxStoredRadius + 1);
  // Tells whether a case must read, or on which of its two lines it must be refused.
  enum Refused { kRead, kPenLine, kEntryLine };
  const struct {
    const char* what;
    std::string pen, entry;
    Refused refused;
  } cases[] = {
      {"the thickest pen", pen(kMaxStoredThickness), "line 1 0 0 1 1\n", kRead},
      {"a pen past the thickest", pen(kMaxStoredThickness + 1), "line 1 0 0 1 1\n", kPenLine},
      {"a pen number past the limit",
       "pen 4294967296 thickness 3 core ffffff outer 000000 slopes 1 2 3 core-size 4\n",
       "line 1 0 0 1 1\n", kPenLine},
      {"the widest circle", pen(3), "circle 1 -5 7 " + r + " " + r + "\n", kRead},
      {"a circle past the widest", pen(3), "circle 1 -5 7 " + past + " " + past + "\n", kEntryLine},
      {"a circle of radius 0", pen(3), "circle 1 -5 7 0 0\n", kEntryLine},
      {"a circle of two radii", pen(3), "circle 1 -5 7 5 6\n", kEntryLine},
      {"the farthest line", pen(3), "line 1 -2147483648 -2147483648 2147483647 2147483647\n",
       kRead},
      {"the farthest move", pen(3), "move 1 -2147483648 2147483647\n", kRead},
      {"a move past 32 bits", pen(3), "move 1 -2147483649 0\n", kEntryLine},
  };
  const std::string fileHead =
      "shinestroke-strokes 2\nsize 4 3\ninput-name a\ninput-checksum 0000000000000001\n"
      "smoothing 0\neffects-only 0\n";
  const std::string journalHead = "shinestroke-journal 1\nframe 4 3 0000000000000001 in.png\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto check = [&](auto parse, const std::string& text, std::int64_t penLine) {
      try {
        parse(text);
        EXPECT_EQ(c.refused, kRead);
      } catch (const StrokeFileError& e) {
        EXPECT_EQ(e.Line(), c.refused == kRead ? 0 : penLine + (c.refused == kEntryLine))
            << e.what();
      }
    };
    check(ParseStrokeFile, fileHead + c.pen + c.entry + "end 1\n", 7);
    check(ParseJournal, journalHead + c.pen + c.entry, 3);
  }
}

// A picture within the largest layer and a name as long as the input field holds, in both.
TEST(StrokeFile, SizeAndNameLimitsHoldInStrokeFilesAndJournals) {
  // The name limit counts bytes after unescaping. longest + "%41" is therefore one byte too long,
  // like longest + "a".
  const std::string longest(kMaxStoredNameBytes, 'a');
  const struct {
    const char* what;
    std::string size, name;
    bool reads;
  } cases[] = {
      {"the longest name", "4 3", longest, true},
      {"a name a byte longer", "4 3", longest + "a", false},
      {"an escaped name a byte longer", "4 3", longest + "%41", false},
      {"the largest layer", "65536 5461", "a", true},
      {"past the largest layer", "65536 5462", "a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = "shinestroke-strokes 1\nsize " + c.size + "\ninput-name " + c.name +
                             "\ninput-checksum 0000000000000001\nsmoothing 0\neffects-only 0\n"
                             "end 0\n";
    const std::string journal =
        "shinestroke-journal 1\nframe " + c.size + " 0000000000000001 " + c.name + "\n";
    if (c.reads) {
      EXPECT_EQ(ParseStrokeFile(file).info.inputName.size(), c.name.size());
      EXPECT_EQ(ParseJournal(journal).frame.inputName.size(), c.name.size());
    } else {
      try {
        ParseStrokeFile(file);
        ADD_FAILURE() << "read";
      } catch (const StrokeFileError& e) {
        EXPECT_EQ(e.Line(), c.size == "4 3" ? 3 : 2);
      }
      try {
        ParseJournal(journal);
        ADD_FAILURE() << "read";
      } catch (const StrokeFileError& e) {
        EXPECT_EQ(e.Line(), 2);
      }
    }
  }
}

// Gestures and undo steps survive a stroke file and a journal. A history whose gestures are the
// ones readers infer from its entries is written as before (so earlier programs read it); one
// whose gestures differ (two strokes that touch, a carry that is one step) is written as
// version 3 with "step" and "stroke" lines.
TEST(StrokeFile, GesturesRoundTrip) {
  // Every entry shares the one default pen. The lambda only sets Flags, since those are all these
  // cases compare.
  PenStateList pens{PenState{}};
  const PenState* pen = &pens.front();
  const auto entry = [&](std::uint8_t kind, int x0, int y0, int x1, int y1, std::uint8_t flags) {
    PrimData p = MakePrim(kind, x0, y0, x1, y1, pen);
    p.Flags = flags;
    return std::optional<PrimData>(p);
  };
  // A step start is also a gesture start. kStroke starts a gesture inside the current step.
  constexpr std::uint8_t kStep = PrimData::kGestureStart | PrimData::kStepStart;
  constexpr std::uint8_t kStroke = PrimData::kGestureStart;
  // In "as inferred", the second line starts at (5, 5), where the first ends, and has flags 0, so
  // it continues that gesture. The circle starts a new step, and version 1 is enough. In "two
  // strokes that touch", the second line also starts at (5, 5) but is its own step. A reader that
  // infers gestures from the entries would join the two lines, so version 3 has to write them out.
  const struct {
    const char* what;
    PrimList prims;
    const char* version;
  } cases[] = {
      {"as inferred",
       {entry(pkLine, 0, 0, 5, 5, kStep), entry(pkLine, 5, 5, 9, 9, 0),
        entry(pkCircle, 3, 3, 2, 2, kStep)},
       "shinestroke-strokes 1\n"},
      {"two strokes that touch",
       {entry(pkLine, 0, 0, 5, 5, kStep), entry(pkLine, 5, 5, 9, 9, kStep)},
       "shinestroke-strokes 3\n"},
      {"a step of several gestures",
       {entry(pkLine, 0, 0, 5, 5, kStep), entry(pkLine, 7, 7, 9, 9, kStroke),
        entry(pkCircle, 3, 3, 2, 2, kStroke), entry(pkLine, 1, 1, 2, 2, kStep)},
       "shinestroke-strokes 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoredStrokes stored;
    // The last two strings are input-original and matte-name. Empty means neither line is written.
    stored.info = {64, 48, "in.png", 1, false, false, "", ""};
    StoreHistory(c.prims, stored);
    const std::string text = FormatStrokeFile(stored);
    EXPECT_EQ(text.substr(0, 22), c.version);
    PrimList back;
    PenStateList backPens;
    RestoreHistory(ParseStrokeFile(text), back, backPens);
    ASSERT_EQ(back.size(), c.prims.size());
    // The flags must survive the trip through StoreHistory, the text and RestoreHistory, entry by
    // entry.
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i]->Flags, c.prims[i]->Flags) << i;
  }
  // Lines that make no sense are refused with their line.
  const std::string head =
      "shinestroke-strokes 3\nsize 4 3\ninput-name a\ninput-checksum 0000000000000001\n"
      "smoothing 0\neffects-only 0\npen 1 thickness 3 core ffffff outer 000000 slopes 1 2 3 "
      "core-size 4\n";
  for (const auto& [text, line] :
       {std::pair{head + "stroke\nline 1 0 0 1 1\nend 1\n", 9},
        std::pair{head + "step x\nline 1 0 0 1 1\nend 1\n", 8},
        std::pair{"shinestroke-strokes 2" + head.substr(21) + "step\nline 1 0 0 1 1\nend 1\n",
                  8}}) {
    try {
      ParseStrokeFile(text);
      ADD_FAILURE() << text;
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), line) << e.what();
    }
  }
}

// Edits name a gesture by its first entry; one that names anything else is refused with its line,
// in a stroke file and in a journal alike.
TEST(StrokeFile, EditsRoundTripAndNameOnlyGesturesThere) {
  const std::string head =
      "shinestroke-strokes 3\nsize 4 3\ninput-name a\ninput-checksum 0000000000000001\n"
      "smoothing 0\neffects-only 0\npen 1 thickness 3 core ffffff outer 000000 slopes 1 2 3 "
      "core-size 4\n";
  // Entries 0-1 one freehand gesture, 2 an empty position, 3 a circle, 4 a move.
  const std::string drawn =  // lines 8 to 15
      "step\nline 1 0 0 1 1\nline 1 1 1 2 0\nempty\nstep\ncircle 1 2 2 1 1\nstep\nmove 1 1 1\n";
  // The entry lines in good give entries 5 to 8. "shift 1 0 5 -6" moves gesture 0 by (5, -6). The
  // "stroke" line then makes the next shift, of gesture 3, a second gesture in the same step.
  // "repen 2 3" gives gesture 3 the new pen 2, and "erase 2 0" erases gesture 0. With nine
  // entries, the end line reads "end 9".
  const std::string good = head + drawn +
                           "step\nshift 1 0 5 -6\nstroke\nshift 1 3 5 -6\n"
                           "step\npen 2 thickness 9 core ff0000 outer 000000 slopes 1 2 3 "
                           "core-size 4\nrepen 2 3\nstep\nerase 2 0\nend 9\n";
  const StoredStrokes read = ParseStrokeFile(good);
  ASSERT_EQ(read.entries.size(), 9u);
  // A shift is stored with its target gesture in x0 and its offset in x1 and y1. Its pressures
  // read as 65535 because its line gives none.
  EXPECT_EQ(read.entries[5], (StoredEntry{StoredEntry::kShift, 0, 0, 5, -6, 0, 65535, 65535,
                                          PrimData::kGestureStart | PrimData::kStepStart}));
  EXPECT_EQ(read.entries[7].kind, StoredEntry::kRepen);
  // The pen index is 1 because the text's "repen 2" counts pens from 1.
  EXPECT_EQ(read.entries[7].pen, 1u);
  EXPECT_EQ(ParseStrokeFile(FormatStrokeFile(read)).entries, read.entries);
  // Written by a history: version 3 with its gestures, even for one edit of one gesture.
  PenStateList pens{Pen(3, {1, 2, 3}, {0, 0, 0})};
  PrimList prims;
  // A one-line history with an erase must still be written as version 3 and read back.
  prims.emplace_back(MakePrim(pkLine, 0, 0, 1, 1, &pens.front()));
  prims.emplace_back(MakePrim(pkErase, 0, 0, 0, 0, &pens.front()));
  StoredStrokes stored;
  StoreHistory(prims, stored);
  EXPECT_EQ(FormatStrokeFile(stored).substr(0, 22), "shinestroke-strokes 3\n");
  EXPECT_NO_THROW(ParseStrokeFile(FormatStrokeFile(stored)));

  const struct {
    const char* what;
    std::string edits;
    int line;
  } cases[] = {
      {"an entry inside a gesture", "step\nerase 1 1\nend 6\n", 17},
      {"an empty position", "step\nerase 1 2\nend 6\n", 17},
      {"a move", "step\nerase 1 4\nend 6\n", 17},
      {"itself", "step\nerase 1 5\nend 6\n", 17},
      {"an entry after it", "step\nrepen 1 7\nend 6\n", 17},
      {"an edit", "step\nerase 1 3\nstep\nshift 1 5 1 1\nend 7\n", 19},
      {"a gesture erased", "step\nerase 1 3\nstep\nshift 1 3 1 1\nend 7\n", 19},
      {"a negative entry", "step\nerase 1 -1\nend 6\n", 17},
      {"a shift without its offset", "step\nshift 1 0 5\nend 6\n", 17},
      {"an erase with an offset", "step\nerase 1 0 5 5\nend 6\n", 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParseStrokeFile(head + drawn + c.edits);
      ADD_FAILURE() << "read";
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
    // The journal: its own head, the same entry lines; a cut back makes the erased gesture
    // editable again.
    const std::string journal = "shinestroke-journal 3\nframe 4 3 0000000000000001 a\n" +
                                head.substr(head.find("pen 1")) + drawn +
                                c.edits.substr(0, c.edits.rfind("end"));
    // In the journal the same lines come after a two-line head, and the end line is removed. Only
    // the throw is checked, since the line numbers differ here.
    EXPECT_THROW(ParseJournal(journal), StrokeFileError);
  }
  const std::string base = "shinestroke-journal 3\nframe 4 3 0000000000000001 a\n" +
                           head.substr(head.find("pen 1")) + drawn;
  // After "keep 5", which the journal test's own comment calls a cut back, gesture 3 can be
  // shifted again. In the stroke file the same shift is refused.
  EXPECT_NO_THROW(ParseJournal(base + "step\nerase 1 3\nkeep 5\nstep\nshift 1 3 1 1\n"));
  // Journals before version 3 know no edits.
  std::string older = base + "step\nerase 1 3\n";
  // The first " 3\n" is the version on the magic line. Changing it to 2 makes the same edit lines
  // invalid.
  older.replace(older.find(" 3\n"), 3, " 2\n");
  EXPECT_THROW(ParseJournal(older), StrokeFileError);
}

// A reveal is version 4's edit line: it reads back exactly, a history holding one writes version
// 4, and a reveal out of range, backwards, past a circle's start or in an older file is refused
// with its line.
TEST(StrokeFile, RevealsRoundTripAndAreRefusedOutOfRange) {
  const std::string head =
      "shinestroke-strokes 4\nsize 4 3\ninput-name a\ninput-checksum 0000000000000001\n"
      "smoothing 0\neffects-only 0\npen 1 thickness 3 core ffffff outer 000000 slopes 1 2 3 "
      "core-size 4\nstep\nline 1 0 0 9 9\nstep\ncircle 1 2 2 5 5\n";  // lines 8 to 11
  // Entry 0 is a line and entry 1 a circle. A reveal names a gesture, then a start and an end out
  // of 10000: here 2500 to 7500 of the line, and 0 to 10000 of the circle.
  const StoredStrokes read =
      ParseStrokeFile(head + "step\nreveal 1 0 2500 7500\nstep\nreveal 1 1 0 10000\nend 4\n");
  ASSERT_EQ(read.entries.size(), 4u);
  // Like a shift, a reveal is stored with its target in x0 and its range in x1 and y1.
  EXPECT_EQ(read.entries[2], (StoredEntry{StoredEntry::kReveal, 0, 0, 2500, 7500, 0, 65535, 65535,
                                          PrimData::kGestureStart | PrimData::kStepStart}));
  EXPECT_EQ(ParseStrokeFile(FormatStrokeFile(read)).entries, read.entries);
  PenStateList pens{Pen(3, {1, 2, 3}, {0, 0, 0})};
  PrimList prims;
  prims.emplace_back(MakePrim(pkLine, 0, 0, 1, 1, &pens.front()));
  prims.emplace_back(MakePrim(pkReveal, 0, 0, 0, 5000, &pens.front()));
  StoredStrokes stored;
  StoreHistory(prims, stored);
  const std::string written = FormatStrokeFile(stored);
  EXPECT_EQ(written.substr(0, 22), "shinestroke-strokes 4\n");
  EXPECT_NE(written.find("\nreveal 1 0 0 5000\n"), std::string::npos) << written;

  const struct {
    const char* what;
    std::string text;
  } bad[] = {
      {"past the end", head + "step\nreveal 1 0 0 10001\nend 3\n"},
      {"a negative start", head + "step\nreveal 1 0 -1 5000\nend 3\n"},
      {"start after end", head + "step\nreveal 1 0 6000 5000\nend 3\n"},
      {"a circle not from 0", head + "step\nreveal 1 1 100 5000\nend 3\n"},
      {"no end", head + "step\nreveal 1 0 100\nend 3\n"},
      {"no gesture there", head + "step\nreveal 1 2 0 100\nend 3\n"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    try {
      ParseStrokeFile(c.text);
      ADD_FAILURE() << "read";
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), 13) << e.what();
    }
  }
  std::string older = head + "step\nreveal 1 0 0 5000\nend 3\n";
  // The first " 4\n" is the version on the magic line, since the size line has "4 3". A reveal in
  // version 3 is refused.
  older.replace(older.find(" 4\n"), 3, " 3\n");
  EXPECT_THROW(ParseStrokeFile(older), StrokeFileError);
}

// The holdout matte a frame was saved behind: version 4's `matte-name`, escaped as names are,
// after `input-original`; an empty one, or one in an older file, is refused with its line.
TEST(StrokeFile, TheMattesNameReadsBack) {
  StoredStrokes s;
  // The matte name's % is escaped, so it is written as "%251". Setting input-original and
  // matte-name makes the file version 4.
  s.info = {64, 48, "/cut/in 1.png", 7, true, false, "/cut/in 1.png.~1~", "/cut/matte%1.png"};
  const std::string text = FormatStrokeFile(s);
  EXPECT_EQ(text.substr(0, 22), "shinestroke-strokes 4\n");
  EXPECT_NE(text.find("\ninput-original /cut/in 1.png.~1~\nmatte-name /cut/matte%251.png\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ParseStrokeFile(text).info, s.info);
  for (const std::string& bad :
       {std::string("matte-name \n"), std::string("matte-name /cut/m.png\n")}) {
    std::string t = text;
    // Replaces the whole matte-name line, with its newline, by the bad line.
    t.replace(t.find("matte-name"), t.find('\n', t.find("matte-name")) - t.find("matte-name") + 1,
              bad);
    if (bad.size() > 12) t.replace(0, 22, "shinestroke-strokes 3\n");
    try {
      ParseStrokeFile(t);
      ADD_FAILURE() << "read: " << bad;
    } catch (const StrokeFileError& e) {
      EXPECT_EQ(e.Line(), 5) << e.what();
    }
  }
}

TEST(StrokeFile, NewerVersionIsToldApart) {
  try {
    // Version 5 is past what this reader knows. Only the version line is read before refusing, so
    // the lines after it do not matter.
    ParseStrokeFile("shinestroke-strokes 5\nsize 4 3\nanything new\n");
    ADD_FAILURE() << "read";
  } catch (const StrokeFileError& e) {
    // Unlike the malformed files above, this error is marked as a newer version.
    EXPECT_TRUE(e.NewerVersion());
  }
}

// Pens A, B, A are stored once per run, as the file lists them (three), and restored as one copy
// of each distinct pen that all its entries share, also from two equal copies.
TEST(StrokeFile, HistoryPensStoredPerRunRestoredOncePerPen) {
  PenStateList pens;
  // a and c hold equal values but are different objects, so only a comparison of values can merge
  // them.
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
  // StoreHistory starts a new stored pen at each run of entries, and here there are three: a, a,
  // then b, then c after the empty position.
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
  // Restoring merges equal pens into one copy, so entries 0, 1 and 4 share a pointer and only two
  // copies exist.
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
  // A fixed seed gives the same picture on each run.
  std::mt19937 random(4);
  Layer a(37, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; ++x) {
      a.SetPixel(x, y, {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())});
    }
  }
  const std::uint64_t sum = PixelChecksum(a);
  Layer b = a;
  // Rows hold 3 × 37 = 111 pixel bytes. The byte after them is padding, and the checksum must
  // ignore it.
  b.Row(4)[3 * 37] ^= 0xFF;  // padding byte after the last pixel
  EXPECT_EQ(PixelChecksum(b), sum);
  for (int y = 0; y < 5; ++y) {
    // x takes 0, 9, 18, 27 and 36 in each of the five rows. Flipping one green bit at any of them
    // must change the sum.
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
  // Only the pixel bytes of rows 0 and 1 are swapped. The checksum must depend on which row holds
  // them.
  std::memcpy(swapped.Row(0), a.Row(1), 3 * 37);
  std::memcpy(swapped.Row(1), a.Row(0), 3 * 37);
  EXPECT_NE(PixelChecksum(swapped), sum);
  // 2 by 6 and 6 by 2 hold the same number of identical bytes, so only the size can tell them
  // apart. The same goes for the empty 0 by 3 and 3 by 0.
  EXPECT_NE(PixelChecksum(Layer(2, 6)), PixelChecksum(Layer(6, 2)));
  EXPECT_NE(PixelChecksum(Layer(0, 3)), PixelChecksum(Layer(3, 0)));
}

}  // namespace
}  // namespace shinestroke
