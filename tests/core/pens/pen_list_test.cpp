/*
 * Tests reading and writing pen list files, which hold one pen per line as key=value pairs.
 * Writing is checked byte for byte against a known default line with CR LF line ends, and reading
 * is checked on stored files that are good, odd or broken, as well as on text built in the test.
 * ReadPenList appends to the entries it is given, and on a failed read it beeps, then shows a
 * message, and leaves the entries alone. WritePenList throws a FileError naming the path and keeps
 * the old file. Names that would split a line are rewritten on writing, and very long lines or
 * many line ends must still read.
 */
#include "pens/pen_list.h"

#include <gtest/gtest.h>


#include "base/text_file.h"
#include "core/support/temp_dir.h"

namespace shinestroke {
namespace {

using testing::FileSizeCap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// SHINESTROKE_TEST_DATA is a macro naming the folder of stored test files.
const std::string kData = std::string(SHINESTROKE_TEST_DATA) + "/pen_lists/";

// The exact line written for PenState{} under the name Default, with the keys in this order.
const std::string kDefaultLine =
    "Name=Default Thickness=30 C.Red=255 C.Green=255 C.Blue=255 O.Red=0 O.Green=0 O.Blue=0 "
    "S.Red=50 S.Green=50 S.Blue=50 CoreSize=0";

// Records what a read reports, in order.
class RecordingAlert : public PenListAlert {
 public:
  // Each call appends a tag, so the order of beep and message is part of the checked string.
  void Beep() override { events += "beep;"; }
  void ShowMessage(const Message& message) override { events += "message:" + message.Text() + ";"; }
  std::string events;
};

// A failed read must beep once and then show exactly one message with this text.
const std::string kFailureEvents =
    "beep;message:" + std::string(kPenListReadFailedMessage) + ";";

PLPenData Entry(std::string name, PenState pen) { return {std::move(name), pen}; }

PenState Pen(BgrTriple core, BgrTriple outer, int thickness, int sr, int sg, int sb, int coreSize) {
  return PenState{core, outer, thickness, sr, sg, sb, coreSize};
}

// kUnsetPen is what a read gives for the settings a line doesn't set.
PenState Unset() { return kUnsetPen; }

PenState WithThickness(PenState pen, int thickness) {
  pen.thickness = thickness;
  return pen;
}

const PLPenData kDefault = Entry("Default", PenState{});
// kRed uses negative values and values outside a byte's range to check that they survive writing
// and reading.
const PLPenData kRed = Entry("Red", Pen({180, 200, 255}, {7, 0, 128}, 12, -5, 300, 450, 40));

TEST(PenList, DefaultPenLineByteForByte) {
  EXPECT_EQ(PenListLine(kDefault), kDefaultLine);
  EXPECT_EQ(PenListText({kDefault, kDefault}), kDefaultLine + "\r\n" + kDefaultLine + "\r\n");
  EXPECT_EQ(PenListText({}), "");
  // The extremes of int, including its least value written as -2147483647 - 1, are printed in
  // full.
  EXPECT_EQ(PenListLine(Entry("N", Pen({}, {}, -3, -2147483647 - 1, 0, 2147483647, -1))),
            "Name=N Thickness=-3 C.Red=0 C.Green=0 C.Blue=0 O.Red=0 O.Green=0 O.Blue=0 "
            "S.Red=-2147483648 S.Green=0 S.Blue=2147483647 CoreSize=-1");
}

// Good, odd and broken pen list files, each with the entries it reads as.
TEST(PenList, ReadsFilesAsFound) {
  const PenState unset = Unset();
  PenState loose = unset;
  loose.coreSize = 31;
  loose.core.r = 44;   // 300 keeps its low 8 bits
  loose.core.g = 255;  // so does -1
  PenState myOldPen = unset;
  myOldPen.thickness = 31;
  myOldPen.core.r = 2;
  // Each stored file paired with the entries it must read as; every read must succeed with no
  // alerts.
  const struct {
    const char* file;
    PenEntries want;
  } cases[] = {
      {"two_pens.spn", {kDefault, kRed}},
      {"mixed_line_ends.spn",
       {kDefault, kRed, Entry("Third", unset), Entry("", unset), Entry("Last", unset)}},
      {"nul_byte.spn", {kDefault, Entry("Cut", unset)}},
      // "My Pen" shifts every later pair by one; "My Old Pen" leaves them aligned; an empty
      // name makes the next key the name.
      {"shifted_names.spn",
       {Entry("My", unset), Entry("My", myOldPen), Entry("Thickness", unset)}},
      // Unknown keys and wrong case skipped, " = " gives an empty value, last Name wins,
      // "1.5" and "12x" read as 0.
      {"loose_keys.spn", {Entry("b", loose)}},
      {"shift_jis_name.spn", {Entry("\x90\x6a\x81\x5b\x83\x5b", WithThickness(unset, 5))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    PenEntries entries;
    RecordingAlert alert;
    EXPECT_TRUE(ReadPenList(kData + c.file, entries, alert));
    EXPECT_EQ(alert.events, "");
    ASSERT_EQ(entries.size(), c.want.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].name, c.want[i].name) << i;
      EXPECT_EQ(entries[i].pen, c.want[i].pen) << i;
    }
  }
}

TEST(PenList, BinaryGarbageReadsWithoutFailing) {
  PenEntries entries;
  RecordingAlert alert;
  EXPECT_TRUE(ReadPenList(kData + "binary_garbage.spn", entries, alert));
  EXPECT_EQ(entries.size(), 7u);  // the file's CR, LF and CR LF line ends
}

TEST(PenList, LastLineWithoutLineEndReadsTheSame) {
  PenEntries a;
  PenEntries b;
  ParsePenListText(kDefaultLine + "\r\n", a);
  ParsePenListText(kDefaultLine, b);
  // A final line with no line end reads as if it had one.
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], kDefault);
}

