#include "dosfs/drive_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using testing::TempTree;

DriveRoots RootsFrom(const std::map<std::string, std::string>& vars,
                     const std::string& cwd = "/tmp") {
  return DriveRootsFromVariables(
      [&](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
      },
      cwd);
}

TEST(DriveRootsTest, VariablesMapLettersAndTheRootStaysReachable) {
  const struct {
    std::map<std::string, std::string> vars;
    std::map<char, std::string> expected;  // the letters that must be mapped
  } cases[] = {
      {{}, {{'C', "/"}}},
      {{{"TRWK_DRIVE_C", "/nowhere/fido"}},
       {{'C', "/nowhere/fido"}, {'Z', "/"}}},
      {{{"TRWK_DRIVE_C", "/nowhere/fido"}, {"TRWK_DRIVE_Z", "/nowhere/z"}},
       {{'C', "/nowhere/fido"}, {'Z', "/nowhere/z"}, {'Y', "/"}}},
      {{{"TRWK_DRIVE_C", ""}}, {{'Z', "/"}}},  // empty: no C: at all
      {{{"TRWK_DRIVE_D", "/"}}, {{'C', "/"}, {'D', "/"}}},
      {{{"TRWK_DRIVE_D", "mail/./db/"}}, {{'C', "/"}, {'D', "/tmp/mail/db"}}},
      {{{"TRWK_DRIVE_E", "/nowhere//a/../b/"}},
       {{'C', "/"}, {'E', "/nowhere/b"}}},
  };
  for (const auto& c : cases) {
    const DriveRoots roots = RootsFrom(c.vars);
    for (int d = 0; d < 26; ++d) {
      const char letter = static_cast<char>('A' + d);
      const auto it = c.expected.find(letter);
      EXPECT_EQ(roots[d], it == c.expected.end() ? "" : it->second)
          << "drive " << letter << " in case "
          << ::testing::PrintToString(c.vars);
    }
  }
}

class CurrentDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.MakeDir("Mail/DB");
    tree_.MakeDir("Ma");
  }
  std::string At(std::string_view relative) const {
    return tree_.Path(relative).string();
  }
  TempTree tree_;
};

TEST_F(CurrentDirectoryTest, ShownOnTheDriveWithTheLongestRoot) {
  const struct {
    std::map<char, std::string> roots;  // relative to the tree
    std::string cwd;
    std::string expected;
  } cases[] = {
      {{{'C', ""}}, "", "C:\\"},
      {{{'C', ""}}, "Mail/DB", "C:\\Mail\\DB"},  // host case, "\" between
      {{{'C', ""}, {'D', "Mail"}}, "Mail/DB", "D:\\DB"},
      {{{'D', "Mail"}, {'C', ""}}, "Mail", "D:\\"},
      {{{'E', "Mail"}, {'C', "Mail"}}, "Mail/DB", "C:\\DB"},  // tie: earlier
      {{{'C', ""}, {'D', "Ma"}}, "Mail", "C:\\Mail"},  // "Ma" is no prefix
      {{{'D', "Ma"}}, "Mail/DB", ""},                  // on no drive
  };
  for (const auto& c : cases) {
    DriveRoots roots;
    for (const auto& [letter, dir] : c.roots) roots[letter - 'A'] = At(dir);
    auto files = CreateFileSystem(roots, At(c.cwd));
    EXPECT_EQ(files->CurrentDirectory(), c.expected) << "cwd " << c.cwd;
  }
}

TEST_F(CurrentDirectoryTest, HostRootFallsToZWhenCIsMapped) {
  DriveRoots roots = RootsFrom({{"TRWK_DRIVE_C", At("")}});
  auto files = CreateFileSystem(roots, "/usr/share");
  EXPECT_EQ(files->CurrentDirectory(), "Z:\\usr\\share");
  auto in_tree = CreateFileSystem(roots, At("Mail"));
  EXPECT_EQ(in_tree->CurrentDirectory(), "C:\\Mail");
}

