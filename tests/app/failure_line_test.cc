#include "app/failure_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/memory_file_system.h"

namespace trwk {
namespace {

TEST(FailureLineTest, FullDosPath) {
  const struct Case {
    std::string_view path;
    std::string_view current;
    std::string_view full;
  } cases[] = {
      {"TRWK.CFG", "C:\\MAIL", "C:\\MAIL\\TRWK.CFG"},
      {"TRWK.CFG", "C:\\", "C:\\TRWK.CFG"},
      {"C:\\BBS\\TRWK.ANS", "C:\\MAIL", "C:\\BBS\\TRWK.ANS"},
      {"c:/bbs/trwk.ans", "D:\\", "C:\\bbs\\trwk.ans"},
      {"C:\\\\TRWK.ANS", "C:\\MAIL", "C:\\\\TRWK.ANS"},  // kept as named
      {"\\BBS\\TRWK.ANS", "D:\\WORK", "D:\\BBS\\TRWK.ANS"},
      {"c:OUT.ANS", "C:\\MAIL", "C:\\MAIL\\OUT.ANS"},  // C:'s current dir
      {"E:OUT.ANS", "C:\\MAIL", "E:\\OUT.ANS"},        // another drive's root
      {"..\\DB\\DBRIDGE.LOG", "C:\\MAIL", "C:\\MAIL\\..\\DB\\DBRIDGE.LOG"},
      {"C:\\", "D:\\", "C:\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FullDosPath(c.path, c.current), c.full)
        << c.path << " from " << c.current;
  }
}

TEST(FailureLineTest, DosErrorsInWords) {
  EXPECT_EQ(DosErrorWords(2), "file not found");
  EXPECT_EQ(DosErrorWords(5), "access denied");
  EXPECT_EQ(DosErrorWords(101), "disk full");
  EXPECT_EQ(DosErrorWords(150), "disk write-protected");
  EXPECT_EQ(DosErrorWords(152), "drive not ready");
  EXPECT_EQ(DosErrorWords(99), "DOS error 99");
}

TEST(FailureLineTest, OneLineNamingWhatIsKnown) {
  testing::MemoryFileSystem files("C:\\MAIL");  // no host names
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

}  // namespace
}  // namespace trwk
