// Whole runs of the program while the disk and the file system fail: a full
// disk, too many open files, a log that goes away or cannot be read, a
// directory the user may not write or read, a device error. Each run must
// end as the failure handling says (the abort box or the run-time error
// report, with its exit code) and leave the files as they should be: a file
// the run replaces keeps its old contents when the new ones could not be
// written whole.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "loganalysis/log_reader.h"

namespace trwk::e2e {
namespace {

// --- The node: C: is a temporary directory, the program runs in C:\MAIL,
// the mailer's log is C:\DB\DBRIDGE.LOG.

constexpr std::string_view kLogPath = "DB/DBRIDGE.LOG";

// One inbound call at 14400 baud from Example Board, 1:234/5, that requests
// each of `files`.
std::string CallRequesting(const std::vector<std::string>& files) {
  std::string log =
      "07/05 23:15:00  Incoming call, ring detected\r\n"
      "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
      "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
      "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n";
  for (const std::string& file : files) {
    log += "07/05 23:15:20  File(s) requested: " + file + "\r\n";
  }
  log += "07/05 23:16:40  Inbound call complete\r\n";
  return log;
}

// The record that such a request gives in DBFreq.log.
std::string RecordFor(std::string_view file) {
  std::string padded(file);
  padded.resize(std::max<std::size_t>(padded.size(), 18), ' ');
  return "07/05 23:15:05  Example Board         1:234/5           " + padded +
         "\r\n";
}

// `count` requests of FILE0001.ZIP, FILE0002.ZIP and so on.
std::vector<std::string> ManyFiles(int count) {
  std::vector<std::string> files;
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
    files.push_back("FILE" + number + ".ZIP");
  }
  return files;
}

std::string RecordsFor(const std::vector<std::string>& files) {
  std::string records;
  for (const std::string& file : files) records += RecordFor(file);
  return records;
}

// A header as a run writes it: the title line, then the date.
::testing::AssertionResult IsFreqLogHeader(const std::string& text) {
  const std::string title = "      -*- Tarnowick -*- v2.01b  ";
  if (text.compare(0, title.size(), title) != 0 ||
      FreqLogHeader(text).size() != text.size()) {
    return ::testing::AssertionFailure() << "not a header: " << text;
  }
  return ::testing::AssertionSuccess();
}

// A whole exported report: the opening, 25 rows of 80 cells, the closing.
::testing::AssertionResult IsWholeReport(const std::string& ansi) {
  const std::vector<std::string> rows = AnsiRows(ansi);
  const std::string closing = "\x1b[0;37;40m";
  if (ansi.compare(0, 4, "\x1b[2J") != 0 || ansi.size() < closing.size() ||
      ansi.compare(ansi.size() - closing.size(), closing.size(), closing) !=
          0 ||
      rows.size() != 25 || rows.back().size() != 80) {
    return ::testing::AssertionFailure()
           << "not a whole report (" << rows.size() << " rows): " << ansi;
  }
  return ::testing::AssertionSuccess();
}

// A stored record whose ANSI file is `ansi_file` in `ansi_path`.
std::string Settings(std::string_view ansi_file, std::string_view ansi_path) {
  return ConfigRecordBytes("Dbridge", 178, ansi_file, ansi_path);
}

// What the change dialog saves over `old_ansi_file` when every answer is
// Enter: the default file name, with the old name's leftover bytes behind
// it, and `ansi_path` (the stored path, or the start directory when none
// was stored).
std::string ChangedSettings(std::string_view old_ansi_file,
                            std::string_view ansi_path) {
  std::string record = Settings(old_ansi_file, ansi_path);
  const std::string changed = Settings("TRWK.ANS", ansi_path);
  record.replace(11, 1 + 8, changed.substr(11, 1 + 8));
  return record;
}

bool IsRoot() { return geteuid() == 0; }

// Lets the unprivileged user into the node; `writable` directories (below
// it) also take new files.
void OpenUpNode(const TempDir& node,
                const std::vector<std::string>& writable = {}) {
  chmod(node.path().c_str(), 0755);
  for (const std::string& dir : writable) {
    chmod(node.Path(dir).c_str(), 0777);
  }
}

std::map<std::string, std::string> Without(
    std::map<std::string, std::string> files, const std::string& name) {
  files.erase(name);
  return files;
}

// ---------------------------------------------------------------------
// A full disk: the directory that gets the file is a small file system of
// its own, filled up before the run. And a write-protected one: mounted
// read-only.

enum class Disk { kFull, kWriteProtected };

struct DiskFullCase {
  std::string name;
  Disk state;
  std::string disk;       // the directory mounted small: "MAIL" or "BBS"
  std::string ansi_path;  // stored in TRWK.CFG
  std::string keys;
  std::map<std::string, std::string> before;  // on the small disk
  int exit_code;
  std::string report;  // standard output: the run-time error report
  std::map<std::string, std::string> after;  // on the small disk
};
void PrintTo(const DiskFullCase& c, std::ostream* os) { *os << c.name; }

class DiskFullTest : public ::testing::TestWithParam<DiskFullCase> {};

TEST_P(DiskFullTest, EndsWithItsErrorAndKeepsTheOldFiles) {
  const DiskFullCase& c = GetParam();
  TempDir node;
  node.Write(kLogPath, CallRequesting({"NODELIST.ZIP"}));
  node.MakeDir("MAIL");
  node.MakeDir("BBS");
  if (c.disk != "MAIL") {
    node.Write("MAIL/TRWK.CFG", Settings("TRWK.ANS", c.ansi_path));
  }
  const std::string disk = node.Path(c.disk);
  const PrivateDiskOutcome outcome = RunOnPrivateDisk(
      disk, "size=64k",
      [&]() -> std::string {
        for (const auto& [name, contents] : c.before) {
          WriteWhole(disk + "/" + name, contents);
        }
        if (c.state == Disk::kWriteProtected) {
          return mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0
                     ? ""
                     : "cannot protect the disk";
        }
        return FillDisk(disk, 0) ? "" : "cannot fill the disk";
      },
      RunOnNode(node, c.keys), disk);
  if (!outcome.can_mount) GTEST_SKIP() << "cannot mount a small tmpfs here";
  ASSERT_EQ(outcome.setup_error, "");
  EXPECT_EQ(outcome.run.status.Describe(), Ended(c.exit_code))
      << Describe(outcome.run);
  EXPECT_EQ(outcome.run.out, c.report);
  // No temporary file stays behind, and no half-written file replaced an
  // old one.
  EXPECT_EQ(Without(outcome.files, "FILLER.BIN"), c.after);
}

const std::string kOldSettings = Settings("OLD.ANS", "");
const std::string kOldFreqLog = "an earlier run's requests\r\n";
const std::string kOldPicture = "\x1b[2J an earlier report";

INSTANTIATE_TEST_SUITE_P(
    Runs, DiskFullTest,
    ::testing::Values(
        // The change dialog's save finds no room: TRWK.CFG stays as it was.
        DiskFullCase{.name = "SavingChangedSettings",
                     .state = Disk::kFull,
                     .disk = "MAIL",
                     .ansi_path = "",
                     .keys = std::string(kChangeSettingsKeys),
                     .before = {{"TRWK.CFG", kOldSettings}},
                     .exit_code = 101,
                     .report = RuntimeError(101, "0001:0060"),
                     .after = {{"TRWK.CFG", kOldSettings}}},
        // The first run cannot save its settings: no TRWK.CFG at all.
        DiskFullCase{.name = "SavingTheFirstSettings",
                     .state = Disk::kFull,
                     .disk = "MAIL",
                     .ansi_path = "",
                     .keys = std::string(kFirstRunKeys),
                     .before = {},
                     .exit_code = 101,
                     .report = RuntimeError(101, "0001:0060"),
                     .after = {}},
        // DBFreq.log's header does not fit: "Can't find log!." (exit 1),
        // and the earlier DBFreq.log is still there.
        DiskFullCase{
            .name = "StartingTheRequestLog",
            .state = Disk::kFull,
            .disk = "MAIL",
            .ansi_path = "",
            .keys = std::string(kKeepSettingsKeys),
            .before = {{"TRWK.CFG", kOldSettings}, {"DBFreq.log", kOldFreqLog}},
            .exit_code = 1,
            .report = "",
            .after = {{"TRWK.CFG", kOldSettings}, {"DBFreq.log", kOldFreqLog}}},
        // A write-protected disk (150): nothing can be made on it; not even
        // the stored settings can be opened, as they are opened to read
        // and write.
        DiskFullCase{.name = "FirstRunWriteProtected",
                     .state = Disk::kWriteProtected,
                     .disk = "MAIL",
                     .ansi_path = "",
                     .keys = std::string(kFirstRunKeys),
                     .before = {},
                     .exit_code = 150,
                     .report = RuntimeError(150, "0001:0010"),
                     .after = {}},
        DiskFullCase{.name = "SettingsWriteProtected",
                     .state = Disk::kWriteProtected,
                     .disk = "MAIL",
                     .ansi_path = "",
                     .keys = std::string(kKeepSettingsKeys),
                     .before = {{"TRWK.CFG", kOldSettings}},
                     .exit_code = 150,
                     .report = RuntimeError(150, "0001:0030"),
                     .after = {{"TRWK.CFG", kOldSettings}}},
        DiskFullCase{.name = "ReportWriteProtected",
                     .state = Disk::kWriteProtected,
                     .disk = "BBS",
                     .ansi_path = "C:\\BBS",
                     .keys = std::string(kKeepSettingsKeys),
                     .before = {{"TRWK.ANS", kOldPicture}},
                     .exit_code = 150,
                     .report = RuntimeError(150, "0004:0010"),
                     .after = {{"TRWK.ANS", kOldPicture}}},
        // The ANSI file does not fit: the old picture stays.
        DiskFullCase{.name = "ExportingTheReport",
                     .state = Disk::kFull,
                     .disk = "BBS",
                     .ansi_path = "C:\\BBS",
                     .keys = std::string(kKeepSettingsKeys),
                     .before = {{"TRWK.ANS", kOldPicture}},
                     .exit_code = 101,
                     .report = RuntimeError(101, "0004:0060"),
                     .after = {{"TRWK.ANS", kOldPicture}}}),
    [](const auto& test) { return test.param.name; });

// The disk fills up while the records are written: the run ends at the
// record that did not fit, and what was written stays.
TEST(ProgramFaultTest, DiskFullWhileWritingRequestRecords) {
  TempDir node;
  const std::vector<std::string> files = ManyFiles(200);  // 3 pages of them
  node.Write(kLogPath, CallRequesting(files));
  node.MakeDir("MAIL");
  const std::string disk = node.Path("MAIL");
  const PrivateDiskOutcome outcome = RunOnPrivateDisk(
      disk, "size=64k",
      [&]() -> std::string {
        WriteWhole(disk + "/TRWK.CFG", kOldSettings);
        // One page left: the header and the first records fit in it.
        return FillDisk(disk, 1) ? "" : "cannot fill the disk";
      },
      RunOnNode(node, kKeepSettingsKeys), disk);
  if (!outcome.can_mount) GTEST_SKIP() << "cannot mount a small tmpfs here";
  ASSERT_EQ(outcome.setup_error, "");
  EXPECT_EQ(outcome.run.status.Describe(), Ended(101)) << Describe(outcome.run);
  EXPECT_EQ(outcome.run.out, RuntimeError(101, "0002:0060"));
  EXPECT_EQ(NamesOf(outcome.files),
            (std::vector<std::string>{"DBFreq.log", "FILLER.BIN", "TRWK.CFG"}));
  const std::string freq_log = outcome.files.at("DBFreq.log");
  EXPECT_TRUE(IsFreqLogHeader(FreqLogHeader(freq_log)));
  const std::string records = FreqLogRecords(freq_log);
  // Every record up to the page's end, the last one cut where the disk
  // ended; none after it.
  EXPECT_EQ(freq_log.size(), static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(records, RecordsFor(files).substr(0, records.size()));
  EXPECT_GT(records.size(), 40 * RecordFor(files[0]).size());
}

// ---------------------------------------------------------------------
// Too many open files. The limit is set once the program is loaded (its
// loader needs descriptors of its own); 0, 1 and 2 descriptors are
// standard input and output and error, 3 is the lock on the working
// directory that the run holds to its end (with no descriptor left for
// it, the run goes on without the lock).

struct OpenFilesCase {
  std::string name;
  int limit;
  bool settings_stored;
  std::string keys;
  int exit_code;
  std::string report;
  std::vector<std::string> files_after;  // in C:\MAIL
};
void PrintTo(const OpenFilesCase& c, std::ostream* os) { *os << c.name; }

class TooManyOpenFilesTest : public ::testing::TestWithParam<OpenFilesCase> {};

TEST_P(TooManyOpenFilesTest, EndsAsTheFirstOpenThatFailsSays) {
  const OpenFilesCase& c = GetParam();
  TempDir node;
  // Enough requests that a descriptor lost on each would show.
  const std::vector<std::string> files = ManyFiles(40);
  node.Write(kLogPath, CallRequesting(files));
  node.MakeDir("MAIL");
  if (c.settings_stored) node.Write("MAIL/TRWK.CFG", kOldSettings);
  node.Write("MAIL/DBFreq.log", kOldFreqLog);
  ChildRun run = RunOnNode(node, c.keys);
  run.open_files = c.limit;
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
  EXPECT_EQ(outcome.out, c.report);
  const auto after = FilesIn(node.Path("MAIL"));
  EXPECT_EQ(NamesOf(after), c.files_after);
  if (c.settings_stored) {
    EXPECT_EQ(after.at("TRWK.CFG"), kOldSettings);
  }
  if (c.exit_code == 0) {
    EXPECT_EQ(FreqLogRecords(after.at("DBFreq.log")), RecordsFor(files));
  } else {
    EXPECT_EQ(after.at("DBFreq.log"), kOldFreqLog);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TooManyOpenFilesTest,
    ::testing::Values(
        // No descriptor at all, not even for the lock: the search for
        // TRWK.CFG finds nothing, so the settings are asked for, and their
        // save cannot create the file (error 4). A stored TRWK.CFG is left
        // as it was.
        OpenFilesCase{.name = "NoneFreeOnTheFirstRun",
                      .limit = 3,
                      .settings_stored = false,
                      .keys = std::string(kFirstRunKeys),
                      .exit_code = 4,
                      .report = RuntimeError(4, "0001:0010"),
                      .files_after = {"DBFreq.log"}},
        OpenFilesCase{.name = "NoneFreeWithStoredSettings",
                      .limit = 3,
                      .settings_stored = true,
                      .keys = std::string(kFirstRunKeys),
                      .exit_code = 4,
                      .report = RuntimeError(4, "0001:0010"),
                      .files_after = {"DBFreq.log", "TRWK.CFG"}},
        // One or two besides the lock's: the log opens, DBFreq.log cannot
        // be made beside it (its directory, held, and its new file), which
        // is "Can't find log!." (exit 1); the old DBFreq.log stays.
        OpenFilesCase{.name = "OneFree",
                      .limit = 5,
                      .settings_stored = true,
                      .keys = std::string(kKeepSettingsKeys),
                      .exit_code = 1,
                      .report = "",
                      .files_after = {"DBFreq.log", "TRWK.CFG"}},
        OpenFilesCase{.name = "TwoFree",
                      .limit = 6,
                      .settings_stored = true,
                      .keys = std::string(kKeepSettingsKeys),
                      .exit_code = 1,
                      .report = "",
                      .files_after = {"DBFreq.log", "TRWK.CFG"}},
        // Three are all a whole run ever needs at once besides the lock's.
        OpenFilesCase{.name = "ThreeFree",
                      .limit = 7,
                      .settings_stored = true,
                      .keys = std::string(kKeepSettingsKeys),
                      .exit_code = 0,
                      .report = "",
                      .files_after = {"DBFreq.log", "OLD.ANS", "TRWK.CFG"}}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// The log found by the walk cannot be opened when the scan comes to it:
// "Can't find log!." (exit 1), and DBFreq.log is made empty.

struct LostLogCase {
  std::string name;
  std::string fault;  // at the scan's open of the log
  bool as_nobody;     // and the log readable by its owner only
};
void PrintTo(const LostLogCase& c, std::ostream* os) { *os << c.name; }

class LostLogTest : public ::testing::TestWithParam<LostLogCase> {};

TEST_P(LostLogTest, AbortsWithAnEmptyRequestLog) {
  const LostLogCase& c = GetParam();
  if (c.as_nobody && !IsRoot()) GTEST_SKIP() << "needs root to drop to nobody";
  TempDir node;
  node.Write(kLogPath, CallRequesting({"NODELIST.ZIP"}));
  node.Write("MAIL/TRWK.CFG", kOldSettings);
  node.Write("MAIL/DBFreq.log", kOldFreqLog);
  ChildRun run = RunOnNode(node, kKeepSettingsKeys);
  run.fault = c.fault;
  run.as_nobody = c.as_nobody;
  if (c.as_nobody) {
    OpenUpNode(node, {"MAIL"});
    chmod(node.Path("MAIL/TRWK.CFG").c_str(), 0666);
    chmod(node.Path("MAIL/DBFreq.log").c_str(), 0666);
    chmod(node.Path(kLogPath).c_str(), 0600);
  }
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(1)) << Describe(outcome);
  EXPECT_EQ(outcome.out, "");
  const auto after = FilesIn(node.Path("MAIL"));
  EXPECT_EQ(NamesOf(after),
            (std::vector<std::string>{"DBFreq.log", "TRWK.CFG"}));
  EXPECT_EQ(after.at("DBFreq.log"), "");
  EXPECT_EQ(after.at("TRWK.CFG"), kOldSettings);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LostLogTest,
    ::testing::Values(
        // Another program removes the log between the walk and the scan.
        LostLogCase{"RemovedBeforeTheScan", "open:unlink:/DB/DBRIDGE.LOG",
                    false},
        // Its permissions change in between.
        LostLogCase{"DeniedAtTheScan",
                    "open:" + std::to_string(EACCES) + ":/DB/DBRIDGE.LOG",
                    false},
        // A log the user may not read: the walk lists it all the same.
        LostLogCase{"UnreadableToTheUser", "", true}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// A working directory in which the user may create nothing. Files that
// already exist and may be written are rewritten where they are, and -v
// says so of each.

struct ReadOnlyDirCase {
  std::string name;
  std::map<std::string, std::string> before;  // in C:\MAIL, all writable
  std::vector<std::string> read_only;         // ... but these
  std::string keys;
  int exit_code;
  std::string report;
  std::vector<std::string> files_after;
  // The files of C:\MAIL that -v says were written in place.
  std::vector<std::string> in_place = {};
};
void PrintTo(const ReadOnlyDirCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyWorkingDirTest
    : public ::testing::TestWithParam<ReadOnlyDirCase> {};

TEST_P(ReadOnlyWorkingDirTest, EndsWithTheFailingStep) {
  const ReadOnlyDirCase& c = GetParam();
  if (!IsRoot()) GTEST_SKIP() << "needs root to drop to nobody";
  TempDir node;
  node.Write(kLogPath, CallRequesting({"NODELIST.ZIP"}));
  node.MakeDir("MAIL");
  for (const auto& [name, contents] : c.before) {
    node.Write("MAIL/" + name, contents);
    chmod(node.Path("MAIL/" + name).c_str(), 0666);
  }
  for (const std::string& name : c.read_only) {
    chmod(node.Path("MAIL/" + name).c_str(), 0444);
  }
  OpenUpNode(node);
  chmod(node.Path("MAIL").c_str(), 0555);
  ChildRun run = RunOnNode(node, c.keys);
  run.as_nobody = true;
  run.args = {"-v"};
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
  EXPECT_EQ(outcome.out, c.report);
  // -v names each file rewritten in place, and no other.
  std::string in_place;
  for (const std::string& name : c.in_place) {
    in_place += "tarnowick: C:\\MAIL\\" + name + " (" +
                node.Path("MAIL/" + name) +
                ") written in place: its directory is not writable\n";
  }
  std::string said_in_place;
  std::istringstream said(outcome.err);
  for (std::string line; std::getline(said, line);) {
    if (line.find(" in place") != std::string::npos) {
      said_in_place += line + "\n";
    }
  }
  EXPECT_EQ(said_in_place, in_place) << outcome.err;
  const auto after = FilesIn(node.Path("MAIL"));
  EXPECT_EQ(NamesOf(after), c.files_after);
  if (after.count("DBFreq.log") != 0 && c.before.count("DBFreq.log") != 0 &&
      c.exit_code != 1) {
    EXPECT_EQ(FreqLogRecords(after.at("DBFreq.log")),
              RecordFor("NODELIST.ZIP"));
  }
  if (after.count("TRWK.ANS") != 0 && c.exit_code == 0) {
    EXPECT_TRUE(IsWholeReport(after.at("TRWK.ANS")));
  }
  if (c.keys == kChangeSettingsKeys) {
    EXPECT_EQ(after.at("TRWK.CFG"), ChangedSettings("OLD.ANS", "C:\\MAIL"));
  } else if (c.before.count("TRWK.CFG") != 0) {
    EXPECT_EQ(after.at("TRWK.CFG"), c.before.at("TRWK.CFG"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReadOnlyWorkingDirTest,
    ::testing::Values(
        // The first run cannot create TRWK.CFG: access denied (5).
        ReadOnlyDirCase{.name = "FirstRun",
                        .before = {},
                        .read_only = {},
                        .keys = std::string(kFirstRunKeys),
                        .exit_code = 5,
                        .report = RuntimeError(5, "0001:0010"),
                        .files_after = {}},
        // A read-only TRWK.CFG cannot be opened to read and write.
        ReadOnlyDirCase{.name = "ReadOnlySettings",
                        .before = {{"TRWK.CFG", kOldSettings}},
                        .read_only = {"TRWK.CFG"},
                        .keys = std::string(kKeepSettingsKeys),
                        .exit_code = 5,
                        .report = RuntimeError(5, "0001:0030"),
                        .files_after = {"TRWK.CFG"}},
        // Changed settings are saved over the old ones; then DBFreq.log
        // cannot be made: "Can't find log!." (exit 1).
        ReadOnlyDirCase{.name = "ChangedSettingsNoRequestLog",
                        .before = {{"TRWK.CFG", kOldSettings}},
                        .read_only = {},
                        .keys = std::string(kChangeSettingsKeys),
                        .exit_code = 1,
                        .report = "",
                        .files_after = {"TRWK.CFG"}},
        // DBFreq.log is rewritten; the ANSI file cannot be made.
        ReadOnlyDirCase{.name = "NoAnsiFile",
                        .before = {{"TRWK.CFG", Settings("TRWK.ANS", "")},
                                   {"DBFreq.log", kOldFreqLog}},
                        .read_only = {},
                        .keys = std::string(kKeepSettingsKeys),
                        .exit_code = 5,
                        .report = RuntimeError(5, "0004:0010"),
                        .files_after = {"DBFreq.log", "TRWK.CFG"},
                        .in_place = {"DBFreq.log"}},
        // Every file there already: a whole run.
        ReadOnlyDirCase{.name = "EveryFileThere",
                        .before = {{"TRWK.CFG", Settings("TRWK.ANS", "")},
                                   {"DBFreq.log", kOldFreqLog},
                                   {"TRWK.ANS", kOldPicture}},
                        .read_only = {},
                        .keys = std::string(kKeepSettingsKeys),
                        .exit_code = 0,
                        .report = "",
                        .files_after = {"DBFreq.log", "TRWK.ANS", "TRWK.CFG"},
                        .in_place = {"DBFreq.log", "TRWK.ANS"}}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// A directory of the drive that the user may not read is passed over; the
// log elsewhere is still found, whether the walk meets the closed
// directories before it or after it.

// The names in `dir` in the order the walk meets them: byte-wise.
std::vector<std::string> ListingOrder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* stream = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(stream))
      names.push_back(entry->d_name);
    closedir(stream);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ProgramFaultTest, UnreadableDirectoriesAreSkippedByTheWalk) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to drop to nobody";
  TempDir node;
  node.Write("MAIL/TRWK.CFG", Settings("TRWK.ANS", ""));
  for (const char* dir : {"CLOSED1", "CLOSED2", "CLOSED3", "CLOSED4"}) {
    node.Write(std::string(dir) + "/DBRIDGE.LOG",
               CallRequesting({"SECRET.ZIP"}));
    chmod(node.Path(dir).c_str(), 0700);
  }
  // The open directory gets a name that the host lists after a closed one:
  // a walk that gave up at the first closed directory would miss it.
  std::string open;
  for (int i = 0; i < 100 && open.empty(); ++i) {
    const std::string name = "OPEN" + std::to_string(i);
    node.MakeDir(name);
    const std::vector<std::string> order = ListingOrder(node.path());
    const auto at = std::find(order.begin(), order.end(), name);
    if (std::find_if(order.begin(), at, [](const std::string& n) {
          return n.rfind("CLOSED", 0) == 0;
        }) != at) {
      open = name;
    } else {
      rmdir(node.Path(name).c_str());
    }
  }
  ASSERT_FALSE(open.empty()) << "the host lists no name after CLOSED1-4";
  node.Write(open + "/DEEPER/DBRIDGE.LOG", CallRequesting({"NODELIST.ZIP"}));
  node.MakeDir(open + "/DEEPER/CLOSED5");
  chmod(node.Path(open + "/DEEPER/CLOSED5").c_str(), 0);
  OpenUpNode(node, {"MAIL"});
  chmod(node.Path("MAIL/TRWK.CFG").c_str(), 0666);
  ChildRun run = RunOnNode(node, kKeepSettingsKeys);
  run.as_nobody = true;
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(0)) << Describe(outcome);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")),
            RecordFor("NODELIST.ZIP"));
  EXPECT_TRUE(node.Exists("MAIL/TRWK.ANS"));
}

// ---------------------------------------------------------------------
// The file system reports an error in the middle of an operation. Device
// errors come through as 150 plus the device's error number (162 for a
// general failure); other errors as their DOS numbers.

struct DeviceErrorCase {
  std::string name;
  std::string fault;
  int skip;          // matching calls that go through first
  std::string keys;  // with settings stored (OLD.ANS, in C:\BBS)
  int exit_code;
  std::string report;
  // What C:\MAIL and C:\BBS hold afterwards; a DBFreq.log of "header"
  // holds the header alone, one of "records" every record; a TRWK.CFG of
  // "old" is the stored one; an ANSI file of "new" is a whole report.
  std::map<std::string, std::string> mail_after;
  std::map<std::string, std::string> bbs_after;
};
void PrintTo(const DeviceErrorCase& c, std::ostream* os) { *os << c.name; }

std::string Fault(std::string_view call, int error, std::string_view path) {
  return std::string(call) + ":" + std::to_string(error) + ":" +
         std::string(path);
}

class DeviceErrorTest : public ::testing::TestWithParam<DeviceErrorCase> {};

TEST_P(DeviceErrorTest, EndsWithTheRuntimeErrorOfTheOperation) {
  const DeviceErrorCase& c = GetParam();
  TempDir node;
  // Read in more than one piece: request lines are 49 bytes.
  const std::vector<std::string> files =
      ManyFiles(static_cast<int>(2 * LogReader::kBufferSize / 49));
  node.Write(kLogPath, CallRequesting(files));
  const std::string settings = Settings("OLD.ANS", "C:\\BBS");
  node.Write("MAIL/TRWK.CFG", settings);
  node.Write("BBS/OLD.ANS", kOldPicture);
  ChildRun run = RunOnNode(node, c.keys);
  run.fault = c.fault;
  run.fault_skip = c.skip;
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
  EXPECT_EQ(outcome.out, c.report);

  std::map<std::string, std::string> mail = FilesIn(node.Path("MAIL"));
  EXPECT_EQ(NamesOf(mail), NamesOf(c.mail_after));
  for (const auto& [name, expected] : c.mail_after) {
    if (mail.count(name) == 0) continue;
    const std::string& actual = mail.at(name);
    if (name == "DBFreq.log" && expected == "header") {
      EXPECT_TRUE(IsFreqLogHeader(actual));
    } else if (name == "DBFreq.log" && expected == "records") {
      EXPECT_EQ(FreqLogRecords(actual), RecordsFor(files));
    } else if (name == "DBFreq.log" && expected == "some records") {
      // Those of the log's first piece, each whole.
      const std::string records = FreqLogRecords(actual);
      EXPECT_GT(records.size(), 0u);
      EXPECT_LT(records.size(), RecordsFor(files).size());
      EXPECT_EQ(records, RecordsFor(files).substr(0, records.size()));
      EXPECT_EQ(records.substr(records.size() - 2), "\r\n");
    } else if (expected == "new") {
      EXPECT_TRUE(IsWholeReport(actual)) << name;
    } else {
      EXPECT_EQ(actual, expected == "old" ? settings : expected) << name;
    }
  }
  std::map<std::string, std::string> bbs = FilesIn(node.Path("BBS"));
  EXPECT_EQ(NamesOf(bbs), NamesOf(c.bbs_after));
  for (const auto& [name, expected] : c.bbs_after) {
    if (bbs.count(name) == 0) continue;
    if (expected == "new") {
      EXPECT_TRUE(IsWholeReport(bbs.at(name))) << name;
    } else {
      EXPECT_EQ(bbs.at(name), expected) << name;
    }
  }
}

constexpr std::string_view kLog = "/DB/DBRIDGE.LOG";
constexpr std::string_view kAppendedRecords = "/MAIL/DBFreq.log";
constexpr std::string_view kNewFileInMail = "/MAIL/.trwk-";
constexpr std::string_view kNewFileInBbs = "/BBS/.trwk-";
const std::string kKeep(kKeepSettingsKeys);
const std::string kChange(kChangeSettingsKeys);

INSTANTIATE_TEST_SUITE_P(
    Runs, DeviceErrorTest,
    ::testing::Values(
        // Reading the log: the general failure, and device errors by
        // number. DBFreq.log was begun before.
        DeviceErrorCase{
            .name = "LogReadFails",
            .fault = Fault("read", EIO, kLog),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 162,
            .report = RuntimeError(162, "0003:0050"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "header"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        DeviceErrorCase{
            .name = "LogDriveNotReady",
            .fault = Fault("read", ENXIO, kLog),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 152,
            .report = RuntimeError(152, "0003:0050"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "header"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        DeviceErrorCase{
            .name = "LogDataError",
            .fault = Fault("read", EBADMSG, kLog),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 154,
            .report = RuntimeError(154, "0003:0050"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "header"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        DeviceErrorCase{
            .name = "LogUnknownMedia",
            .fault = Fault("read", EMEDIUMTYPE, kLog),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 157,
            .report = RuntimeError(157, "0003:0050"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "header"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // Halfway through the log: the records of what was read are kept.
        DeviceErrorCase{
            .name = "LogReadFailsHalfway",
            .fault = Fault("read", EIO, kLog),
            .skip = 1,
            .keys = kKeep,
            .exit_code = 162,
            .report = RuntimeError(162, "0003:0050"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "some records"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        DeviceErrorCase{
            .name = "LogCloseFails",
            .fault = Fault("close", EIO, kLog),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 162,
            .report = RuntimeError(162, "0003:0070"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // TRWK.CFG: reading it, and it gone after the test for it.
        DeviceErrorCase{.name = "SettingsReadFails",
                        .fault = Fault("read", EIO, "/MAIL/TRWK.CFG"),
                        .skip = 0,
                        .keys = kKeep,
                        .exit_code = 162,
                        .report = RuntimeError(162, "0001:0050"),
                        .mail_after = {{"TRWK.CFG", "old"}},
                        .bbs_after = {{"OLD.ANS", kOldPicture}}},
        DeviceErrorCase{.name = "SettingsGoneAfterTheTest",
                        .fault = "open:unlink:/MAIL/TRWK.CFG",
                        .skip = 0,
                        .keys = kKeep,
                        .exit_code = 2,
                        .report = RuntimeError(2, "0001:0030"),
                        .mail_after = {},
                        .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // Saving changed settings: the data never reaches the disk whole,
        // so the old settings stay.
        DeviceErrorCase{.name = "SettingsSaveCloseFails",
                        .fault = Fault("close", EIO, kNewFileInMail),
                        .skip = 0,
                        .keys = kChange,
                        .exit_code = 162,
                        .report = RuntimeError(162, "0001:0070"),
                        .mail_after = {{"TRWK.CFG", "old"}},
                        .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // The first record cannot be appended to DBFreq.log.
        DeviceErrorCase{
            .name = "RecordWriteFails",
            .fault = Fault("write", EIO, kAppendedRecords),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 162,
            .report = RuntimeError(162, "0002:0060"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "header"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // The records follow the header through the file that was begun:
        // DBFreq.log is never opened again by its name, so an open of that
        // name that would fail (or be taken away) meets nothing.
        DeviceErrorCase{
            .name = "RequestLogNeverOpenedAgain",
            .fault = Fault("open", EIO, kAppendedRecords),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 0,
            .report = "",
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", "new"}}},
        // The ANSI file: a write-protected disk (150), and data that the
        // disk does not take (at the close, 162). The old picture stays.
        DeviceErrorCase{
            .name = "ExportWriteProtected",
            .fault = Fault("write", EROFS, kNewFileInBbs),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 150,
            .report = RuntimeError(150, "0004:0060"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        DeviceErrorCase{
            .name = "ExportNotOnDisk",
            .fault = Fault("fdatasync", EIO, kNewFileInBbs),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 162,
            .report = RuntimeError(162, "0004:0070"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // DBFreq.log stays open through the scan; closing it fails at its
        // end, with every record written.
        DeviceErrorCase{
            .name = "RequestLogCloseFails",
            .fault = Fault("close", EIO, kAppendedRecords),
            .skip = 0,
            .keys = kKeep,
            .exit_code = 162,
            .report = RuntimeError(162, "0002:0070"),
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // A directory that cannot be read holds nothing for the walk: the
        // log in it is not found.
        DeviceErrorCase{.name = "LogDirectoryUnreadable",
                        .fault = Fault("getdents", EIO, "/DB"),
                        .skip = 0,
                        .keys = kKeep,
                        .exit_code = 1,
                        .report = "",
                        .mail_after = {{"TRWK.CFG", "old"}},
                        .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // Nor is TRWK.CFG found when its directory cannot be read: the
        // settings are asked for as on a first run, and saved over it (a
        // name that is there is written without a look at the others).
        // A new name there cannot be looked up among the others: DBFreq.log
        // is not made, "Can't find log!.".
        DeviceErrorCase{
            .name = "WorkingDirectoryUnreadable",
            .fault = Fault("getdents", EIO, "/MAIL"),
            .skip = 0,
            .keys = std::string(kFirstRunKeys),
            .exit_code = 1,
            .report = "",
            .mail_after = {{"TRWK.CFG", Settings("TRWK.ANS", "C:\\MAIL")}},
            .bbs_after = {{"OLD.ANS", kOldPicture}}},
        // A file system that moves a few bytes at a time: every file is
        // read and written whole all the same.
        DeviceErrorCase{
            .name = "LogReadInSmallPieces",
            .fault = "read:short:/DB/DBRIDGE.LOG",
            .skip = 0,
            .keys = kKeep,
            .exit_code = 0,
            .report = "",
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", "new"}}},
        DeviceErrorCase{
            .name = "SettingsReadInSmallPieces",
            .fault = "read:short:/MAIL/TRWK.CFG",
            .skip = 0,
            .keys = kKeep,
            .exit_code = 0,
            .report = "",
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", "new"}}},
        DeviceErrorCase{
            .name = "ReportWrittenInSmallPieces",
            .fault = "write:short:/BBS/.trwk-",
            .skip = 0,
            .keys = kKeep,
            .exit_code = 0,
            .report = "",
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", "new"}}},
        // With no fault, the same run goes through (the baseline of this
        // table).
        DeviceErrorCase{
            .name = "NoFault",
            .fault = "",
            .skip = 0,
            .keys = kKeep,
            .exit_code = 0,
            .report = "",
            .mail_after = {{"TRWK.CFG", "old"}, {"DBFreq.log", "records"}},
            .bbs_after = {{"OLD.ANS", "new"}}}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// A name the program writes that is taken by a directory or a named pipe
// (which must not make it wait for a writer).

enum class Kind { kDirectory, kPipe };

struct NotAFileCase {
  std::string name;
  std::string taken;  // in C:\MAIL
  Kind kind;
  bool settings_stored;
  int exit_code;
  std::string report;
};

void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class NotAFileTest : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFileTest, IsNotWrittenThrough) {
  const NotAFileCase& c = GetParam();
  TempDir node;
  node.Write(kLogPath, CallRequesting({"NODELIST.ZIP"}));
  node.MakeDir("MAIL");
  if (c.settings_stored) node.Write("MAIL/TRWK.CFG", Settings("TRWK.ANS", ""));
  const std::string taken = node.Path("MAIL/" + c.taken);
  if (c.kind == Kind::kDirectory) {
    node.MakeDir("MAIL/" + c.taken);
  } else {
    ASSERT_EQ(mkfifo(taken.c_str(), 0666), 0);
  }
  ChildRun run =
      RunOnNode(node, c.settings_stored ? kKeepSettingsKeys : kFirstRunKeys);
  run.timeout = std::chrono::seconds(20);
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
  EXPECT_EQ(outcome.out, c.report);
  struct stat st {};
  ASSERT_EQ(lstat(taken.c_str(), &st), 0);
  EXPECT_EQ(
      c.kind == Kind::kDirectory ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode),
      true)
      << "still what it was";
  // Nothing else is left behind.
  const auto after = FilesIn(node.Path("MAIL"));
  for (const auto& [name, contents] : after) {
    EXPECT_NE(name.substr(0, 6), ".trwk-") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NotAFileTest,
    ::testing::Values(
        // TRWK.CFG: not found, so asked for, and then not to be created.
        NotAFileCase{.name = "SettingsDirectory",
                     .taken = "TRWK.CFG",
                     .kind = Kind::kDirectory,
                     .settings_stored = false,
                     .exit_code = 5,
                     .report = RuntimeError(5, "0001:0010")},
        NotAFileCase{.name = "SettingsPipe",
                     .taken = "TRWK.CFG",
                     .kind = Kind::kPipe,
                     .settings_stored = false,
                     .exit_code = 5,
                     .report = RuntimeError(5, "0001:0010")},
        // DBFreq.log: "Can't find log!."
        NotAFileCase{.name = "RequestLogDirectory",
                     .taken = "DBFreq.log",
                     .kind = Kind::kDirectory,
                     .settings_stored = true,
                     .exit_code = 1,
                     .report = ""},
        NotAFileCase{.name = "RequestLogPipe",
                     .taken = "DBFreq.log",
                     .kind = Kind::kPipe,
                     .settings_stored = true,
                     .exit_code = 1,
                     .report = ""},
        // The ANSI file.
        NotAFileCase{.name = "ReportDirectory",
                     .taken = "TRWK.ANS",
                     .kind = Kind::kDirectory,
                     .settings_stored = true,
                     .exit_code = 5,
                     .report = RuntimeError(5, "0004:0010")},
        NotAFileCase{.name = "ReportPipe",
                     .taken = "TRWK.ANS",
                     .kind = Kind::kPipe,
                     .settings_stored = true,
                     .exit_code = 5,
                     .report = RuntimeError(5, "0004:0010")}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// An ANSI file that cannot be created where the settings put it.

struct ExportTargetCase {
  std::string name;
  std::string ansi_file;
  std::string ansi_path;
  int error;
};
void PrintTo(const ExportTargetCase& c, std::ostream* os) { *os << c.name; }

class ExportTargetTest : public ::testing::TestWithParam<ExportTargetCase> {};

TEST_P(ExportTargetTest, EndsWithTheCreateError) {
  const ExportTargetCase& c = GetParam();
  TempDir node;
  node.Write(kLogPath, CallRequesting({"NODELIST.ZIP"}));
  node.Write("MAIL/TRWK.CFG", Settings(c.ansi_file, c.ansi_path));
  const ChildOutcome outcome = RunChild(RunOnNode(node, kKeepSettingsKeys));
  EXPECT_EQ(outcome.status.Describe(), Ended(c.error)) << Describe(outcome);
  EXPECT_EQ(outcome.out, RuntimeError(c.error, "0004:0010"));
  // The scan was over: DBFreq.log is complete.
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")),
            RecordFor("NODELIST.ZIP"));
  EXPECT_EQ(NamesOf(FilesIn(node.Path("MAIL"))),
            (std::vector<std::string>{"DBFreq.log", "TRWK.CFG"}));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExportTargetTest,
    ::testing::Values(
        // No such directory; no such drive: path not found (3).
        ExportTargetCase{"MissingDirectory", "TRWK.ANS", "C:\\NOWHERE", 3},
        ExportTargetCase{"MissingDrive", "TRWK.ANS", "Q:\\", 3},
        // The name is that of a directory: access denied (5).
        ExportTargetCase{"NameOfADirectory", "DB", "C:", 5}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// Every failure leaves one plain line on standard error, saying what
// happened to which file in its DOS and host forms; the report on standard
// output stays as it is.

TEST(ProgramFaultTest, FailuresSayWhatHappenedOnStandardError) {
  const struct Case {
    std::string_view what;
    std::string fault;
    int exit_code;
    std::string report;
    std::string line;  // NODE: the node's host directory
  } cases[] = {
      {"the bulletin cannot be made", Fault("open", EACCES, kNewFileInBbs), 5,
       RuntimeError(5, "0004:0010"),
       "tarnowick: can't write C:\\BBS\\OLD.ANS (NODE/BBS/OLD.ANS): access "
       "denied\n"},
      {"the log cannot be read", Fault("read", EIO, kLog), 162,
       RuntimeError(162, "0003:0050"),
       "tarnowick: can't read C:\\DB\\DBRIDGE.LOG (NODE/DB/DBRIDGE.LOG): "
       "general failure\n"},
      {"a request record finds no room",
       Fault("write", ENOSPC, kAppendedRecords), 101,
       RuntimeError(101, "0002:0060"),
       "tarnowick: can't write C:\\MAIL\\DBFreq.log (NODE/MAIL/DBFreq.log): "
       "disk full\n"},
      {"the log cannot be opened (an abort)", Fault("open", EACCES, kLog), 1,
       "",
       "tarnowick: can't read C:\\DB\\DBRIDGE.LOG (NODE/DB/DBRIDGE.LOG): "
       "access denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    node.Write(kLogPath, CallRequesting({"NODELIST.ZIP"}));
    node.Write("MAIL/TRWK.CFG", Settings("OLD.ANS", "C:\\BBS"));
    node.MakeDir("BBS");
    ChildRun run = RunOnNode(node, kKeepSettingsKeys);
    run.fault = c.fault;
    const ChildOutcome outcome = RunChild(run);
    EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code))
        << Describe(outcome);
    EXPECT_EQ(outcome.out, c.report);
    std::string line = c.line;
    line.replace(line.find("NODE"), 4, node.path());
    EXPECT_EQ(outcome.err, line);
  }
}

// ---------------------------------------------------------------------
// Standard output, where the run-time error report goes, takes nothing: a
// pipe no one reads any more, a full device. The report is lost; the exit
// code still tells how the run ended.

struct LostOutputCase {
  std::string name;
  Output output;
  std::string keys;
  int exit_code;
};

void PrintTo(const LostOutputCase& c, std::ostream* os) { *os << c.name; }

class LostOutputTest : public ::testing::TestWithParam<LostOutputCase> {};

TEST_P(LostOutputTest, ExitCodeStillTells) {
  const LostOutputCase& c = GetParam();
  TempDir node;
  node.Write(kLogPath, CallRequesting({"NODELIST.ZIP"}));
  // The report goes to a directory that does not exist: error 3.
  node.Write("MAIL/TRWK.CFG", Settings("TRWK.ANS", "C:\\NOWHERE"));
  ChildRun run = RunOnNode(node, c.keys);
  run.output = c.output;
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LostOutputTest,
    ::testing::Values(
        LostOutputCase{"ReportIntoAClosedPipe", Output::kClosedPipe,
                       std::string(kKeepSettingsKeys), 3},
        LostOutputCase{"ReportOntoAFullDevice", Output::kFullDevice,
                       std::string(kKeepSettingsKeys), 3},
        // The keys run out at the drive question: "^C", exit code 255.
        LostOutputCase{"BreakIntoAClosedPipe", Output::kClosedPipe, "n\r",
                       255}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace trwk::e2e