// A host path, as the shell gives it, is named on the drive that holds its
// directory as the current directory is (the longest root; the earlier
// letter on a tie), in the host's spelling, and that DOS path reaches it.
TEST_F(CurrentDirectoryTest, HostPathsAreNamedOnTheDriveThatHoldsThem) {
  tree_.Write("Mail/DB/Dbridge.log", "log");
  const struct {
    std::map<char, std::string> roots;  // relative to the tree
    std::string host;                   // "TREE": the tree's own path
    std::string expected;
  } cases[] = {
      {{{'C', ""}}, "DB/Dbridge.log", "C:\\Mail\\DB\\Dbridge.log"},
      {{{'C', ""}, {'D', "Mail"}}, "DB/Dbridge.log", "D:\\DB\\Dbridge.log"},
      {{{'E', "Mail"}, {'C', "Mail"}}, "x.png", "C:\\x.png"},  // tie
      {{{'C', ""}}, "../Ma/../Mail/./x.png", "C:\\Mail\\x.png"},
      {{{'C', ""}}, "TREE/Mail/x.png", "C:\\Mail\\x.png"},
      {{{'C', ""}}, "TREE/New/x.png", "C:\\New\\x.png"},       // not there yet
      {{{'C', ""}, {'D', "Ma"}}, "x.png", "C:\\Mail\\x.png"},  // no prefix
      {{{'D', "Ma"}}, "x.png", ""},                            // on no drive
      {{{'D', "Ma"}}, "/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    DriveRoots roots;
    for (const auto& [letter, dir] : c.roots) roots[letter - 'A'] = At(dir);
    auto files = CreateFileSystem(roots, At("Mail"));
    std::string host = c.host;
    if (host.starts_with("TREE")) host.replace(0, 4, At(""));
    EXPECT_EQ(files->DosPathOf(host), c.expected);
  }
  // The DOS path leads back to the host's file.
  DriveRoots roots;
  roots['C' - 'A'] = At("");
  auto files = CreateFileSystem(roots, At("Mail"));
  std::unique_ptr<DosFile> file;
  EXPECT_EQ(files->OpenRead(files->DosPathOf("DB/Dbridge.log"), &file), 0);
  EXPECT_EQ(files->HostPath(files->DosPathOf("DB/Dbridge.log")),
            At("Mail/DB/Dbridge.log"));
}

TEST_F(CurrentDirectoryTest, HostRootIsNamedOnZWhenCIsMapped) {
  auto files =
      CreateFileSystem(RootsFrom({{"TRWK_DRIVE_C", At("")}}), At("Mail"));
  EXPECT_EQ(files->DosPathOf("/usr/share/x.png"), "Z:\\usr\\share\\x.png");
}

std::string ReadWhole(FileSystem& files, std::string_view path, int* error) {
  std::unique_ptr<DosFile> file;
  *error = files.OpenRead(path, &file);
  if (*error != 0) return {};
  char buffer[256];
  std::size_t got = 0;
  std::string text;
  while ((*error = file->Read(buffer, sizeof buffer, &got)) == 0 && got > 0) {
    text.append(buffer, got);
  }
  if (*error == 0) *error = file->Close();
  return text;
}

TEST(DosPathTest, PathsResolveFromDrivesAndTheCurrentDirectory) {
  TempTree tree;
  tree.Write("TRWK.ANS", "root");
  tree.Write("Mail/DB/Log.txt", "log");
  DriveRoots roots;
  roots['C' - 'A'] = tree.root().string();
  roots['D' - 'A'] = tree.Path("Mail/DB").string();
  auto files = CreateFileSystem(roots, tree.Path("Mail").string());

  const struct {
    const char* path;
    int error;
    const char* contents;
  } cases[] = {
      {"C:\\\\TRWK.ANS", 0, "root"},  // repeated separators count as one
      {"C:/Mail//DB/Log.txt", 0, "log"},
      {"c:\\MAIL\\db\\LOG.TXT", 0, "log"},
      {"DB\\Log.txt", 0, "log"},
      {"..\\TRWK.ANS", 0, "root"},
      {"..\\..\\..\\..\\TRWK.ANS", 0, "root"},  // never above the drive root
      {".\\DB\\.\\Log.txt", 0, "log"},
      {"C:DB\\Log.txt", 0, "log"},  // C:'s current directory is \Mail
      {"D:Log.txt", 0, "log"},      // D: does not hold it: its root
      {"D:\\..\\TRWK.ANS", 2, ""},  // D:'s root is as high as D: goes
      {"E:\\TRWK.ANS", 3, ""},      // a letter mapped to nothing
      {"1:\\TRWK.ANS", 3, ""},
      {"C:\\NoDir\\TRWK.ANS", 3, ""},
      {"C:\\Mail\\None.txt", 2, ""},
      {"C:\\Mail", 5, ""},  // a directory
      {"C:\\Mail\\", 3, ""},
  };
  for (const auto& c : cases) {
    int error = -1;
    const std::string text = ReadWhole(*files, c.path, &error);
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(text, c.contents) << c.path;
  }
}

TEST(DosPathTest, AnUnmappedDriveHasNothingToFind) {
  TempTree tree;
  tree.Write("DBRIDGE.LOG", "x");
  auto files =
      CreateFileSystem(testing::DriveC(tree.root()), tree.root().string());
  EXPECT_EQ(testing::SearchAll(*files, "C:\\*.*", 0).size(), 1u);
  EXPECT_TRUE(testing::SearchAll(*files, "D:\\*.*", 0).empty());
  EXPECT_TRUE(testing::SearchAll(*files, "d:\\DBRIDGE.LOG", 0).empty());
  std::unique_ptr<DosFile> file;
  EXPECT_EQ(files->Create("D:\\NEW.TXT", &file), 3);
}

// Why a drive cannot be reached, for the line on standard error: a letter
// with no directory, a directory that is not there or is a file; nothing
// for a drive that is there, whatever the path below it.
TEST(DosPathTest, DriveWordsSayWhyADriveIsNotThere) {
  TempTree tree;
  tree.Write("FILE", "x");
  DriveRoots roots = testing::DriveC(tree.root());
  roots['D' - 'A'] = tree.Path("gone").string();
  roots['E' - 'A'] = tree.Path("FILE").string();
  auto files = CreateFileSystem(roots, tree.root().string());
  const std::string root = tree.root().string();
  const struct {
    const char* path;
    std::string words;
  } cases[] = {
      {"Q:\\", "drive Q: is not mapped (set TRWK_DRIVE_Q=DIR)"},
      {"q:\\MAIL\\DBRIDGE.LOG",
       "drive Q: is not mapped (set TRWK_DRIVE_Q=DIR)"},
      {"D:\\TRWK.ANS", "TRWK_DRIVE_D=" + root + "/gone: no such directory"},
      {"E:\\", "TRWK_DRIVE_E=" + root + "/FILE: not a directory"},
      {"C:\\", ""},
      {"C:\\NOWHERE\\X", ""},  // the drive is there; the path is not
      {"TRWK.CFG", ""},        // the current drive
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files->DriveWords(c.path), c.words) << c.path;
  }
}

// The variables' values as they were set, for those words; the roots are
// made absolute.
TEST(DriveRootsTest, VariablesAsTheyWereSet) {
  const std::map<std::string, std::string> vars = {
      {"TRWK_DRIVE_D", "mail/./db/"}, {"TRWK_DRIVE_E", ""}};
  DriveRoots texts;
  const DriveRoots roots = DriveRootsFromVariables(
      [&](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
      },
      "/tmp", &texts);
  EXPECT_EQ(roots['D' - 'A'], "/tmp/mail/db");
  EXPECT_EQ(texts['D' - 'A'], "mail/./db/");
  EXPECT_EQ(texts['C' - 'A'], "");
  EXPECT_EQ(texts['E' - 'A'], "");
}

}  // namespace
}  // namespace trwk
