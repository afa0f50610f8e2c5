/*
 * Checks small text helpers by comparing exact bytes: conversion between Windows-1252 and UTF-8,
 * the display form of paths, and the last part of a path. The conversion and path tests run tables
 * of input and expected output, and print the input when a row fails. The last test covers the
 * scripted message box double, whose answers and record depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/file_title.h"
#include "platform/path_text.h"

namespace platform {
namespace {

TEST(Cp1252, DecodesTheHighTableAndLatin1) {
  struct Row { std::string in; std::string out; };
  // Some literals are split, as in "\xB0" "F", because a hex escape takes every hex digit that
  // follows: "\xB0F" would be read as one escape.
  const Row rows[] = {
      {"\xB0" "F", "\xC2\xB0" "F"},          // degree sign
      {"\x80", "\xE2\x82\xAC"},                // euro sign from the 0x80-0x9F table
      {"\x93" "x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
      {"\x9F", "\xC5\xB8"},
      {"\x81", "\xEF\xBF\xBD"},                // unassigned
      {"\xE9", "\xC3\xA9"},
      {"plain", "plain"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Cp1252ToUtf8(r.in), r.out) << r.in;
    // Byte 0x81 decodes to the replacement character U+FFFD, which no longer tells which byte it
    // came from, so this row is not converted back.
    if (r.in != "\x81") {
      EXPECT_EQ(Utf8ToCp1252(r.out), r.in) << r.in;
    }
  }
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?") << "a character with no byte";
  // The explicit length 3 keeps the zero byte and the b; built from the bare literal, the string
  // would end after a.
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(PathText, ShowsUtf8NamesAsTheyAreAndEscapesEveryOtherByte) {
  struct Row { std::string in; std::string out; };
  const Row rows[] = {
      {"/home/u/\xD1\x82\xD0\xB5\xD1\x81\xD1\x82/a.kora", "/home/u/\xD1\x82\xD0\xB5\xD1\x81\xD1\x82/a.kora"},  // Cyrillic
      {"/t/\xF0\x9F\x94\xA7.kora", "/t/\xF0\x9F\x94\xA7.kora"},  // four-byte character
      {"/t/Fu\xEBl.dwx", "/t/Fu\\xEBl.dwx"},                         // a Windows-1252 byte
      {"/t/\xC0\xAF", "/t/\\xC0\\xAF"},                              // overlong '/'
      {"/t/\xED\xA0\x80", "/t/\\xED\\xA0\\x80"},                      // surrogate
      {"/t/\xF4\x90\x80\x80", "/t/\\xF4\\x90\\x80\\x80"},             // past U+10FFFF
      {"/t/\xE2\x82", "/t/\\xE2\\x82"},                              // cut short at the end
      {"/t/a\nb", "/t/a\\x0Ab"},                                     // a newline cannot split a message
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(PathText(r.in), r.out) << r.in;
  // D0 B0 is a complete two-byte character and is shown as it is. E0 alone only begins a longer
  // sequence, so it comes out as the four characters \xE0.
  EXPECT_NE(PathText("/t/\xD0\xB0"), PathText("/t/\xE0")) << "different names never look the same";
}

TEST(FileTitle, NameWithoutFolders) {
  EXPECT_EQ(FileTitle("/home/u/Tunes/base.kora"), "base.kora");
  EXPECT_EQ(FileTitle("base.kora"), "base.kora");
  EXPECT_EQ(FileTitle(""), "");
  // A path ending in a slash has nothing after its last separator, so the title is empty and not
  // the folder's name.
  EXPECT_EQ(FileTitle("/home/u/"), "");
}

TEST(RecordingMessageBox, AnswersFromItsScriptThenDefaults) {
  RecordingMessageBox box;
  box.Script({Answer::Yes});
  EXPECT_EQ(box.Show({Owner::None, "a", "b", Buttons::YesNo, Icon::None}), Answer::Yes);
  // The one scripted answer was used up by the call before, so the same YesNo question now gets
  // the default, No.
  EXPECT_EQ(box.Show({Owner::None, "a", "b", Buttons::YesNo, Icon::None}), Answer::No);
  EXPECT_EQ(box.Show({Owner::View, "c", "d", Buttons::Ok, Icon::Stop}), Answer::Ok);
  // Scripted and default answers are both recorded, in call order, so index 2 is the Ok box.
  ASSERT_EQ(box.shown.size(), 3u);
  EXPECT_EQ(box.shown[2].owner, Owner::View);
}

}  // namespace
}  // namespace platform
