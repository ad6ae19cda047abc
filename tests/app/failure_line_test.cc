/*
 * Checks the line printed for a Failure: the program's name, what went wrong, the full path, words
 * for the error code and, last, words about a missing drive, with terminal controls escaped.
 * MemoryFileSystem stands in for the disk, so no real file or drive is needed.
 */
#include "app/failure_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/memory_file_system.h"

namespace trwk {
namespace {

TEST(FailureLineTest, OneLineNamingWhatIsKnown) {
  testing::MemoryFileSystem files("C:\\MAIL");  // no host names
  // Fields that a row leaves out drop their part of the line, and an empty Failure gives no line
  // at all. A relative path is completed from the current directory: TRWK.CFG becomes
  // C:\MAIL\TRWK.CFG.
  const struct Case {
    Failure failure;
    std::string_view line;
  } cases[] = {
      {{}, ""},
      {{"can't write", "C:\\BBS\\TRWK.ANS", 5},
       "tarnowick: can't write C:\\BBS\\TRWK.ANS: access denied\n"},
      {{"can't read", "TRWK.CFG", 100},
       "tarnowick: can't read C:\\MAIL\\TRWK.CFG: file shorter than a "
       "record\n"},
      {{"invalid drive: no drive letter was given"},
       "tarnowick: invalid drive: no drive letter was given\n"},
      {{"no connects found in the log", "C:\\DB\\DBRIDGE.LOG"},
       "tarnowick: no connects found in the log C:\\DB\\DBRIDGE.LOG\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureLine(c.failure, files, "C:\\MAIL"), c.line);
  }
}

// A drive that is not there is named, after all else the line says.
TEST(FailureLineTest, NamesADriveThatIsNotThere) {
  struct DrivesOnlyC : testing::MemoryFileSystem {
    DrivesOnlyC() : MemoryFileSystem("C:\\MAIL") {}
    std::string DriveWords(std::string_view path) override {
      seen = std::string(path);
      // Empty words mean that the drive is there, and FailureLine then adds nothing, as the last
      // check with a path on C: shows.
      return path.starts_with("C:") ? "" : "drive Q: is not mapped";
    }
    std::string seen;
  } files;
  EXPECT_EQ(FailureLine({"can't find Dbridge.log on drive", "Q:\\"}, files,
                        "C:\\MAIL"),
            "tarnowick: can't find Dbridge.log on drive Q:\\: drive Q: is "
            "not mapped\n");
  EXPECT_EQ(FailureLine({"can't write", "Q:TRWK.ANS", 3}, files, "C:\\MAIL"),
            "tarnowick: can't write Q:\\TRWK.ANS: path not found: drive Q: "
            "is not mapped\n");
  EXPECT_EQ(files.seen, "Q:\\TRWK.ANS");  // asked with the drive spelt out
  EXPECT_EQ(FailureLine({"can't write", "TRWK.ANS", 3}, files, "C:\\MAIL"),
            "tarnowick: can't write C:\\MAIL\\TRWK.ANS: path not found\n");
}

// What a terminal acts on is written as \xNN; text, UTF-8 and code page
// 437 bytes as they are.
TEST(FailureLineTest, EscapesWhatATerminalWouldActOn) {
  // C2 followed by 80 to 9F is a control character in UTF-8, so both bytes are escaped; C2 A0 is
  // not one and stays. The row with a zero byte needs its length given, or the text would end at
  // 'a'.
  const struct {
    std::string_view text;
    std::string_view escaped;
  } cases[] = {
      {"C:\\MAIL\\DBRIDGE.LOG", "C:\\MAIL\\DBRIDGE.LOG"},
      {std::string_view("a\0b", 3), "a\\x00b"},
      {"\x1b[2J\x07\t\r\n\x1f", "\\x1B[2J\\x07\\x09\\x0D\\x0A\\x1F"},
      {"\x7f~ ", "\\x7F~ "},
      {"\xc2\x9b"
       "1m\xc2\x80\xc2\x9f",
       "\\xC2\\x9B1m\\xC2\\x80\\xC2\\x9F"},
      {"\xc3\xa9t\xc3\xa9 \xc2\xa0\xe2\x96\xa0",
       "\xc3\xa9t\xc3\xa9 \xc2\xa0\xe2\x96\xa0"},
      {"\x82\x9b\xfe\xc2", "\x82\x9b\xfe\xc2"},  // code page 437, a lone C2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControls(c.text), c.escaped);
  }
  testing::MemoryFileSystem files("C:\\MAIL");
  // Escaping applies to the failure's own words, not to the line end that FailureLine adds.
  EXPECT_EQ(FailureLine({"can't find \x1b]0;x\x07.log on drive", "C:\\"}, files,
                        "C:\\MAIL"),
            "tarnowick: can't find \\x1B]0;x\\x07.log on drive C:\\\n");
}

}  // namespace
}  // namespace trwk
