/*
 * Runs the DOS file calls on real files in a temporary tree and checks the error numbers returned,
 * the bytes written and the names left in the directory. The fixture makes the tree's root both
 * drive C: and the current directory, so "in.txt" and "C:\in.txt" are the same file. Checks that
 * change the whole process, such as its user, umask, descriptor limit or mounts, run in a child
 * that returns 0 or the number of the step that failed. The tests of Create share one rule: the
 * old file stays whole until the new text is complete, and no other file is left behind.
 */
#include "dosfs/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

namespace fs = std::filesystem;
using testing::DriveC;
using testing::RunAsNobody;
using testing::RunInChild;
using testing::TempTree;

// Sorted because a directory is listed in no fixed order. The comparison is by byte, so capitals
// come before small letters: "TRWK.CFG" stands before "real" in the expected lists.
std::vector<std::string> DirNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Follows symbolic links. When stat fails the zeroed struct gives mode 0, which matches none of
// the expected modes.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Opens without O_CREAT and writes the text in a single call, as the id map files under /proc
// need: they take one write only.
bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written =
      write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// Mounts made after this are this process's own. Root has the right;
// another user gets it in a user namespace of its own, where it is root.
bool EnterOwnMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  // Both ids are read before the second unshare, because inside a new user namespace they show as
  // the overflow id until the maps are written.
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  // The order matters: without privilege the kernel refuses gid_map until setgroups is set to
  // "deny". The map "0 1000 1" makes outside user 1000 root inside, for a range of one id.
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
         WriteText("/proc/self/setgroups", "deny") &&
         WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

class DosFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileSystem> Files() {
    return CreateFileSystem(DriveC(tree_.root()), tree_.root().string());
  }
  // Writes `text` to a new `path` through Create and Close.
  int CreateWith(FileSystem& files, std::string_view path,
                 std::string_view text) {
    std::unique_ptr<DosFile> file;
    int error = files.Create(path, &file);
    // The first error is the one returned. After a failed Write the handle is destroyed without
    // Close, which gives the new file up.
    if (error == 0) error = file->Write(text);
    if (error == 0) error = file->Close();
    return error;
  }
  TempTree tree_;
};

