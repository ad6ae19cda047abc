// The walk over real directory trees through the host's DOS services.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dosfs/host_files.h"
#include "loganalysis/log_search.h"
#include "support/memory_file_system.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

class SearchDirectoryTest : public ::testing::Test {
 protected:
  SearchDirectoryTest() {
    tree_.MakeDir("c");
    tree_.MakeDir("work");
    DriveRoots roots;
    roots['C' - 'A'] = tree_.Path("c").string();
    roots['D' - 'A'] = tree_.Path("c").string();
    files_ = CreateFileSystem(roots, tree_.Path("work").string());
  }

  // A file on drive C:, given by its host path below the drive's root.
  void Put(std::string_view relative) {
    tree_.Write("c/" + std::string(relative), "07/05 23:15:03  Log line\r\n");
  }

  // The log's path after a walk of `root` for `log_name`; "" when there is
  // none, which the walk then says in words naming the root as given.
  std::string Walk(std::string_view log_name, std::string root = "C:\\") {
    const FoundLog log = SearchDirectory(
        *files_, {.scan_root = root, .log_name = std::string(log_name)});
    if (log.found()) {
      EXPECT_EQ(log.missing.what, "");
    } else {
      EXPECT_EQ(log.missing.what,
                "can't find " + std::string(log_name) + ".log on drive");
      EXPECT_EQ(log.missing.file, root);
    }
    return log.path;
  }

  // The directories of C:\ in the order the host lists them.
  std::vector<std::string> RootDirectories() {
    std::vector<std::string> names;
    DirEntry entry;
    for (auto found = files_->FindFirst("C:\\*.*", dos_attr::kDirectory);
         found->Next(&entry);) {
      if ((entry.attr & dos_attr::kDirectory) != 0) names.push_back(entry.name);
    }
    return names;
  }

  testing::TempTree tree_;
  std::unique_ptr<FileSystem> files_;
};

TEST_F(SearchDirectoryTest, TheLastMatchWins) {
  Put("DBRIDGE.LOG");
  Put("MAIL/DBRIDGE.LOG");
  Put("MAIL.LOG/README");  // a directory named like the log is not a match
  EXPECT_EQ(Walk("Dbridge"), "C:\\MAIL\\DBRIDGE.LOG");
}

TEST_F(SearchDirectoryTest, PreOrderAndTheHostsOrder) {
  Put("MAIL/DBRIDGE.LOG");
  Put("MAIL/OLD/DBRIDGE.LOG");  // below MAIL: met after MAIL's own
  Put("NODE/DBRIDGE.LOG");
  const std::vector<std::string> order = RootDirectories();
  ASSERT_EQ(order.size(), 2u);
  const std::string expected = order.back() == "MAIL"
                                   ? "C:\\MAIL\\OLD\\DBRIDGE.LOG"
                                   : "C:\\NODE\\DBRIDGE.LOG";
  EXPECT_EQ(Walk("DBRIDGE"), expected);
}

TEST_F(SearchDirectoryTest, NamesAsTheHostSpellsThem) {
  Put("Mail/dbridge.log");
  EXPECT_EQ(Walk("DBRIDGE"), "C:\\Mail\\dbridge.log");
}

TEST_F(SearchDirectoryTest, WildcardLogName) {
  Put("DB1.LOG");
  Put("SUB/DB2.LOG");
  Put("SUB/OTHER.LOG");
  EXPECT_EQ(Walk("DB*"), "C:\\SUB\\DB2.LOG");
}

TEST_F(SearchDirectoryTest, HiddenFilesAndDirectoriesAreNotSearched) {
  // Names beginning with "." are hidden on this host.
  Put(".DBRIDGE.LOG");  // matches "?DBRIDGE.log" but is hidden
  Put(".hidden/DBRIDGE.LOG");
  EXPECT_EQ(Walk("?DBRIDGE"), "");
  EXPECT_EQ(Walk("DBRIDGE"), "");
  Put("XDBRIDGE.LOG");
  EXPECT_EQ(Walk("?DBRIDGE"), "C:\\XDBRIDGE.LOG");
}

TEST_F(SearchDirectoryTest, NothingFound) {
  Put("MAIL/OTHER.LOG");
  EXPECT_EQ(Walk("DBRIDGE"), "");
  EXPECT_EQ(Walk("DBRIDGE", "Q:\\"), "");  // no such drive
}

