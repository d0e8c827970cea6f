// Translatable texts: a template filled in once, in the source language or through a
// translation, with arguments never read as templates themselves.
#include "base/message.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace shinestroke {
namespace {

TEST(FillPlaceholders, ReplacesEachPlaceholderOnce) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"no placeholder", {}, "no placeholder"},
      {"%1 x %2", {"3", "4"}, "3 x 4"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1", {"%2"}, "%2"},                // an argument is not filled in again
      {"100% %1", {"done"}, "100% done"},  // a bare % stays
      {"名前の % の後", {}, "名前の % の後"},
      {"%1 %3", {"a"}, "a %3"},  // no such argument: left as written
      {"end %", {}, "end %"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.text, c.args), c.expected) << c.text;
}

TEST(Message, TranslatesEachTemplateButNoArgument) {
  const Message inner("ファイル \"%1\" を開けません: %2", "ファイル.txt", "denied");
  const Message outer("%1 行目: %2", 12, inner);
  EXPECT_EQ(outer.Text(), "12 行目: ファイル \"ファイル.txt\" を開けません: denied");

  const std::map<std::string, std::string> english = {
      {"%1 行目: %2", "Line %1: %2"},
      {"ファイル \"%1\" を開けません: %2", "Cannot open \"%1\": %2"},
      {"ファイル.txt", "must not be used"}};
  const auto translate = [&](std::string_view source) {
    const auto it = english.find(std::string(source));
    return it == english.end() ? std::string(source) : it->second;
  };
  EXPECT_EQ(outer.Translated(translate), "Line 12: Cannot open \"ファイル.txt\": denied");
}

TEST(MessageOf, KeepsTheMessageOfAMessageErrorAndWrapsAnyOther) {
  try {
    throw MessageError(Message("%1 は大きすぎます", 5));
  } catch (const std::exception& e) {
    EXPECT_EQ(MessageOf(e).Source(), "%1 は大きすぎます");
    EXPECT_STREQ(e.what(), "5 は大きすぎます");
  }
  const std::runtime_error plain("disk full %1");
  EXPECT_EQ(MessageOf(plain).Translated([](std::string_view) { return std::string("x"); }),
            "disk full %1");
}

}  // namespace
}  // namespace shinestroke
