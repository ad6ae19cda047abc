// The cases every host shares (tests/dos/cross_host_cases.h), through the
// POSIX adapter: names on real files, paths through the drive map.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dos/cross_host_cases.h"
#include "dos/dos_pattern.h"
#include "dosfs/dos_test_support.h"
#include "dosfs/drive_map.h"
#include "dosfs/host_files.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = DosUpper(c);
  return out;
}

std::string ReadWhole(FileSystem& files, const std::string& path) {
  std::unique_ptr<DosFile> file;
  if (files.OpenRead(path, &file) != dos_error::kNone) return "<none>";
  std::string text(64, '\0');
  std::size_t got = 0;
  file->Read(text.data(), text.size(), &got);
  file->Close();
  text.resize(got);
  return text;
}

// Each host name is a folder and a file in it; both are listed in their
// DOS form and reached by it, in either case.
TEST(CrossHostFilesTest, NamesOutsideCodePage437ShowAsABoxAndLeadBack) {
  testing::TempTree tree;
  const auto& cases = testing::NameCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string host(cases[i].host_utf8);
    tree.Write(host + "/" + host, "case " + std::to_string(i));
  }
  auto files =
      CreateFileSystem(testing::DriveC(tree.root()), tree.root().string());
  const std::vector<std::string> listed = testing::Names(
      testing::SearchAll(*files, "C:\\*.*", dos_attr::kDirectory));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string dos(cases[i].dos);
    EXPECT_NE(std::find(listed.begin(), listed.end(), dos), listed.end())
        << cases[i].host_utf8;
    EXPECT_EQ(ReadWhole(*files, "C:\\" + dos + "\\" + dos),
              "case " + std::to_string(i))
        << cases[i].host_utf8;
    EXPECT_EQ(ReadWhole(*files, "C:\\" + Upper(dos) + "\\" + Upper(dos)),
              "case " + std::to_string(i))
        << cases[i].host_utf8;
  }
}

// A file made by a DOS name outside ASCII lands under the host's spelling
// of it, whole, and is named so.
TEST(CrossHostFilesTest, NewFilesAreMadeByTheirHostSpelling) {
  for (const testing::NewFileCase& c : testing::NewFileCases()) {
    SCOPED_TRACE(c.host_utf8);
    testing::TempTree tree;
    tree.Write("BBS/X", "x");
    auto files =
        CreateFileSystem(testing::DriveC(tree.root()), tree.root().string());
    const std::string path = "C:\\BBS\\" + std::string(c.dos);
    std::unique_ptr<DosFile> file;
    ASSERT_EQ(files->Create(path, &file), dos_error::kNone);
    EXPECT_EQ(file->Write("bulletin"), dos_error::kNone);
    EXPECT_EQ(file->Close(), dos_error::kNone);
    EXPECT_EQ(tree.Read("BBS/" + std::string(c.host_utf8)), "bulletin");
    EXPECT_EQ(files->HostPath(path),
              tree.Path("BBS/" + std::string(c.host_utf8)).string());
    EXPECT_EQ(ReadWhole(*files, path), "bulletin");
  }
}

// Two paths name one file when the host says so, whatever their
// spelling; a file not made yet by its directory and its name.
TEST(CrossHostFilesTest, SameFileAsTheHostTellsFilesApart) {
  for (const testing::SameFileCase& c : testing::SameFileCases()) {
    SCOPED_TRACE(c.label);
    testing::TempTree tree;
    for (std::string_view file : c.files) tree.Write(file, "x");
    auto files = CreateFileSystem(testing::DriveC(tree.root()),
                                  tree.Path("MAIL").string());
    const std::string first = files->FileIdentity(c.first);
    const std::string second = files->FileIdentity(c.second);
    ASSERT_NE(first, "");
    ASSERT_NE(second, "");
    EXPECT_EQ(first == second, c.same) << first << " / " << second;
  }
}

// Drives over folders that do not exist: only the text counts.
TEST(CrossHostFilesTest, PathsLeadWhereTheirTextsSay) {
  const std::string c_root = "/trwk-none/c";
  const std::string d_root = "/trwk-none/d";
  DriveRoots roots;
  roots[2] = c_root;
  roots[3] = d_root;
  const DriveMap drives(roots, c_root + "/MAIL");
  for (const testing::PathCase& c : testing::PathCases()) {
    const std::string shown = ::testing::PrintToString(c.text);
    HostPlace place;
    const bool located = drives.Locate(SplitDosPath(c.text), &place);
    ASSERT_EQ(located, !c.place.empty()) << shown;
    if (!located) continue;
    std::string want = c.place[0] == 'C' ? c_root : d_root;
    for (char ch : c.place.substr(2)) want += ch == '\\' ? '/' : ch;
    if (want.back() == '/') want.pop_back();
    EXPECT_EQ(place.HostPath(), want) << shown;
  }
}

}  // namespace
}  // namespace trwk
