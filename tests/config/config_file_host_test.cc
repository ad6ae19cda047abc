// TRWK.CFG through the DOS services over a real host directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "base/run_end.h"
#include "config/config_file.h"
#include "dosfs/host_files.h"
#include "support/run_end_of.h"
#include "support/temp_tree.h"

namespace trwk::testing {
namespace {

// Runs the config code on a real temporary directory: drive C is the tree's root and the current
// directory is its mail subdirectory, so the bare name TRWK.CFG lands in mail/TRWK.CFG.
class HostConfigFileTest : public ::testing::Test {
 protected:
  HostConfigFileTest() {
    tree_.MakeDir("mail");
    DriveRoots roots;
    // Roots are indexed by drive letter from A, so C is entry 2.
    roots['C' - 'A'] = tree_.root().string();
    files_ = CreateFileSystem(roots, tree_.Path("mail").string());
  }

  // The exit code and report of a load that ends the run.
  RunEnded FailingLoad() {
    ConfigRecord record;
    return RunEndOf([&] { LoadConfig(*files_, &record); });
  }

  // Declared before files_, so the directory is there before the file system is created over it
  // and outlives it.
  TempTree tree_;
  std::unique_ptr<FileSystem> files_;
};

TEST_F(HostConfigFileTest, SavedRecordIsLoadedBack) {
  // The old file is longer than the 45-byte record: a save that overwrote without cutting it would
  // leave 55 z's behind and fail the on-disk comparison.
  tree_.Write("mail/TRWK.CFG", std::string(100, 'z'));
  ConfigRecord saved;
  saved.SetLogName("Dbridge");
  saved.SetGraphChar(-1);
  saved.SetAnsiFile("TRWK.ANS");
  saved.SetAnsiPath("C:\\DB");

  SaveConfig(*files_, saved);
  ASSERT_TRUE(ConfigFileExists(*files_, kConfigFileName));
  ConfigRecord loaded;
  LoadConfig(*files_, &loaded);

  const std::string on_disk = tree_.Read("mail/TRWK.CFG");
  EXPECT_EQ(on_disk,
            std::string(reinterpret_cast<const char*>(saved.bytes().data()),
                        saved.bytes().size()));
  EXPECT_EQ(loaded.bytes(), saved.bytes());
}

TEST_F(HostConfigFileTest, ReadOnlyFileEndsTheLoadWithError5) {
  // A full 45 bytes, so the load can't fail for length; only the mode differs from a loadable
  // file.
  tree_.Write("mail/TRWK.CFG", std::string(45, '\0'));
  ASSERT_EQ(chmod(tree_.Path("mail/TRWK.CFG").c_str(), 0444), 0);
  EXPECT_TRUE(ConfigFileExists(*files_, kConfigFileName));
  const RunEnded end = FailingLoad();
  EXPECT_EQ(end.exit_code, 5);
  EXPECT_EQ(end.trailer, "Runtime error 005 at 0001:0030.\r\n");
}

TEST_F(HostConfigFileTest, ShortFileEndsTheLoadWithError100) {
  // One byte short of the record, the longest file that still fails.
  tree_.Write("mail/TRWK.CFG", std::string(44, '\0'));
  EXPECT_TRUE(ConfigFileExists(*files_, kConfigFileName));
  const RunEnded end = FailingLoad();
  EXPECT_EQ(end.exit_code, 100);
  EXPECT_EQ(end.trailer, "Runtime error 100 at 0001:0050.\r\n");
}

}  // namespace
}  // namespace trwk::testing
