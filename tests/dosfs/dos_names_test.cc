// Names crossing between DOS (code page 437) and the host (UTF-8), and the
// current directory when the working directory has no path any more.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"
#include "loganalysis/log_search.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using testing::DriveC;
using testing::Names;
using testing::RunInChild;
using testing::SearchAll;
using testing::TempTree;

constexpr uint8_t kD = dos_attr::kDirectory;

// Code page 437: 130 é, 144 É, 148 ö, 153 Ö, 254 ■.
const std::string kDosE = "\x82";
const std::string kDosCapitalE = "\x90";
// Stands in a DOS name for one host character that code page 437 lacks.
const std::string kPlaceholder = "\xFE";

// Gives at most the first 64 bytes, enough for the texts written here. A failed open leaves its
// code in *error and returns an empty text, so a test that expects "" has to look at the code as
// well.
std::string ReadWhole(FileSystem& files, std::string_view path, int* error) {
  std::unique_ptr<DosFile> file;
  *error = files.OpenRead(path, &file);
  if (*error != dos_error::kNone) return "";
  std::string text(64, '\0');
  std::size_t got = 0;
  file->Read(text.data(), text.size(), &got);
  file->Close();
  text.resize(got);
  return text;
}

class DosNamesTest : public ::testing::Test {
 protected:
  // An empty cwd here means the root of the tree. The test that needs a file system without a
  // current path therefore calls CreateFileSystem itself.
  std::unique_ptr<FileSystem> Files(const std::string& cwd = {}) {
    return CreateFileSystem(DriveC(tree_.root()),
                            cwd.empty() ? tree_.root().string() : cwd);
  }
  TempTree tree_;
};

TEST_F(DosNamesTest, AccentedNameIsFoundInEitherCase) {
  tree_.Write("DB/\xC3\xA9.log", "log");
  auto files = Files();
  // 0x82 and 0x90 are one letter in two cases, so both must match. The "?" must take the letter as
  // one DOS character, though it is two bytes in the host name.
  for (const std::string& pattern :
       {kDosE + ".LOG", kDosCapitalE + ".log", std::string("*.LOG"),
        std::string("?.log")}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(Names(SearchAll(*files, "C:\\DB\\" + pattern, 0)),
              std::vector<std::string>{kDosE + ".log"});
  }
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, "C:\\DB\\" + kDosCapitalE + ".LOG", &error),
            "log");
  EXPECT_EQ(error, dos_error::kNone);
}

// Each 0x82 must reach the host as the two bytes C3 A9, while the case of "t" and ".ANS" stays as
// given.
TEST_F(DosNamesTest, NewFileGetsTheHostSpelling) {
  tree_.MakeDir("BBS");
  auto files = Files();
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files->Create("C:\\BBS\\" + kDosE + "t" + kDosE + ".ANS", &file),
            dos_error::kNone);
  ASSERT_EQ(file->Write("x"), dos_error::kNone);
  ASSERT_EQ(file->Close(), dos_error::kNone);
  EXPECT_EQ(tree_.Read("BBS/\xC3\xA9t\xC3\xA9.ANS"), "x");
}

TEST_F(DosNamesTest, NameWithoutDosFormIsShownWithPlaceholderAndWalkedInto) {
  const std::string emoji_dir = "w\xF0\x9F\x98\x80";  // w😀
  tree_.Write(emoji_dir + "/DBRIDGE.LOG", "inside");
  tree_.MakeDir("w\xF0\x9F\x98\x81");  // w😁: the same DOS form, no log
  auto files = Files();
  // The four bytes of each emoji become one placeholder, so both directories are listed under the
  // same name and neither is dropped as a duplicate.
  const std::vector<std::string> dirs = Names(SearchAll(*files, "C:\\*.*", kD));
  EXPECT_EQ(dirs,
            (std::vector<std::string>{"w" + kPlaceholder, "w" + kPlaceholder}));

  // The path found fits both directories by its text, yet the read must reach the one in which the
  // walk met the log.
  const FoundLog log = SearchDirectory(*files, {"C:\\", "DBRIDGE"});
  ASSERT_TRUE(log.found());
  EXPECT_EQ(log.path, "C:\\w" + kPlaceholder + "\\DBRIDGE.LOG");
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, log.path, &error), "inside");
}

