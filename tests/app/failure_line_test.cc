#include "app/failure_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/memory_file_system.h"

namespace trwk {
namespace {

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