TEST(PenList, ReadAppendsToExistingEntries) {
  PenEntries entries{kRed};
  RecordingAlert alert;
  ASSERT_TRUE(ReadPenList(kData + "two_pens.spn", entries, alert));
  ASSERT_TRUE(ReadPenList(kData + "two_pens.spn", entries, alert));
  // Each read appends the file's two pens in file order after what is already there.
  EXPECT_EQ(entries, (PenEntries{kRed, kDefault, kRed, kDefault, kRed}));
}

TEST(PenList, ReadFailureBeepsShowsMessageAndKeepsEntries) {
  TempDir dir;
  // A missing file and a directory both fail to read.
  const std::string paths[] = {dir.File("missing.spn"), dir.path().string()};
  for (const std::string& path : paths) {
    PenEntries entries{kRed};
    RecordingAlert alert;
    EXPECT_FALSE(ReadPenList(path, entries, alert)) << path;
    EXPECT_EQ(alert.events, kFailureEvents) << path;
    EXPECT_EQ(entries, PenEntries{kRed}) << path;
  }
}

TEST(PenList, RoundTrip) {
  TempDir dir;
  const std::string path = dir.File("pens.spn");
  const PenEntries entries{kDefault, kRed, Entry("\xe8\x8a\xaf", Pen({1, 2, 3}, {4, 5, 6}, 1, 0, 0, 0, 100)),
                           kDefault};
  WritePenList(path, entries);
  // The written bytes equal PenListText exactly, so writing adds nothing else.
  EXPECT_EQ(ReadBytes(path), PenListText(entries));
  PenEntries back;
  RecordingAlert alert;
  ASSERT_TRUE(ReadPenList(path, back, alert));
  EXPECT_EQ(back, entries);

  // An empty list writes an empty file, which reads back as no entries.
  WritePenList(path, {});
  EXPECT_EQ(ReadBytes(path), "");
  back.clear();
  ASSERT_TRUE(ReadPenList(path, back, alert));
  EXPECT_TRUE(back.empty());
}

// Names that would split the line are written so the pen reads back with all its settings.
TEST(PenList, NamesThatWouldSplitTheLineReadBackWithTheirPen) {
  const struct {
    std::string name;
    std::string written;
  } cases[] = {
      {"My Pen", "My_Pen"},     {"", "_"},           {"a=b", "a_b"},
      {" lead", "_lead"},       {"x ", "x_"},        {"tab\there", "tab_here"},
      {"two\r\nlines", "two__lines"},                {std::string("nul\0x", 5), "nul_x"},
      {"==", "__"},             {"\x83\x5b", "\x83\x5b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PenListName(c.name), c.written);
    PenEntries back;
    // Reading back gives the rewritten name rather than the original, with the pen unchanged.
    ParsePenListText(PenListText({Entry(c.name, kRed.pen)}), back);
    ASSERT_EQ(back.size(), 1u) << c.written;
    EXPECT_EQ(back[0], Entry(c.written, kRed.pen));
  }
}

TEST(PenList, WriteFailureNamesFileAndKeepsOldFile) {
  TempDir dir;
  const std::string path = dir.File("pens.spn");
  WriteBytes(path, "old");
  const PenEntries many(100, kDefault);
  try {
    // While cap is alive, writing 100 default lines, well over 1000 bytes, is expected to throw
    // FileError.
    FileSizeCap cap(1000);
    WritePenList(path, many);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  // The failed write leaves the earlier content in place.
  EXPECT_EQ(ReadBytes(path), "old");
  // A path into a missing folder also throws.
  EXPECT_THROW(WritePenList(dir.File("none/pens.spn"), many), FileError);
}

TEST(PenList, TenMegabyteLines) {
  PenEntries entries;
  // A name of 10 << 20 bytes on a single line.
  const std::string longName(10 << 20, 'x');
  ParsePenListText("Name=" + longName + " Thickness=7\r\nName=Next", entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, longName);
  EXPECT_EQ(entries[0].pen.thickness, 7);
  EXPECT_EQ(entries[1].name, "Next");

  // Millions of short pairs on one line (a walk that copied the rest of the line for every pair
  // would not finish).
  std::string pairs;
  while (pairs.size() < (10u << 20)) pairs += "Thickness=12 ";
  entries.clear();
  ParsePenListText(pairs, entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].pen.thickness, 12);

  // Lone CRs only: every one ends a line.
  entries.clear();
  // 2^20 lone CRs make 2^20 empty lines, and each one reads as an entry of its own.
  ParsePenListText(std::string(1 << 20, '\r'), entries);
  EXPECT_EQ(entries.size(), std::size_t{1} << 20);
}

TEST(PenList, TenThousandLinesRoundTrip) {
  TempDir dir;
  const std::string path = dir.File("big.spn");
  WritePenList(path, PenEntries(10000, kRed));
  PenEntries entries;
  RecordingAlert alert;
  ASSERT_TRUE(ReadPenList(path, entries, alert));
  EXPECT_EQ(entries.size(), 10000u);
  EXPECT_EQ(entries.back(), kRed);
}

}  // namespace
}  // namespace shinestroke