TEST_F(DosNamesTest, CurrentDirectoryIsShownInCodePage437AndStillUsed) {
  const std::string dir = "caf\xC3\xA9/w\xF0\x9F\x98\x80";  // café/w😀
  tree_.Write(dir + "/TRWK.CFG", "cfg");
  auto files = Files(tree_.Path(dir).string());
  EXPECT_EQ(files->CurrentDirectory(),
            "C:\\caf" + kDosE + "\\w" + kPlaceholder);
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, "TRWK.CFG", &error), "cfg");
  // Goes up and comes back down by the DOS name. That works here because only one directory in the
  // parent has this form.
  EXPECT_EQ(ReadWhole(*files, "..\\w" + kPlaceholder + "\\TRWK.CFG", &error),
            "cfg");
}

// The working directory as the process has it, when it has no path: the
// files of the current directory are taken from it, never from a root.
TEST_F(DosNamesTest, WorkingDirectoryWithoutPathIsUsedAsItIs) {
  tree_.MakeDir("node/BBS");
  // chdir changes the whole process, so it is done in a child; each step returns its own number,
  // which tells where a failure lies.
  const int result = RunInChild([&] {
    if (chdir(tree_.Path("node/BBS").c_str()) != 0) return 10;
    // The empty text says that the working directory has no path. Drive C: still has a root, so a
    // name wrongly resolved against it would show up as a file in the tree.
    auto files = CreateFileSystem(DriveC(tree_.root()), "");
    if (!files->CurrentDirectory().empty()) return 11;
    std::unique_ptr<DosFile> file;
    if (files->Create("TRWK.CFG", &file) != dos_error::kNone) return 12;
    if (file->Write("cfg") != dos_error::kNone || file->Close() != 0) {
      return 13;
    }
    // Nothing lies above it, nor at the current drive's root.
    if (files->Create("..\\UP.TXT", &file) != dos_error::kPathNotFound) {
      return 14;
    }
    if (files->Create("\\ROOT.TXT", &file) != dos_error::kPathNotFound) {
      return 15;
    }
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(tree_.Read("node/BBS/TRWK.CFG"), "cfg");
  EXPECT_FALSE(tree_.Exists("node/UP.TXT"));
  EXPECT_FALSE(tree_.Exists("ROOT.TXT"));
}

TEST_F(DosNamesTest, RemovedWorkingDirectoryTakesNoFile) {
  tree_.MakeDir("node/gone");
  // The machine may already have such a file at its root, so the test compares before and after
  // instead of asking for its absence.
  const bool at_root_before = std::filesystem::exists("/TRWK.CFG");
  const int result = RunInChild([&] {
    if (chdir(tree_.Path("node/gone").c_str()) != 0) return 10;
    // Linux lets a process remove the directory it stands in; the child then has a working
    // directory that no path leads to.
    if (rmdir(tree_.Path("node/gone").c_str()) != 0) return 11;
    // Nothing is passed in this time: the file system has to notice by itself that the path is
    // gone.
    auto files = CreateFileSystemFromEnvironment();
    if (!files->CurrentDirectory().empty()) return 12;
    std::unique_ptr<DosFile> file;
    const int error = files->Create("TRWK.CFG", &file);
    return error == dos_error::kNone ? 13 : 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(tree_.Exists("node/TRWK.CFG"));
  EXPECT_EQ(std::filesystem::exists("/TRWK.CFG"), at_root_before);
}

}  // namespace
}  // namespace trwk