TEST_F(DosFileTest, FailuresGiveDosErrorNumbers) {
  tree_.Write("Mail/in.txt", "x");
  tree_.MakeDir("Dir");
  auto files = Files();
  enum Op { kRead, kReadWrite, kAppend, kCreate };
  const struct {
    Op op;
    const char* path;
    int error;
  } cases[] = {
      {kRead, "C:\\Mail\\none.txt", 2},
      {kAppend, "C:\\Mail\\none.txt", 2},  // appending creates nothing
      {kReadWrite, "none.txt", 2},
      {kRead, "C:\\NoDir\\in.txt", 3},
      {kCreate, "C:\\NoDir\\new.txt", 3},
      {kRead, "C:\\Mail\\in.txt\\x", 3},  // a file is no directory
      {kRead, "C:\\Dir", 5},
      {kReadWrite, "C:\\DIR", 5},
      {kCreate, "C:\\Dir", 5},
      {kRead, "C:\\Mail\\IN.TXT", 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<DosFile> file;
    // -1 is no expected result, so a row whose operation never ran would fail.
    int error = -1;
    switch (c.op) {
      case kRead:
        error = files->OpenRead(c.path, &file);
        break;
      case kReadWrite:
        error = files->OpenReadWrite(c.path, &file);
        break;
      case kAppend:
        error = files->OpenAppend(c.path, &file);
        break;
      case kCreate:
        error = files->Create(c.path, &file);
        break;
    }
    EXPECT_EQ(error, c.error) << "operation " << c.op << " on " << c.path;
  }
  // The failed append and opens in this folder must not have created anything.
  EXPECT_EQ(DirNames(tree_.Path("Mail")), std::vector<std::string>{"in.txt"});
}

TEST_F(DosFileTest, TooManyOpenFiles) {
  tree_.Write("in.txt", "x");
  const int result = RunInChild([&] {
    auto files = Files();
    // Every call once while descriptors are left: the sanitizers check each
    // virtual call's type once, through a pipe of their own.
    std::unique_ptr<DosFile> file;
    if (files->OpenRead("in.txt", &file) != 0 || file->Close() != 0) return 10;
    if (files->Create("new.txt", &file) != 0) return 11;
    file.reset();
    testing::SearchAll(*files, "*.*", 0);
    testing::SearchAll(*files, "NoDir\\*.*", 0);
    // No descriptor left above those open now.
    const int next = dup(0);
    close(next);
    const rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
      return testing::kChildCannotSetUp;
    if (files->OpenRead("in.txt", &file) != 4) return 1;
    if (files->Create("new.txt", &file) != 4) return 2;
    // The search has no descriptor to read the directory with, so it lists nothing although in.txt
    // is there.
    if (!testing::SearchAll(*files, "*.*", 0).empty()) return 3;
    return 0;
  });
  ASSERT_NE(result, testing::kChildCannotSetUp);
  EXPECT_EQ(result, 0);
}

TEST_F(DosFileTest, FilesThatCannotBeWrittenAreNotOpenedForWriting) {
  tree_.Write("Open/mine.cfg", "x");
  tree_.Write("Open/nowrite.cfg", "x");
  tree_.Write("Open/others.cfg", "x");
  testing::OpenUp(tree_.root());
  testing::OpenUp(tree_.Path("Open"), true);
  // The modes are set outright so that they do not depend on the umask of whoever runs the tests.
  chmod(tree_.Path("Open/mine.cfg").c_str(), 0666);
  chmod(tree_.Path("Open/nowrite.cfg").c_str(), 0444);
  chmod(tree_.Path("Open/others.cfg").c_str(), 0644);  // root's, not ours
  const struct {
    const char* path;
    int read_write;
    bool needs_root;  // the file is another user's only when made by root
  } cases[] = {{"C:\\Open\\mine.cfg", 0, false},
               {"C:\\Open\\nowrite.cfg", 5, false},
               {"C:\\Open\\others.cfg", 5, true}};
  // Asked before the child changes its user. Without root the files belong to the user who runs
  // the test, who may write others.cfg, so that row would not hold and is skipped.
  const bool as_root = geteuid() == 0;
  const int result = RunAsNobody([&] {
    auto files = Files();
    for (const auto& c : cases) {
      if (c.needs_root && !as_root) continue;
      std::unique_ptr<DosFile> file;
      if (files->OpenRead(c.path, &file) != 0) return 1;
      if (files->OpenReadWrite(c.path, &file) != c.read_write) return 2;
      if (files->OpenAppend(c.path, &file) != c.read_write) return 3;
      if (files->Create(c.path, &file) != c.read_write) return 4;
      if (file) file->Close();
    }
    return 0;
  });
  if (result == testing::kChildCannotSetUp)
    GTEST_SKIP() << "cannot drop to nobody";
  EXPECT_EQ(result, 0);
  // Create has to refuse as well: replacing a file needs write permission on its directory only,
  // so the host alone would have let the read-only file be swapped.
  EXPECT_EQ(tree_.Read("Open/nowrite.cfg"), "x");
  // Even root, who could write it, does not take a file without write bits.
  auto files = Files();
  std::unique_ptr<DosFile> file;
  EXPECT_EQ(files->OpenReadWrite("C:\\Open\\nowrite.cfg", &file), 5);
}

TEST_F(DosFileTest, RecordsAndReads) {
  // One byte short of a 45-byte record gives error 100. The other file holds exactly one record
  // and then "after", which must stay out of the buffer.
  tree_.Write("short.cfg", std::string(44, 'x'));
  tree_.Write("whole.cfg", std::string(45, 'y') + "after");
  std::string big;
  // Larger than the 64 KiB buffer below: three full reads make 196608 bytes and 3392 remain. As
  // 65536 is no multiple of 26, a block lost or read twice would also break the run of letters.
  for (int i = 0; i < 200000; ++i)
    big.push_back(static_cast<char>('a' + i % 26));
  tree_.Write("big.log", big);
  auto files = Files();

  std::unique_ptr<DosFile> file;
  char record[45];
  ASSERT_EQ(files->OpenReadWrite("short.cfg", &file), 0);
  EXPECT_EQ(file->ReadRecord(record, sizeof record), 100);
  ASSERT_EQ(files->OpenReadWrite("WHOLE.CFG", &file), 0);
  EXPECT_EQ(file->ReadRecord(record, sizeof record), 0);
  EXPECT_EQ(std::string(record, 45), std::string(45, 'y'));

  ASSERT_EQ(files->OpenRead("big.log", &file), 0);
  std::vector<char> buffer(64 * 1024);
  std::string read;
  std::size_t got = 0;
  // The end of the file is no error: Read returns 0 with got at 0, and that ends the loop.
  while (file->Read(buffer.data(), buffer.size(), &got) == 0 && got > 0) {
    read.append(buffer.data(), got);
  }
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(read, big);
  EXPECT_EQ(file->Close(), 0);
}

TEST_F(DosFileTest, HandlesDoOnlyWhatTheyWereOpenedFor) {
  tree_.Write("a.txt", "abc");
  auto files = Files();
  std::unique_ptr<DosFile> file;
  char byte;
  std::size_t got;
  ASSERT_EQ(files->OpenRead("a.txt", &file), 0);
  // Error 5 means the handle is open but not for this direction; 6 means it is closed already,
  // which a second Close reports too.
  EXPECT_EQ(file->Write("x"), 5);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Read(&byte, 1, &got), 6);
  EXPECT_EQ(file->Close(), 6);
  ASSERT_EQ(files->OpenAppend("a.txt", &file), 0);
  EXPECT_EQ(file->Read(&byte, 1, &got), 5);
  EXPECT_EQ(file->Write("def"), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(tree_.Read("a.txt"), "abcdef");
}

TEST_F(DosFileTest, AWriteThatFindsNoRoomIsAShortWrite) {
  // Writes to /dev/full fail with ENOSPC, which becomes 101. Close then returns 0 on this handle
  // made straight from a descriptor, while a handle from Create reports 101 again, as the full
  // disk test expects.
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto file = MakeHostFile(fd, FileAccess::kWrite);
  EXPECT_EQ(file->Write(std::string(1000, 'x')), 101);
  EXPECT_EQ(file->Close(), 0);
}

TEST_F(DosFileTest, CreateReplacesTheOldFileOnlyWhenClosed) {
  tree_.Write("Mail/TRWK.ANS", "old");
  auto files = Files();
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files->Create("C:\\Mail\\TRWK.ANS", &file), 0);
  ASSERT_EQ(file->Write("new contents"), 0);
  // Until Close a reader of the name still gets the complete old text, never a part of the new.
  EXPECT_EQ(tree_.Read("Mail/TRWK.ANS"), "old");
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(tree_.Read("Mail/TRWK.ANS"), "new contents");
  EXPECT_EQ(DirNames(tree_.Path("Mail")), std::vector<std::string>{"TRWK.ANS"});

  // A handle given up without Close (a run-time error ends the run) leaves
  // the old file and nothing else.
  ASSERT_EQ(files->Create("C:\\Mail\\TRWK.ANS", &file), 0);
  ASSERT_EQ(file->Write("half"), 0);
  file.reset();
  EXPECT_EQ(tree_.Read("Mail/TRWK.ANS"), "new contents");
  EXPECT_EQ(DirNames(tree_.Path("Mail")), std::vector<std::string>{"TRWK.ANS"});
}

