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
  EXPECT_TRUE(files.Exists(dir + std::string(79 - dir.size(), 'A')));
  EXPECT_FALSE(files.Exists(dir + std::string(79 - dir.size() + 1, 'A')));
  EXPECT_FALSE(files.Exists(long_name));
}

// A failing create, write or close ends the run with the run-time error
// report; the file there before is left as it was.
TEST(ExportScreenToAnsiTest, FailureEndsTheRunWithTheErrorReport) {
  struct Case {
    const char* name;
    const char* target;
    MemoryFileSystem::Op op;
    int error;  // 0: nothing injected
    std::size_t free_space;
    int exit_code;
    const char* trailer;
  };
  constexpr auto kCreate = MemoryFileSystem::Op::kCreate;
  constexpr auto kWrite = MemoryFileSystem::Op::kWrite;
  constexpr auto kClose = MemoryFileSystem::Op::kClose;
  constexpr std::size_t kPlenty = 1 << 20;
  const Case cases[] = {
      {.name = "MissingDirectory",
       .target = "C:\\NOWHERE\\TRWK.ANS",
       .op = kCreate,
       .error = 0,
       .free_space = kPlenty,
       .exit_code = 3,
       .trailer = "Runtime error 003 at 0004:0010.\r\n"},
      {.name = "NoFreeHandle",
       .target = "C:\\BBS\\TRWK.ANS",
       .op = kCreate,
       .error = 4,
       .free_space = kPlenty,
       .exit_code = 4,
       .trailer = "Runtime error 004 at 0004:0010.\r\n"},
      {.name = "WriteProtected",
       .target = "C:\\BBS\\TRWK.ANS",
       .op = kWrite,
       .error = 5,
       .free_space = kPlenty,
       .exit_code = 5,
       .trailer = "Runtime error 005 at 0004:0060.\r\n"},
      {.name = "DiskFull",
       .target = "C:\\BBS\\TRWK.ANS",
       .op = kWrite,
       .error = 0,
       .free_space = 100,
       .exit_code = 101,
       .trailer = "Runtime error 101 at 0004:0060.\r\n"},
      {.name = "DriveNotReady",
       .target = "C:\\BBS\\TRWK.ANS",
       .op = kClose,
       .error = 152,
       .free_space = kPlenty,
       .exit_code = 152,
       .trailer = "Runtime error 152 at 0004:0070.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files("C:\\");
    files.AddFile("C:\\BBS\\TRWK.ANS", "old picture");
    files.set_free_space(c.free_space);
    if (c.error != 0) files.FailNext(c.op, c.error);
    const RunEnded end = testing::RunEndOf([&] {
      ExportScreenToAnsi(testing::SampleReportScreen(), files, c.target);
    });
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_EQ(end.trailer, c.trailer);
    EXPECT_EQ(files.Contents("C:\\BBS\\TRWK.ANS"), "old picture");
  }
}

// The same through the host's drives: the old file is replaced whole and no
// temporary file is left beside it.
TEST(ExportScreenToAnsiTest, ReplacesAFileOnARealDrive) {
  const testing::TempTree tree;
  tree.Write("BBS/TRWK.ANS", std::string(40000, 'o'));
  DriveRoots roots;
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
  EXPECT_EQ(end.trailer, "Runtime error 003 at 0004:0010.\r\n");
  EXPECT_EQ(end.exit_code, 3);
}

}  // namespace
}  // namespace trwk
