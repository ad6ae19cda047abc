// Host names whose DOS forms are the same, because code page 437 lacks
// their characters (бибс and фидо are both ■■■■): the walk enters each by
// the entry it listed and reads the log from where it found it; a DOS path
// that stands for more than one of them leads to none; the working
// directory is taken as the host has it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/cross_host_cases.h"
#include "dos/host_names.h"
#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"
#include "loganalysis/log_search.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using testing::DriveC;
using testing::Names;
using testing::SearchAll;
using testing::TempTree;

// The shared table's names (tests/dos/cross_host_cases.h) as this host
// spells them.
struct Namesakes {
  std::string label;
  std::string smaller;
  std::string larger;
  std::string dos_name;  // what both are called in DOS
};

Namesakes Spelt(const testing::NamesakeCase& c) {
  return {std::string(c.label), std::string(c.smaller_utf8),
          std::string(c.larger_utf8), std::string(c.dos)};
}

std::vector<Namesakes> AllNamesakes() {
  std::vector<Namesakes> all;
  for (const testing::NamesakeCase& c : testing::NamesakeCases()) {
    all.push_back(Spelt(c));
  }
  return all;
}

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

class DosNamesakesTest : public ::testing::TestWithParam<Namesakes> {
 protected:
  std::unique_ptr<FileSystem> Files(const std::string& cwd = {}) {
    return CreateFileSystem(DriveC(tree_.root()),
                            cwd.empty() ? tree_.root().string() : cwd);
  }
  TempTree tree_;
};

// The log lies only below the byte-wise larger namesake, which a guess by
// the smallest name would never reach; the smaller one has an empty DB.
TEST_P(DosNamesakesTest, WalkEntersEachNamesakeAndReadsTheLogItFound) {
  const Namesakes& n = GetParam();
  tree_.MakeDir(n.smaller + "/DB");
  tree_.Write(n.larger + "/DB/DBRIDGE.LOG", "the larger one's");
  auto files = Files();
  const FoundLog log = SearchDirectory(*files, {"C:\\", "DBRIDGE"});
  ASSERT_TRUE(log.found());
  EXPECT_EQ(log.path, "C:\\" + n.dos_name + "\\DB\\DBRIDGE.LOG");
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, log.path, &error), "the larger one's");
  EXPECT_EQ(error, dos_error::kNone);
}

// The log lies below the namesake the host lists first: the walk enters
// the other one after it, and the log is still read from where it was
// found.
TEST_P(DosNamesakesTest, LogIsReadWhereFoundThoughTheWalkWentOn) {
  const Namesakes& n = GetParam();
  tree_.MakeDir(n.smaller);
  tree_.MakeDir(n.larger);
  auto files = Files();
  std::vector<std::string> listed;
  DirEntry entry;
  for (auto s = files->FindFirst("C:\\*.*", dos_attr::kDirectory);
       s->Next(&entry);) {
    EXPECT_EQ(entry.name, n.dos_name);
    listed.push_back(entry.host_name);
  }
  ASSERT_EQ(listed.size(), 2u);
  tree_.Write(listed.front() + "/DBRIDGE.LOG", "the first one's");
  tree_.MakeDir(listed.back() + "/DB");
  const FoundLog log = SearchDirectory(*files, {"C:\\", "DBRIDGE"});
  EXPECT_EQ(log.path, "C:\\" + n.dos_name + "\\DBRIDGE.LOG");
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, log.path, &error), "the first one's");
  EXPECT_EQ(error, dos_error::kNone);
}

// A DOS path through the namesakes, as a stored bulletin path would give
// it, is path not found, with words that say why; never one of them.
TEST_P(DosNamesakesTest, PathThroughNamesakesLeadsToNone) {
  const Namesakes& n = GetParam();
  tree_.Write(n.smaller + "/TRWK.ANS", "old");
  tree_.MakeDir(n.larger);
  auto files = Files();
  const std::string path = "C:\\" + n.dos_name + "\\TRWK.ANS";
  std::unique_ptr<DosFile> file;
  EXPECT_EQ(files->Create(path, &file), dos_error::kPathNotFound);
  EXPECT_EQ(files->HostErrorWords(dos_error::kPathNotFound),
            "path not found: " + HostNameFromDos(n.dos_name) +
                " stands for more than one name");
  int error = -1;
  ReadWhole(*files, path, &error);
  EXPECT_EQ(error, dos_error::kPathNotFound);
  EXPECT_TRUE(
      Names(SearchAll(*files, "C:\\" + n.dos_name + "\\*.*", 0xFF)).empty());
  EXPECT_EQ(tree_.Read(n.smaller + "/TRWK.ANS"), "old");
  EXPECT_FALSE(tree_.Exists(n.larger + "/TRWK.ANS"));
}