// A file replaced and kept open: the replacement may go on beside the
// caller and is done when FinishReplace returns; what is written after it
// goes on in that very file, whatever its name leads to by then (here a
// hard link to another file put in its place).
TEST_F(DosFileTest, AReplacedFileIsWrittenOnWhereverItsNameLeads) {
  tree_.Write("Mail/DBFreq.log", "old");
  tree_.Write("Mail/DBRIDGE.LOG", "the mailer's log");
  auto files = Files();
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files->Create("C:\\Mail\\DBFreq.log", &file), 0);
  ASSERT_EQ(file->Write("header"), 0);
  file->BeginReplace();
  EXPECT_EQ(file->FinishReplace(), 0);
  EXPECT_EQ(tree_.Read("Mail/DBFreq.log"), "header");
  EXPECT_EQ(DirNames(tree_.Path("Mail")),
            (std::vector<std::string>{"DBFreq.log", "DBRIDGE.LOG"}));
  const std::string replaced = tree_.Path("Mail/DBFreq.log").string();
  // The moved name keeps the file the handle has open, and the old name now leads to the mailer's
  // log. A handle that opened its file again by name would add the records to that log.
  ASSERT_EQ(rename(replaced.c_str(), (replaced + ".moved").c_str()), 0);
  ASSERT_EQ(link(tree_.Path("Mail/DBRIDGE.LOG").c_str(), replaced.c_str()), 0);
  ASSERT_EQ(file->Write(", records"), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(tree_.Read("Mail/DBFreq.log.moved"), "header, records");
  EXPECT_EQ(tree_.Read("Mail/DBRIDGE.LOG"), "the mailer's log");
  // Takes the extra link away, so the next Create starts with no file of that name and cannot
  // touch the mailer's log.
  ASSERT_EQ(unlink(replaced.c_str()), 0);

  // Given up before it finished: replaced all the same, no file left over.
  ASSERT_EQ(files->Create("C:\\Mail\\DBFreq.log", &file), 0);
  ASSERT_EQ(file->Write("second header"), 0);
  file->BeginReplace();
  // Unlike a handle dropped before BeginReplace, which leaves the old file, this one has to
  // complete the replacement as it is destroyed.
  file.reset();
  EXPECT_EQ(tree_.Read("Mail/DBFreq.log"), "second header");
  EXPECT_EQ(DirNames(tree_.Path("Mail")),
            (std::vector<std::string>{"DBFreq.log", "DBFreq.log.moved",
                                      "DBRIDGE.LOG"}));
}

