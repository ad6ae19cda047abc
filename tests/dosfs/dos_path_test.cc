#include "dosfs/dos_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using namespace std::string_view_literals;
using testing::TempTree;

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

TEST(DosPathTest, ANulInANameDoesNotLeadAboveTheDriveRoot) {
  TempTree tree;
  tree.Write("outside.txt", "not on drive C:");
  tree.Write("drive/inside.txt", "on drive C:");
  auto files = CreateFileSystem(testing::DriveC(tree.Path("drive")),
                                tree.Path("drive").string());

  for (std::string_view text :
       {"C:\\..\0X\\*.*"sv, "..\0\\*.*"sv, "C:\\.\0.\\..\0\\*.*"sv}) {
    for (const DirEntry& entry : testing::SearchAll(*files, text, 0)) {
      EXPECT_NE(entry.name, "outside.txt") << ::testing::PrintToString(text);
      EXPECT_NE(entry.name, "drive") << ::testing::PrintToString(text);
    }
  }
  std::unique_ptr<DosFile> file;
  EXPECT_NE(files->OpenRead("C:\\..\0\\outside.txt"sv, &file), 0);
}

}  // namespace
}  // namespace trwk
