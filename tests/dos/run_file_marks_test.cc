#include "dos/run_file_marks.h"

#include <gtest/gtest.h>

namespace trwk {
namespace {

// A file about to be replaced is another file of the run when it is one
// that exists and was opened or made under another DOS path, or when it
// has the name, in its directory, of one made under another DOS path; the
// same DOS path opened again is the same file.
TEST(RunFileMarksTest, TellsTheOtherFilesOfTheRun) {
  RunFileMarks marks;
  marks.Add("C:\\DB\\DBRIDGE.LOG", "file 1:10", "new 1:2/DBRIDGE.LOG");
  marks.Add("DBFreq.log", "file 1:11", "new 1:3/DBFREQ.LOG");
  const struct {
    const char* path;
    const char* identity;
    const char* name_identity;
    const char* other;
  } cases[] = {
      {"C:\\X.JSON", "file 1:10", "new 1:4/X.JSON", "C:\\DB\\DBRIDGE.LOG"},
      {"C:\\X.JSON", "new 1:3/DBFREQ.LOG", "new 1:3/DBFREQ.LOG", "DBFreq.log"},
      {"C:\\X.JSON", "new 1:4/X.JSON", "new 1:4/X.JSON", ""},
      // The same name's "new" identity is never taken for a file's.
      {"C:\\X.JSON", "new 1:10", "new 1:4/X.JSON", ""},
      {"DBFreq.log", "file 1:11", "new 1:3/DBFREQ.LOG", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    EXPECT_EQ(marks.OtherFileOfTheRun(c.path, c.identity, c.name_identity),
              c.other);
  }
}

}  // namespace
}  // namespace trwk
