/*
 * Tests the settings reader and writer at two levels: the text functions ReadSettingFromText and
 * WriteSettingToText on plain strings, and ReadSetting and WriteSetting on real files in a
 * temporary folder. Reads must cope with any line endings, a byte-order mark, NUL bytes and broken
 * headers, and give an empty string when nothing matches or the file is missing. Writes must
 * change only their key's line, keep the file's mode bits and leave no extra file. A failed write
 * throws FileError naming the path and leaves the old text in place.
 */
#include "frames/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/support/temp_dir.h"
#include "frames/stabiliser_setting.h"

namespace shinestroke {
namespace {

using testing::FileSizeCap;
using testing::MakeReadOnly;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The trailing slash lets each case append a bare fixture file name.
const std::string kData = std::string(SHINESTROKE_TEST_DATA) + "/settings/";

// The cases show a ".exe" suffix replaced by ".INI", while "shine.bin2" keeps its suffix, a dot in
// a folder name such as "v1.2" is not taken as an extension, and backslash paths are handled the
// same way.
TEST(Settings, IniPath) {
  EXPECT_EQ(IniPath("/usr/bin/shinestroke"), "/usr/bin/shinestroke.INI");
  EXPECT_EQ(IniPath("/opt/s/shine.exe"), "/opt/s/shine.INI");
  EXPECT_EQ(IniPath("/opt/s/shine.bin2"), "/opt/s/shine.bin2.INI");
  EXPECT_EQ(IniPath("/opt/v1.2/shine"), "/opt/v1.2/shine.INI");
  EXPECT_EQ(IniPath(R"(C:\Tools\shine.exe)"), R"(C:\Tools\shine.INI)");
}

// Hand-made and broken settings files, each with what one key reads as.
TEST(Settings, ReadsFilesAsFound) {
  // Each case names a fixture, the key looked up in the Shinestroke section, and the exact value
  // expected; a missing file reads as empty rather than failing.
  const struct {
    const char* file;
    std::string_view key;
    std::string want;
  } cases[] = {
      {"crlf_other_sections.INI", kInputPictureKey, "/f/a010.bmp"},
      {"crlf_other_sections.INI", kOutputPictureKey, "/o/b.bmp"},
      {"crlf_other_sections.INI", kRefPictureKey, ""},  // only in a comment
      {"crlf_other_sections.INI", kLeadsKey, "/p/pens.spn"},
      {"lf.INI", kInputPictureKey, "/f/lf.bmp"},
      {"lf.INI", kRefPictureKey, "/r/lf.bmp"},
      {"lf.INI", kLeadsKey, ""},
      {"lone_cr.INI", kInputPictureKey, "/f/cr.bmp"},
      {"lone_cr.INI", kLeadsKey, "/p/cr.spn"},
      {"no_section.INI", kInputPictureKey, ""},
      {"key_before_section.INI", kInputPictureKey, ""},
      {"key_before_section.INI", kLeadsKey, "/p.spn"},
      {"duplicate_section.INI", kLeadsKey, "/first.spn"},
      {"duplicate_section.INI", kInputPictureKey, ""},
      {"nul_bytes.INI", kInputPictureKey, "/f/a"},
      {"nul_bytes.INI", kLeadsKey, "/p"},
      {"binary_garbage.INI", kInputPictureKey, ""},
      {"bom.INI", kInputPictureKey, "/f/bom.bmp"},
      {"unclosed_header.INI", kInputPictureKey, "/f/open.bmp"},
      {"empty.INI", kLeadsKey, ""},
      {"does_not_exist.INI", kLeadsKey, ""},
  };
  // File and key go into the failure message so a broken case can be told apart among the
  // twenty-one.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadSetting(kData + c.file, c.key), c.want) << c.file << " " << c.key;
  }
}

// A 5000-character value comes back as its first 1023 characters, and a value of exactly 1023 with
// no line end after it comes back whole.
TEST(Settings, LongValueIsCutAt1023) {
  const std::string longValue(5000, 'x');
  const std::string text = "[Shinestroke]\r\nLeads=" + longValue + "\r\n";
  EXPECT_EQ(ReadSettingFromText(text, kSettingsSection, kLeadsKey), longValue.substr(0, 1023));
  const std::string exact(1023, 'y');
  EXPECT_EQ(ReadSettingFromText("[Shinestroke]\nLeads=" + exact, kSettingsSection, kLeadsKey),
            exact);
}

// A line of 10 << 20 = 10,485,760 bytes comes before the wanted key: the later key must still be
// found, and the huge value is capped at 1023.
TEST(Settings, TenMegabyteLineReadsQuickly) {
  std::string text = "[Shinestroke]\r\nJunk=" + std::string(10 << 20, 'j') + "\r\nLeads=/p.spn";
  EXPECT_EQ(ReadSettingFromText(text, kSettingsSection, kLeadsKey), "/p.spn");
  EXPECT_EQ(ReadSettingFromText(text, kSettingsSection, "Junk").size(), 1023u);
}

// The edits a write makes to a file's text: everything else stays byte for byte.
TEST(Settings, WriteEditsOnlyItsKey) {
  // Each case pairs the text before with the exact text after writing "/v". A differently cased
  // key is replaced by the canonical spelling. A new key goes after the section's last non-blank
  // line. Added lines reuse the file's own line ending.
  const struct {
    const char* what;
    std::string before;
    std::string_view key;
    std::string after;
  } cases[] = {
      {"new file", "", kLeadsKey, "[Shinestroke]\r\nLeads=/v\r\n"},
      {"replace, other case", "[SHINESTROKE]\r\nleads=/old\r\n", kLeadsKey,
       "[SHINESTROKE]\r\nLeads=/v\r\n"},
      {"add key after the section's last line",
       "[Shinestroke]\r\nA=1\r\n\r\n[Other]\r\nLeads=x\r\n", kLeadsKey,
       "[Shinestroke]\r\nA=1\r\nLeads=/v\r\n\r\n[Other]\r\nLeads=x\r\n"},
      {"section at the end without line end", "[Other]\nx=1\n[Shinestroke]", kLeadsKey,
       "[Other]\nx=1\n[Shinestroke]\nLeads=/v\n"},
      {"append section to an LF file", "; c\n[Other]\nx=1", kLeadsKey,
       "; c\n[Other]\nx=1\n[Shinestroke]\nLeads=/v\n"},
      {"keeps spacing and comments elsewhere",
       "[Shinestroke]\r\n ; note\r\nInputPictureName = /in \r\nLeads=/old\r\n", kLeadsKey,
       "[Shinestroke]\r\n ; note\r\nInputPictureName = /in \r\nLeads=/v\r\n"},
      {"only the first of duplicate keys", "[Shinestroke]\nLeads=a\nLeads=b\n", kLeadsKey,
       "[Shinestroke]\nLeads=/v\nLeads=b\n"},
      {"mixed line ends kept", "[Shinestroke]\r\nA=1\nB=2\rLeads=o", kLeadsKey,
       "[Shinestroke]\r\nA=1\nB=2\rLeads=/v"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteSettingToText(c.before, kSettingsSection, c.key, "/v"), c.after) << c.what;
  }
}

// Starts from a CRLF fixture with other sections and a commented-out key, and writes all four
// keys, one with a space and one with non-ASCII UTF-8. The other sections and the comment must
// survive byte for byte.
TEST(Settings, WriteThenReadEveryKey) {
  TempDir dir;
  const std::string ini = dir.File("shinestroke.INI");
  WriteBytes(ini, ReadBytes(kData + "crlf_other_sections.INI"));
  WriteSetting(ini, kInputPictureKey, "/f/a011.bmp");
  WriteSetting(ini, kOutputPictureKey, "/f/a011.bmp");
  WriteSetting(ini, kRefPictureKey, "/f/ref 1.bmp");
  WriteSetting(ini, kLeadsKey, "/p/日本語.spn");
  EXPECT_EQ(ReadSetting(ini, kInputPictureKey), "/f/a011.bmp");
  EXPECT_EQ(ReadSetting(ini, kOutputPictureKey), "/f/a011.bmp");
  EXPECT_EQ(ReadSetting(ini, kRefPictureKey), "/f/ref 1.bmp");
  EXPECT_EQ(ReadSetting(ini, kLeadsKey), "/p/日本語.spn");
  const std::string text = ReadBytes(ini);
  EXPECT_NE(text.find("[Other]\r\nInputPictureName=/not/this.bmp\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Later]\r\nx=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("; RefPictureName=/commented/out.bmp\r\n"), std::string::npos);
}

// "手ぶれ補正" as the file holds it: anything but "Rope" is the average, and a strength that is
// not a number or lies beyond 0..100 gives 0 or the nearer end.
TEST(Settings, StabiliserValues) {
  // Each case gives the three raw strings as read from the file. " 7" shows leading space is
  // allowed, "3.5" shows a fraction is not a number, and "$20" reading as 32 shows a leading '$'
  // is taken as hexadecimal.
  const struct {
    const char* mode;
    const char* average;
    const char* rope;
    StabiliserSettings expected;
  } cases[] = {
      {"", "", "", {}},
      {"Rope", "25", "60", {StabiliserMode::kRope, 25, 60}},
      {"Average", " 7", "100", {StabiliserMode::kAverage, 7, 100}},
      {"rope", "x", "3.5", {StabiliserMode::kAverage, 0, 0}},
      {"Rope", "250", "-4", {StabiliserMode::kRope, 100, 0}},
      {"Rope", "$20", "", {StabiliserMode::kRope, 32, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StabiliserFromValues(c.mode, c.average, c.rope), c.expected)
        << c.mode << "|" << c.average << "|" << c.rope;
  }
  // The string StabiliserModeValue gives for each mode must parse back to that mode, so writer and
  // reader agree.
  for (const StabiliserMode mode : {StabiliserMode::kAverage, StabiliserMode::kRope}) {
    EXPECT_EQ(StabiliserFromValues(StabiliserModeValue(mode), "", "").mode, mode);
  }
}

// After chmod to 0640, a second write must leave that mode in place rather than the default a new
// file would get.
TEST(Settings, WriteCreatesFileAndKeepsPermissions) {
  TempDir dir;
  const std::string ini = dir.File("new.INI");
  WriteSetting(ini, kLeadsKey, "/p.spn");
  EXPECT_EQ(ReadBytes(ini), "[Shinestroke]\r\nLeads=/p.spn\r\n");
  ::chmod(ini.c_str(), 0640);
  WriteSetting(ini, kLeadsKey, "/q.spn");
  struct stat st {};
  ASSERT_EQ(::stat(ini.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left beside it.
  int files = 0;
  // Counting the folder's entries catches any temporary or leftover file; only new.INI may remain.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

// Passes only if WriteSetting throws FileError with the path in its message. No throw is recorded
// as a failure, and any other exception escapes and fails the test.
void ExpectWriteFailsNamingFile(const std::string& ini) {
  try {
    WriteSetting(ini, kLeadsKey, "/p.spn");
    ADD_FAILURE() << "no error for " << ini;
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(ini), std::string::npos) << e.what();
  }
}

// Covers three failures: a missing folder, a size cap that stops the new text partway, and a
// read-only folder. The last two must leave the old file exactly as it was.
TEST(Settings, WriteFailureNamesFileAndKeepsOldText) {
  TempDir dir;
  ExpectWriteFailsNamingFile(dir.File("no/such/folder/s.INI"));

  const std::string ini = dir.File("s.INI");
  const std::string old = "[Shinestroke]\r\nLeads=/old.spn\r\n" + std::string(4000, ';') + "\r\n";
  WriteBytes(ini, old);
  {
    // The cap lives only in this block, so it is lifted before the old text is read back.
    FileSizeCap cap(100);  // the new text cannot be written in full
    ExpectWriteFailsNamingFile(ini);
  }
  EXPECT_EQ(ReadBytes(ini), old);

  // This check is skipped when MakeReadOnly returns false.
  if (MakeReadOnly(dir.path())) {
    ExpectWriteFailsNamingFile(ini);
    EXPECT_EQ(ReadBytes(ini), old);
  }
}

// A settings path that is a folder is not replaced by a file.
TEST(Settings, FolderInPlaceOfFile) {
  TempDir dir;
  const std::string ini = dir.File("s.INI");
  // The folder at the settings path must read as empty, make a write throw, and still be a folder
  // afterwards.
  std::filesystem::create_directory(ini);
  EXPECT_EQ(ReadSetting(ini, kLeadsKey), "");
  ExpectWriteFailsNamingFile(ini);
  EXPECT_TRUE(std::filesystem::is_directory(ini));
}

}  // namespace
}  // namespace shinestroke
