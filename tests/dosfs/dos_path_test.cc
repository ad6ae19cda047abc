/*
 * Checks that a NUL byte inside a DOS path cannot turn a name into ".." and so lead a search or an
 * open above the root of the drive.
 */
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

TEST(DosPathTest, ANulInANameDoesNotLeadAboveTheDriveRoot) {
  TempTree tree;
  tree.Write("outside.txt", "not on drive C:");
  tree.Write("drive/inside.txt", "on drive C:");
  auto files = CreateFileSystem(testing::DriveC(tree.Path("drive")),
                                tree.Path("drive").string());

  // The sv suffix keeps the bytes after each NUL. As a C string, "..\0X" would end after the two
  // dots and name the parent, where outside.txt lies.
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