TEST_F(SearchDirectoryTest, PathsLongerThanTheFindTakesAreNotFound) {
  const std::string dirs7 =
      "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/"
      "FFFFFFFF/GGGGGGGG/";
  Put(dirs7 + "DBRIDGE.LOG");  // 77 characters as a DOS path
  EXPECT_EQ(Walk("DBRIDGE"),
            "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\"
            "GGGGGGGG\\DBRIDGE.LOG");
  Put("XX/" + dirs7 + "DBRIDGE.LOG");  // 80: beyond what a find is given
  Put(dirs7 + "HHHHHHHH/IIIIIIII/DBRIDGE.LOG");
  EXPECT_EQ(Walk("DBRIDGE"),
            "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\"
            "GGGGGGGG\\DBRIDGE.LOG");
}

TEST_F(SearchDirectoryTest, ScanRootAsTyped) {
  Put("MAIL/DBRIDGE.LOG");
  EXPECT_EQ(Walk("DBRIDGE", "d:\\"), "d:\\MAIL\\DBRIDGE.LOG");
}

TEST(SearchDirectoryLimitTest, TheWalkEndsWhereTheFindTextStopsGrowing) {
  // Past 79 characters every deeper directory would hand the find the same
  // text; a host that lists what that text names must not send the walk
  // round for ever.
  testing::MemoryFileSystem files;
  const std::string deep =
      "C:\\AAAAAAA\\AAAAAAA\\AAAAAAA\\AAAAAAA\\AAAAAAA\\"
      "AAAAAAA\\AAAAAAA\\AAAAAAA\\BBBBBBBBBB\\";
  ASSERT_EQ(deep.size(), 78u);
  // Below XY the find is handed deep + "X", which names the directory X.
  files.AddDirectory(deep + "X");
  files.AddFile(deep + "XY\\DBRIDGE.LOG", "");
  const FoundLog log =
      SearchDirectory(files, {.scan_root = "C:\\", .log_name = "DBRIDGE"});
  EXPECT_EQ(log.path, "");
  EXPECT_EQ(log.missing.file, "C:\\");
}

// A break pressed while the walk lists a directory (here: as it searches
// `break_at`) ends the walk there: nothing after it is searched.
class BreakDuringSearch : public testing::MemoryFileSystem {
 public:
  explicit BreakDuringSearch(std::string break_at)
      : break_at_(std::move(break_at)) {}
  std::unique_ptr<DirSearch> FindFirst(std::string_view path_pattern,
                                       uint8_t attr_mask) override {
    searched.emplace_back(path_pattern);
    if (path_pattern == break_at_) pressed = true;
    return MemoryFileSystem::FindFirst(path_pattern, attr_mask);
  }
  bool pressed = false;
  std::vector<std::string> searched;

 private:
  std::string break_at_;
};

struct WalkBroken {};

TEST(SearchDirectoryBreakTest, ABreakEndsTheWalkWhereItIs) {
  const struct Case {
    const char* what;
    int files_in_big;  // ordinary files in C:\BIG, the last directory
    const char* break_at;
    const char* never_searched;  // "" for none
  } cases[] = {
      // Pressed in the first of two directories: the second is never
      // searched.
      {"between directories", 0, "C:\\AAA\\*.*", "C:\\BIG\\DBRIDGE.LOG"},
      // Pressed as the last directory is listed, thousands of entries long:
      // the walk ends before it has gone through them.
      {"inside a long directory", 5000, "C:\\BIG\\*.*", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BreakDuringSearch files(c.break_at);
    files.AddDirectory("C:\\AAA");
    files.AddDirectory("C:\\BIG");
    for (int i = 0; i < c.files_in_big; ++i) {
      files.AddFile("C:\\BIG\\F" + std::to_string(i) + ".TXT", "");
    }
    files.AddFile("C:\\BIG\\DBRIDGE.LOG", "");
    const auto check = [&files] {
      if (files.pressed) throw WalkBroken{};
    };
    EXPECT_THROW(
        SearchDirectory(files, {.scan_root = "C:\\", .log_name = "DBRIDGE"},
                        check),
        WalkBroken);
    if (*c.never_searched != '\0') {
      EXPECT_EQ(std::count(files.searched.begin(), files.searched.end(),
                           std::string(c.never_searched)),
                0);
    }
  }
}

}  // namespace
}  // namespace trwk