// A host path given for a file below one namesake leads to that file,
// and to no other, though its DOS path stands for both: the DOS path is
// for showing only.
TEST_P(DosNamesakesTest, HostPathGivenLeadsToItsOwnFile) {
  const Namesakes& n = GetParam();
  tree_.Write(n.smaller + "/x.txt", "smaller");
  tree_.Write(n.larger + "/x.txt", "larger");
  auto files = Files();
  const std::string larger = tree_.Path(n.larger).string();
  const std::string read = files->DosPathOf(larger + "/x.txt");
  EXPECT_EQ(read, "C:\\" + n.dos_name + "\\x.txt");
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, read, &error), "larger");
  EXPECT_EQ(files->HostPath(read), larger + "/x.txt");
  const std::string made = files->DosPathOf(larger + "/new.txt");
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files->Create(made, &file), dos_error::kNone);
  ASSERT_EQ(file->Write("new"), dos_error::kNone);
  ASSERT_EQ(file->Close(), dos_error::kNone);
  EXPECT_EQ(tree_.Read(n.larger + "/new.txt"), "new");
  EXPECT_FALSE(tree_.Exists(n.smaller + "/new.txt"));
  // The other namesake's file, given too: each DOS path stays its own
  // host path's only while no other host path shares it.
  const std::string smaller = tree_.Path(n.smaller).string();
  EXPECT_EQ(files->DosPathOf(smaller + "/x.txt"), read);
  EXPECT_EQ(ReadWhole(*files, read, &error), "");
  EXPECT_EQ(error, dos_error::kPathNotFound);
}

// Started in the larger namesake: files of the current directory are its
// own, by the host's names, though its DOS form stands for both.
TEST_P(DosNamesakesTest, WorkingDirectoryIsTheHostsOwn) {
  const Namesakes& n = GetParam();
  tree_.Write(n.smaller + "/TRWK.CFG", "smaller");
  tree_.Write(n.larger + "/TRWK.CFG", "larger");
  auto files = Files(tree_.Path(n.larger).string());
  EXPECT_EQ(files->CurrentDirectory(), "C:\\" + n.dos_name);
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, "TRWK.CFG", &error), "larger");
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files->Create("DBFreq.log", &file), dos_error::kNone);
  ASSERT_EQ(file->Write("x"), dos_error::kNone);
  ASSERT_EQ(file->Close(), dos_error::kNone);
  EXPECT_TRUE(tree_.Exists(n.larger + "/DBFreq.log"));
  EXPECT_FALSE(tree_.Exists(n.smaller + "/DBFreq.log"));
}

// A directory spelt ■■■■ beside бибс: the walk meets the log in each, and
// reads the last from where it found it.
TEST(DosBoxNamesakesTest, WalkEntersEachAndReadsTheLastLogItFound) {
  const Namesakes n = Spelt(testing::BoxNamesakes());
  TempTree tree;
  tree.Write(n.smaller + "/DBRIDGE.LOG", "the smaller one's");
  tree.Write(n.larger + "/DBRIDGE.LOG", "the larger one's");
  auto files = CreateFileSystem(DriveC(tree.root()), tree.root().string());
  const FoundLog log = SearchDirectory(*files, {"C:\\", "DBRIDGE"});
  ASSERT_EQ(log.met.size(), 2u);
  ASSERT_EQ(log.met_host.size(), 2u);
  EXPECT_EQ(log.met_host[0], tree.Path(n.smaller + "/DBRIDGE.LOG").string());
  EXPECT_EQ(log.met_host[1], tree.Path(n.larger + "/DBRIDGE.LOG").string());
  int error = -1;
  EXPECT_EQ(ReadWhole(*files, log.path, &error), "the larger one's");
}

INSTANTIATE_TEST_SUITE_P(Names, DosNamesakesTest,
                         ::testing::ValuesIn(AllNamesakes()),
                         [](const auto& param_info) {
                           return std::string(param_info.param.label);
                         });

}  // namespace
}  // namespace trwk