TEST_F(DosFileTest, OldFileSurvivesAFullDisk) {
  // A small file system of its own, mounted where only the child sees it.
  tree_.MakeDir("disk");
  const std::string disk = tree_.Path("disk").string();
  const int result = RunInChild([&] {
    // The mounts are made private before the tmpfs is added; with shared mounts it would spread
    // back to the parent's namespace. Its 64 KiB hold the 3000 old bytes but not the 256 KiB
    // written later.
    if (!EnterOwnMountNamespace() ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return testing::kChildCannotSetUp;
    }
    auto files = CreateFileSystem(DriveC(disk), disk);
    const std::string old(3000, 'o');
    if (CreateWith(*files, "TRWK.CFG", old) != 0) return 1;
    const std::string huge(256 * 1024, 'n');
    std::unique_ptr<DosFile> file;
    if (files->Create("TRWK.CFG", &file) != 0) return 2;
    if (file->Write(huge) != 101) return 3;
    // Close must repeat the error of the failed Write instead of putting the cut text in place of
    // the old file.
    if (file->Close() != 101) return 4;
    if (testing::ReadHostFile(disk + "/TRWK.CFG") != old) return 5;
    if (DirNames(disk) != std::vector<std::string>{"TRWK.CFG"}) return 6;
    // A new file that did not fit is not there at all.
    if (CreateWith(*files, "DBFreq.log", huge) != 101) return 7;
    if (DirNames(disk) != std::vector<std::string>{"TRWK.CFG"}) return 8;
    // The same when the file is replaced and kept open.
    if (files->Create("TRWK.CFG", &file) != 0) return 9;
    if (file->Write(huge) != 101) return 10;
    file->BeginReplace();
    // BeginReplace returns nothing, so the failure shows here, and the caller has to ask for it.
    if (file->FinishReplace() != 101) return 11;
    if (testing::ReadHostFile(disk + "/TRWK.CFG") != old) return 12;
    if (DirNames(disk) != std::vector<std::string>{"TRWK.CFG"}) return 13;
    return 0;
  });
  if (result == testing::kChildCannotSetUp)
    GTEST_SKIP() << "cannot mount a tmpfs";
  EXPECT_EQ(result, 0);
}

