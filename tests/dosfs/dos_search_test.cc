/*
 * Searches a temporary tree through a FileSystem that has it as drive C:, and checks which host
 * entries come out, in what order and with what attributes. The fixture owns the tree and makes
 * the file system; a test drains a search with the helpers or steps it with Next. The attribute
 * rules carry over to directory walks: links to directories and kernel mounts have the system bit,
 * so a walk that asks for directories alone does not enter them. Cases that could block or that
 * need another user run in a child process and report by number.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

namespace fs = std::filesystem;
using testing::DriveC;
using testing::Names;
using testing::SearchAll;
using testing::TempTree;

constexpr uint8_t kR = dos_attr::kReadOnly;
constexpr uint8_t kH = dos_attr::kHidden;
constexpr uint8_t kS = dos_attr::kSystem;
constexpr uint8_t kD = dos_attr::kDirectory;
constexpr uint8_t kA = dos_attr::kArchive;

// The names in byte-wise order, as `LC_ALL=C ls` lists them.
std::vector<std::string> ListedOrder(const fs::path& dir) {
  // The dot entries are left out, as the searches do not return them either.
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  // std::string compares its characters as unsigned bytes, so the order does not depend on the
  // locale.
  std::sort(names.begin(), names.end());
  return names;
}

// Storing an attribute in an int takes all its bits, so the read-only bit is there even if the
// search mask did not name it. Of two entries with one name the later would win; the callers use
// distinct names.
std::map<std::string, int> AttrsByName(const std::vector<DirEntry>& entries) {
  std::map<std::string, int> attrs;
  for (const DirEntry& e : entries) attrs[e.name] = e.attr;
  return attrs;
}

class DosSearchTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileSystem> Files() {
    return CreateFileSystem(DriveC(tree_.root()), tree_.root().string());
  }
  TempTree tree_;
};

// One entry of every kind the attributes tell apart.
class AttributeTest : public DosSearchTest {
 protected:
  void SetUp() override {
    tree_.Write("plain.txt", "p");
    tree_.Write("ReadOnly.TXT", "r");
    // Without any write permission the entry gets the read-only attribute.
    chmod(tree_.Path("ReadOnly.TXT").c_str(), 0444);
    tree_.Write(".hidden", "h");
    tree_.MakeDir("SubDir");
    tree_.MakeDir(".git");
    mkfifo(tree_.Path("pipe").c_str(), 0644);
    fs::create_directory_symlink("SubDir", tree_.Path("dirlink"));
    fs::create_symlink("plain.txt", tree_.Path("filelink"));
    fs::create_symlink("nowhere", tree_.Path("dangling"));
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = tree_.Path("socket").string();
    // sun_path has a fixed size, and a long temporary directory could exceed it. The strict
    // comparison leaves room for the closing NUL, which the zeroed address already holds.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address),
              0);
    // Closing the descriptor does not remove the name that bind made, so the socket stays in the
    // directory as an entry.
    close(sock);
  }
};

// A link to a file passes for the file itself, but a link to a directory has the system bit
// besides the directory bit. A dangling link, a pipe and a socket are system entries without the
// archive bit.
TEST_F(AttributeTest, EachKindOfEntryHasItsAttributes) {
  auto files = Files();
  const std::map<std::string, int> expected = {
      {"plain.txt", kA},    {"ReadOnly.TXT", kA | kR}, {".hidden", kA | kH},
      {"SubDir", kD},       {".git", kD | kH},         {"pipe", kS},
      {"dirlink", kD | kS}, {"filelink", kA},          {"dangling", kS},
      {"socket", kS},
  };
  EXPECT_EQ(AttrsByName(SearchAll(*files, "C:\\*.*", kH | kS | kD)), expected);
}

// The hidden, system and directory bits keep an entry out unless the mask holds every one it has.
// Archive and read-only do not, so kA and kR find the same three names as 0. dirlink has kD | kS
// and .git has kD | kH, so each needs its pair: kD alone shows only SubDir besides the files.
TEST_F(AttributeTest, MaskAdmitsEntriesWhoseBitsItHolds) {
  const struct {
    uint8_t mask;
    std::set<std::string> names;
  } cases[] = {
      {0, {"plain.txt", "ReadOnly.TXT", "filelink"}},
      {kA, {"plain.txt", "ReadOnly.TXT", "filelink"}},
      {kR, {"plain.txt", "ReadOnly.TXT", "filelink"}},
      {kD, {"plain.txt", "ReadOnly.TXT", "filelink", "SubDir"}},
      {kH, {"plain.txt", "ReadOnly.TXT", "filelink", ".hidden"}},
      {kS,
       {"plain.txt", "ReadOnly.TXT", "filelink", "pipe", "dangling", "socket"}},
      {kD | kH,
       {"plain.txt", "ReadOnly.TXT", "filelink", "SubDir", ".hidden", ".git"}},
      {kD | kS,
       {"plain.txt", "ReadOnly.TXT", "filelink", "SubDir", "pipe", "dangling",
        "socket", "dirlink"}},
  };
  auto files = Files();
  for (const auto& c : cases) {
    const std::vector<std::string> found =
        Names(SearchAll(*files, "C:\\*.*", c.mask));
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.names)
        << "mask " << int{c.mask};
  }
}

TEST_F(AttributeTest, ReadOnlyBitIsTheFilesWhenFinallyAsked) {
  // A walk tests only the directory bit, which leaves the read-only bit
  // unread; a copy or a test of that bit still sees it.
  auto files = Files();
  auto search = files->FindFirst("C:\\READONLY.TXT", kA);
  DirEntry entry;
  ASSERT_TRUE(search->Next(&entry));
  EXPECT_EQ(entry.attr & kD, 0);
  // Copied before the read-only bit has been asked for, so the copy must be able to find it out on
  // its own.
  const DirEntry copy = entry;
  EXPECT_EQ(copy.attr & kR, kR);
  EXPECT_EQ(uint8_t{entry.attr}, kA | kR);
}

// Uses the real root of the machine, where /proc and /sys are expected to be mounted and /usr to
// be a plain directory.
TEST_F(DosSearchTest, MountPointsOfKernelFileSystemsAreSystemEntries) {
  DriveRoots roots;
  // Roots are indexed by letter, A being 0, so Z is 25.
  roots['Z' - 'A'] = "/";
  auto files = CreateFileSystem(roots, "/");
  const std::map<std::string, int> attrs =
      AttrsByName(SearchAll(*files, "Z:\\*.*", kD | kS | kH));
  for (const char* name : {"proc", "sys"}) {
    ASSERT_TRUE(attrs.count(name)) << name;
    EXPECT_EQ(attrs.at(name), kD | kS) << name;
  }
  ASSERT_TRUE(attrs.count("usr"));
  EXPECT_EQ(attrs.at("usr"), kD);
  // A mask of kD does not admit kD | kS, and this is what keeps a walk out of /proc.
  const std::vector<std::string> walked =
      Names(SearchAll(*files, "Z:\\*.*", kD));
  EXPECT_EQ(std::count(walked.begin(), walked.end(), "proc"), 0);
}

TEST_F(DosSearchTest, EntriesComeInByteOrderWithHostSpelling) {
  // Written out of order, so that a listing in order of creation would fail. In bytes, "Z" is 5A,
  // "_" is 5F and "a" is 61.
  for (const char* name : {"zeta.log", "Alpha.LOG", "a-very-long-file-name.log",
                           "MID.log", "b.log", "_under.log", "Z9.log"}) {
    tree_.Write(name, "x");
  }
  auto files = Files();
  // Capitals before "_" before small letters, whatever the host keeps.
  EXPECT_EQ(Names(SearchAll(*files, "C:\\*.LOG", 0)),
            (std::vector<std::string>{"Alpha.LOG", "MID.log", "Z9.log",
                                      "_under.log", "a-very-long-file-name.log",
                                      "b.log", "zeta.log"}));
  EXPECT_EQ(Names(SearchAll(*files, "C:\\*.LOG", 0)),
            ListedOrder(tree_.root()));
}

// Relies on a host file system that tells case apart: otherwise the later writes would replace the
// earlier ones.
TEST_F(DosSearchTest, NamesThatDifferOnlyInCase) {
  tree_.Write("Mail/in-Mail", "1");
  tree_.Write("MAIL/in-MAIL", "2");
  tree_.Write("dbridge.log", "lower");
  tree_.Write("DBRIDGE.LOG", "upper");
  tree_.Write("Dbridge.log", "mixed");
  auto files = Files();
  // A directory spelt exactly is that one; otherwise the byte-wise smallest.
  EXPECT_EQ(Names(SearchAll(*files, "C:\\Mail\\*.*", 0)),
            std::vector<std::string>{"in-Mail"});
  // "mail" is spelt like neither directory, so the smaller one is taken: "A" (41) comes before "a"
  // (61), hence MAIL before Mail.
  EXPECT_EQ(Names(SearchAll(*files, "C:\\mail\\*.*", 0)),
            std::vector<std::string>{"in-MAIL"});
  // A search pattern finds every spelling.
  std::vector<std::string> logs =
      Names(SearchAll(*files, "C:\\dbridge.log", kA));
  std::sort(logs.begin(), logs.end());
  EXPECT_EQ(logs, (std::vector<std::string>{"DBRIDGE.LOG", "Dbridge.log",
                                            "dbridge.log"}));
  // Opening takes the exact spelling first, then the smallest.
  const struct {
    const char* path;
    const char* contents;
  } opens[] = {{"dbridge.log", "lower"},
               {"Dbridge.log", "mixed"},
               {"DBridge.Log", "upper"}};
  // "DBridge.Log" matches no file exactly. The smallest of the three is DBRIDGE.LOG, since it has
  // a capital at the second letter, where Dbridge.log has a small one.
  for (const auto& o : opens) {
    std::unique_ptr<DosFile> file;
    ASSERT_EQ(files->OpenRead(o.path, &file), 0) << o.path;
    char text[16] = {};
    std::size_t got = 0;
    ASSERT_EQ(file->Read(text, sizeof text, &got), 0);
    EXPECT_EQ(std::string(text, got), o.contents) << o.path;
  }
}

// The place reached belongs to the search object, not to the file system or the directory. With A
// holding one and two, each of the two searches on A must give both names, whatever the other one
// or the full search of B does in between.
TEST_F(DosSearchTest, NestedSearchesKeepTheirOwnPlaces) {
  tree_.Write("A/one", "");
  tree_.Write("A/two", "");
  tree_.Write("B/three", "");
  tree_.Write("B/four", "");
  auto files = Files();
  const std::vector<std::string> a = ListedOrder(tree_.Path("A"));
  const std::vector<std::string> b = ListedOrder(tree_.Path("B"));

  auto outer = files->FindFirst("C:\\A\\*.*", 0);
  auto same_dir = files->FindFirst("C:\\A\\*.*", 0);
  DirEntry entry;
  ASSERT_TRUE(outer->Next(&entry));
  EXPECT_EQ(entry.name, a[0]);
  EXPECT_EQ(Names(SearchAll(*files, "C:\\B\\*.*", 0)), b);  // in between
  ASSERT_TRUE(same_dir->Next(&entry));
  EXPECT_EQ(entry.name, a[0]);
  ASSERT_TRUE(outer->Next(&entry));
  EXPECT_EQ(entry.name, a[1]);
  // The first search is at its end here, while the second still has one entry to give.
  EXPECT_FALSE(outer->Next(&entry));
  ASSERT_TRUE(same_dir->Next(&entry));
  EXPECT_EQ(entry.name, a[1]);
}

TEST_F(DosSearchTest, ASecondSearchSeesChangesMadeInBetween) {
  tree_.Write("Mail/old.txt", "");
  // One file system serves all the searches, so a listing kept from the first would still count 1
  // after new.txt is added and still name old.txt after it is removed.
  auto files = Files();
  EXPECT_EQ(SearchAll(*files, "C:\\Mail\\*.*", 0).size(), 1u);
  tree_.Write("Mail/new.txt", "");
  EXPECT_EQ(SearchAll(*files, "C:\\Mail\\*.*", 0).size(), 2u);
  fs::remove(tree_.Path("Mail/old.txt"));
  EXPECT_EQ(Names(SearchAll(*files, "C:\\Mail\\*.*", 0)),
            std::vector<std::string>{"new.txt"});
}

TEST_F(DosSearchTest, FailedSearchesHaveNoEntries) {
  tree_.Write("file.txt", "");
  auto files = Files();
  // In turn: a missing directory, a file used as a directory, a root without a pattern, a pattern
  // that matches nothing, a drive without a root, and a drive letter that is none. The mask is
  // wide, so it is not what keeps entries out.
  for (const char* text : {"C:\\NoSuchDir\\*.*", "C:\\file.txt\\*.*", "C:\\",
                           "C:\\NoSuch.*", "Q:\\*.*", "?:\\*.*"}) {
    EXPECT_TRUE(SearchAll(*files, text, kD | kH | kS).empty()) << text;
  }
}

// Root reads directories whatever their mode, so the searches have to run as another user.
TEST_F(DosSearchTest, UnreadableDirectoryHasNoEntriesForAnUnprivilegedUser) {
  tree_.Write("Locked/DBRIDGE.LOG", "");
  tree_.Write("Open/DBRIDGE.LOG", "");
  testing::OpenUp(tree_.root());
  // Set after OpenUp, so that this is the mode the child meets.
  chmod(tree_.Path("Locked").c_str(), 0311);  // may be entered, not read
  const int result = testing::RunAsNobody([&] {
    auto files = Files();
    if (!SearchAll(*files, "C:\\Locked\\*.*", kD).empty()) return 1;
    // The other spelling is resolved by listing the parent, which is readable, and must then fail
    // in the same way.
    if (!SearchAll(*files, "C:\\LOCKED\\*.*", kD).empty()) return 2;
    // The search says why it has no entries; one that read its directory
    // says nothing, entries or none.
    if (files->FindFirst("C:\\Locked\\*.*", kD)->Error() != 5) return 4;
    if (files->FindFirst("C:\\Open\\*.*", kD)->Error() != 0) return 5;
    // Finding no match is not an error: the directory was read, so the code stays 0.
    if (files->FindFirst("C:\\Open\\NONE.*", kD)->Error() != 0) return 6;
    std::string root = "C:\\";
    std::vector<std::string> matches;
    long dirs = 0;
    testing::WalkLikeLogSearch(*files, &root, "DBRIDGE.LOG", &matches, &dirs);
    return matches == std::vector<std::string>{"C:\\Open\\DBRIDGE.LOG"} ? 0 : 3;
  });
  // Dropping to another user needs privileges that a plain test run may lack; that is a skip, not
  // a failure.
  if (result == testing::kChildCannotSetUp)
    GTEST_SKIP() << "cannot drop to nobody";
  EXPECT_EQ(result, 0);
}

// Opening a FIFO can block until another process opens its other end. The child and its limit of
// ten seconds turn such a hang into a failed test instead of a stuck run.
TEST_F(DosSearchTest, FifoNamedLikeTheLogIsNeitherFoundNorOpened) {
  tree_.MakeDir("Mail");
  ASSERT_EQ(mkfifo(tree_.Path("Mail/DBRIDGE.LOG").c_str(), 0666), 0);
  const int result = testing::RunInChild(
      [&] {
        auto files = Files();
        if (!SearchAll(*files, "C:\\Mail\\DBRIDGE.LOG", kA).empty()) return 1;
        std::unique_ptr<DosFile> file;
        if (files->OpenRead("C:\\Mail\\DBRIDGE.LOG", &file) != 5) return 2;
        if (files->OpenAppend("C:\\Mail\\DBRIDGE.LOG", &file) != 5) return 3;
        // The small letters check that a name found by ignoring case is refused as well.
        if (files->OpenReadWrite("C:\\Mail\\dbridge.log", &file) != 5) return 4;
        if (files->Create("C:\\Mail\\DBRIDGE.LOG", &file) != 5) return 5;
        return 0;
      },
      std::chrono::seconds(10));
  EXPECT_EQ(result, 0);
  // lstat shows the entry itself, which proves that the refused Create did not put a regular file
  // in place of the FIFO.
  struct stat st {};
  ASSERT_EQ(lstat(tree_.Path("Mail/DBRIDGE.LOG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The links lead back to their own directory, to the root by a relative path and to the root by an
// absolute one. If the walk followed any of them it would meet the same logs again under longer
// paths.
TEST_F(DosSearchTest, WalkEndsOnLinkLoopsAndEntersNoLink) {
  tree_.Write("A/B/DBRIDGE.LOG", "");
  tree_.Write("C/dbridge.log", "");
  fs::create_directory_symlink(".", tree_.Path("A/B/self"));
  fs::create_directory_symlink("../..", tree_.Path("A/B/up"));
  fs::create_directory_symlink(tree_.root(), tree_.Path("C/root"));
  // The two links name each other, so neither ever leads to a file; opening one gives 3, path not
  // found.
  fs::create_symlink("loop2", tree_.Path("C/loop1"));
  fs::create_symlink("loop1", tree_.Path("C/loop2"));
  auto files = Files();
  std::string root = "C:\\";
  std::vector<std::string> matches;
  long dirs = 0;
  testing::WalkLikeLogSearch(*files, &root, "DBRIDGE.LOG", &matches, &dirs);
  std::sort(matches.begin(), matches.end());
  EXPECT_EQ(matches, (std::vector<std::string>{"C:\\A\\B\\DBRIDGE.LOG",
                                               "C:\\C\\dbridge.log"}));
  EXPECT_EQ(dirs, 4);  // the root, A, A\B and C
  std::unique_ptr<DosFile> file;
  EXPECT_EQ(files->OpenRead("C:\\C\\loop1", &file), 3);
}

// The limits apply to the DOS text, not to the host path, which is longer. "C:\abc\" is 7
// characters, and with 59 and the closing backslash makes 67; abcd adds one and gives 68.
TEST_F(DosSearchTest, PathsLongerThanDosAllowsFindNothing) {
  // Directory parts of 67 characters (the most DOS takes) and of 68.
  const std::string name59(59, 'd');
  tree_.Write("abc/" + name59 + "/DBRIDGE.LOG", "");
  tree_.Write("abc/" + name59 + "/a-long-file-name.log", "");
  tree_.Write("abcd/" + name59 + "/DBRIDGE.LOG", "");
  tree_.MakeDir("abcd/" + name59 + "/deeper01/x");
  const std::string fits = "C:\\abc\\" + name59 + "\\";
  const std::string over = "C:\\abcd\\" + name59 + "\\";
  ASSERT_EQ(fits.size(), 67u);
  auto files = Files();
  // 67 and the 11 of DBRIDGE.LOG make 78 characters, which is still accepted.
  EXPECT_EQ(SearchAll(*files, fits + "DBRIDGE.LOG", kA).size(), 1u);
  // The pattern is short enough, so the file with the long name is listed here, although the next
  // search, which spells that name out, finds nothing.
  EXPECT_EQ(SearchAll(*files, fits + "*.*", kD).size(), 2u);
  EXPECT_TRUE(
      SearchAll(*files, fits + "a-long-file-name.log", kA).empty());  // 87
  EXPECT_TRUE(SearchAll(*files, over + "*.*", kD).empty());
  EXPECT_TRUE(SearchAll(*files, over + "DBRIDGE.LOG", kA).empty());
  // The walk cuts its texts at 79 characters: «...\deeper01\*.*» becomes
  // «...\deeper01\*.», which would find "x" if it were searched.
  const std::string deeper = over + "deeper01\\*.*";
  ASSERT_EQ(deeper.size(), 80u);
  // In DOS "*." matches names without an extension, such as x. The search must fail because its
  // directory part is too long, even though the cut text as a whole is not.
  EXPECT_TRUE(SearchAll(*files, deeper.substr(0, 79), kD).empty());

  std::string root = "C:\\";
  std::vector<std::string> matches;
  long dirs = 0;
  testing::WalkLikeLogSearch(*files, &root, "DBRIDGE.LOG", &matches, &dirs);
  // The log below abcd exists on the host but is not reported, as its directory part has 68
  // characters. For the same reason deeper01 is not seen, and so not counted among the
  // directories.
  EXPECT_EQ(matches, std::vector<std::string>{fits + "DBRIDGE.LOG"});
  EXPECT_EQ(dirs, 5);  // the root, abc and abcd, and one below each
}

}  // namespace
}  // namespace trwk
