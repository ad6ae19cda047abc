/*
 * Writes a text screen to a DOS path and compares the file's bytes with what EncodeScreenToAnsi
 * returns for the same screen. The encoder is the yardstick here, so these tests settle where and
 * how the file is written, not what the bytes should be. Most run on the in-memory drives; the
 * last repeats the replacement on a temporary directory mounted as drive C.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/run_end.h"
#include "dosfs/host_files.h"
#include "report/ansi_export.h"
#include "report/report_samples.h"
#include "support/memory_file_system.h"
#include "support/run_end_of.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using testing::MemoryFileSystem;

TEST(ExportScreenToAnsiTest, ReplacesTheFileWithTheEncodedScreen) {
  const TextScreen screen = testing::SampleReportScreen();
  MemoryFileSystem files("C:\\MAIL");
  // Longer than any encoded screen: 2000 cells of at most 13 bytes are 26000, and the line ends
  // add only a few thousand. A tail left from the old file would therefore show in the comparison.
  files.AddFile("C:\\BBS\\TRWK.ANS", std::string(40000, 'o'));
  ExportScreenToAnsi(screen, files, "C:\\BBS\\TRWK.ANS");
  EXPECT_EQ(files.Contents("C:\\BBS\\TRWK.ANS"), EncodeScreenToAnsi(screen));
  EXPECT_EQ(files.open_files(), 0);
}

TEST(ExportScreenToAnsiTest, NameWithoutPathIsInTheCurrentDirectory) {
  MemoryFileSystem files("C:\\MAIL");
  ExportScreenToAnsi(TextScreen{}, files, "TRWK.ANS");
  EXPECT_EQ(files.Contents("C:\\MAIL\\TRWK.ANS"),
            EncodeScreenToAnsi(TextScreen{}));
}

TEST(ExportScreenToAnsiTest, UsesOnlyTheFirst79CharactersOfTheName) {
  MemoryFileSystem files("C:\\");
  files.AddDirectory("C:\\BBS");
  const std::string dir = "C:\\BBS\\";
  const std::string long_name = dir + std::string(90, 'A');
  ExportScreenToAnsi(TextScreen{}, files, long_name);
  // The directory part is 7 characters, so 72 of the 90 letters remain; a file with 73 would mean
  // the cut came at 80.
  EXPECT_TRUE(files.Exists(dir + std::string(79 - dir.size(), 'A')));
  EXPECT_FALSE(files.Exists(dir + std::string(79 - dir.size() + 1, 'A')));
  EXPECT_FALSE(files.Exists(long_name));
}

// Through the host's drives: the old file is replaced whole and no temporary
// file is left beside it; a missing directory ends the run.
TEST(ExportScreenToAnsiTest, ReplacesAFileOnARealDrive) {
  const testing::TempTree tree;
  tree.Write("BBS/TRWK.ANS", std::string(40000, 'o'));
  DriveRoots roots;
  // Roots are indexed by drive letter, A being 0, so C is entry 2.
  roots['C' - 'A'] = tree.root().string();
  const std::unique_ptr<FileSystem> files =
      CreateFileSystem(roots, tree.root().string());
  const TextScreen screen = testing::SampleReportScreen();

  ExportScreenToAnsi(screen, *files, "C:\\BBS\\TRWK.ANS");
  EXPECT_EQ(tree.Read("BBS/TRWK.ANS"), EncodeScreenToAnsi(screen));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(tree.Path("BBS"))) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);

  const RunEnded end = testing::RunEndOf(
      [&] { ExportScreenToAnsi(screen, *files, "C:\\NOWHERE\\TRWK.ANS"); });
  // The error number appears twice, as 003 in the trailer and as exit code 3.
  EXPECT_EQ(end.trailer, "Runtime error 003 at 0004:0010.\r\n");
  EXPECT_EQ(end.exit_code, 3);
}

}  // namespace
}  // namespace trwk
