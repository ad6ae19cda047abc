#include "dos/dos_path.h"

#include <gtest/gtest.h>

#include <string_view>

namespace trwk {
namespace {

using namespace std::string_view_literals;

// DOS reads a path up to its first NUL byte. A NUL inside a name must not
// reach the host, which would read the name cut short: "..", NUL, "X"
// would be taken as a name of its own by the DOS side and as ".." by the
// host, one level above the drive's root.
TEST(DosPathTest, APathEndsAtItsFirstNul) {
  const DosPathText path = SplitDosPath("C:\\..\0X\\*.*"sv);
  EXPECT_EQ(path.drive, 2);
  EXPECT_TRUE(path.from_root);
  ASSERT_EQ(path.names.size(), 1u);
  EXPECT_EQ(path.names[0], "..");

  EXPECT_TRUE(SplitDosPath("\0C:\\DB"sv).names.empty());

  std::string_view directory;
  std::string_view pattern;
  SplitSearchText("C:\\DB\\LOG\0\\*.*"sv, &directory, &pattern);
  EXPECT_EQ(directory, "C:\\DB\\");
  EXPECT_EQ(pattern, "LOG");
}

TEST(DosPathTest, FullDosPath) {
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

}  // namespace
}  // namespace trwk