TEST_F(DosFileTest, CreatedFilesGetTheUsualPermissionsReplacedOnesKeepTheirs) {
  tree_.Write("private.cfg", "old");
  chmod(tree_.Path("private.cfg").c_str(), 0600);
  const int result = RunInChild([&] {
    // The umask belongs to the whole process, so it is set in the child. A new file gets 0666
    // without the bits of 027, which is 0640; the replaced file keeps its 0600.
    umask(027);
    auto files = Files();
    if (CreateWith(*files, "private.cfg", "new") != 0) return 1;
    if (CreateWith(*files, "fresh.txt", "new") != 0) return 2;
    return 0;
  });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(ModeOf(tree_.Path("private.cfg")), 0600u);
  EXPECT_EQ(ModeOf(tree_.Path("fresh.txt")), 0640u);
}

TEST_F(DosFileTest, CreateFollowsLinksAndKeepsTheSpellingFound) {
  tree_.Write("real/target.ans", "old");
  // The link is found as TRWK.ANS although it is asked for as trwk.ans. Renaming a new file onto
  // that name would destroy the link, so the replacement has to happen at its target.
  fs::create_symlink("real/target.ans", tree_.Path("TRWK.ANS"));
  tree_.Write("TRWK.CFG", "old");
  auto files = Files();
  ASSERT_EQ(CreateWith(*files, "trwk.ans", "through the link"), 0);
  EXPECT_TRUE(fs::is_symlink(tree_.Path("TRWK.ANS")));
  EXPECT_EQ(tree_.Read("real/target.ans"), "through the link");
  ASSERT_EQ(CreateWith(*files, "Trwk.Cfg", "replaced"), 0);
  ASSERT_EQ(CreateWith(*files, "New.Txt", "typed"), 0);
  EXPECT_EQ(
      DirNames(tree_.root()),
      (std::vector<std::string>{"New.Txt", "TRWK.ANS", "TRWK.CFG", "real"}));
  EXPECT_EQ(tree_.Read("TRWK.CFG"), "replaced");
}

// The host's name for a DOS path, for messages: existing names as the
// host spells them, the rest as given.
TEST_F(DosFileTest, HostPathNamesWhatTheHostCallsIt) {
  tree_.Write("DB/DBRIDGE.LOG", "log");
  tree_.MakeDir("Bbs");
  const std::string root = tree_.root().string();
  // Each part of the path is looked up without regard to case. "." and ".." are resolved, so
  // "C:\DB\.." is the root without a trailing slash, and an unmapped drive gives an empty string.
  const struct Case {
    std::string_view path;
    std::string host;
  } cases[] = {
      {"C:\\DB\\dbridge.log", root + "/DB/DBRIDGE.LOG"},
      {"c:/bbs/TRWK.ANS", root + "/Bbs/TRWK.ANS"},  // not there yet
      {"TRWK.CFG", root + "/TRWK.CFG"},             // the current directory
      {"\\db\\", root + "/DB"},
      {"C:\\", root},
      {"C:\\DB\\..\\db\\.\\DBRIDGE.LOG", root + "/DB/DBRIDGE.LOG"},
      {"C:\\DB\\..", root},
      {"C:\\NOWHERE\\X.TXT", root + "/NOWHERE/X.TXT"},
      {"Q:\\X.TXT", ""},  // no such drive
  };
  auto files = Files();
  for (const Case& c : cases) {
    EXPECT_EQ(files->HostPath(c.path), c.host) << c.path;
  }
}

}  // namespace
}  // namespace trwk
