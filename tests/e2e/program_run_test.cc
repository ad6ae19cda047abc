// Whole runs as a node operator makes them at a real terminal: the first
// run through the setup dialog to the report, a later run that changes the
// configuration, the three aborts and a run-time error. The result files
// are compared byte for byte with tests/e2e/golden/.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// Waits for `prompt` and answers it as a person does: the answer, Enter.
std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

void ExpectNormalEnd(PtySession& session) {
  ASSERT_TRUE(session.WaitForTextAt(34, 24, "Program End."))
      << session.Describe();
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(0)) << status->Describe();
  EXPECT_EQ(session.screen().At(34, 24).DosAttr(), 0x1E);
  EXPECT_TRUE(TerminalLeftClean(session));
}

// Node C: with the sample week's log in C:\DB and the bulletin directory
// C:\BBS; the program runs in C:\MAIL.
SessionOptions SampleNode(const TempDir& node, std::string_view log_name) {
  SessionOptions options = ProgramOnNode(node);
  FixClock(&options, /*fast=*/true);
  PlantLog(node, "DB/" + std::string(log_name));
  node.MakeDir("BBS");
  return options;
}

TEST(ProgramRunTest, FirstRunThroughTheSetupDialogToTheReport) {
  TempDir node;
  PtySession session(SampleNode(node, "DBRIDGE.LOG"));

  ASSERT_TRUE(session.WaitForText("Now running TRWK Configuration program!"))
      << session.Describe();
  ASSERT_NO_FATAL_FAILURE(
      AnswerSetup(session, {"", "219", "C:\\BBS", "BULLETIN.ANS"}));
  session.Type("y\r");
  Answer(session, "Drive to search in for Dbridge log", "c");
  ASSERT_NO_FATAL_FAILURE(ExpectNormalEnd(session));

  // The report as the screen shows it: 8 connections, 3 of them at 14400
  // (37.5 percent, shown as 38) in a light red bar of 24 solid blocks.
  const VtScreen& screen = session.screen();
  EXPECT_EQ(screen.Text(56, 7, 20), "Total Connections: 8");
  EXPECT_EQ(screen.Text(56, 13, 4), " 38%");
  EXPECT_EQ(screen.Text(53, 10, 10), "14400 baud");
  EXPECT_EQ(screen.Text(11, 20, 25), Repeat("\u2588", 24) + " ");
  EXPECT_EQ(screen.At(11, 20).DosAttr(), 0x1C);

  EXPECT_TRUE(MatchesGolden("TRWK.CFG", node.Read("MAIL/TRWK.CFG")));
  EXPECT_TRUE(MatchesGolden("DBFreq.log",
                            WithRunTimeFixed(node.Read("MAIL/DBFreq.log"))));
  EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
}

// The next morning the operator renames the log to DB.LOG and goes back to
// the default bar character and file name.
TEST(ProgramRunTest, LaterRunChangesTheConfiguration) {
  TempDir node;
  SessionOptions options = SampleNode(node, "DB.LOG");
  node.Write("MAIL/TRWK.CFG", ReadGolden("TRWK.CFG"));  // the first run's
  PtySession session(options);

  Answer(session, "Would you like to change your configuration? (y/N): ", "y");
  ASSERT_TRUE(session.WaitForTextAt(25, 24, "Hit <Return> to continue ... "))
      << session.Describe();
  const VtScreen& screen = session.screen();
  EXPECT_EQ(screen.RowText(5).substr(0, 41),
            "Your current Configuration is as follows:");
  struct Shown {
    int row;
    std::string_view label;
    std::string_view value;
  };
  for (const Shown& shown : {
           Shown{8, "D'Bridge Log name.......... ==> ", "Dbridge"},
           Shown{9, "Modem speed graph character ==> ", "219"},
           Shown{10, "ANSI output path............==> ", "C:\\BBS"},
           Shown{11, "ANSI filename...............==> ", "BULLETIN.ANS"},
       }) {
    SCOPED_TRACE(shown.row);
    EXPECT_EQ(screen.Text(1, shown.row, 32), shown.label);
    EXPECT_EQ(screen.At(1, shown.row).DosAttr(), 0x1F);
    const int width = static_cast<int>(shown.value.size());
    EXPECT_EQ(screen.Text(33, shown.row, width + 1),
              std::string(shown.value) + " ");
    EXPECT_EQ(screen.At(33, shown.row).DosAttr(), 0x13);
    EXPECT_EQ(screen.At(33 + width - 1, shown.row).DosAttr(), 0x13);
  }

  session.Type("\r");
  Answer(session, "What is your name for the D'Bridge log", "DB");
  Answer(session, "What graphic character would you like", "");
  Answer(session, "Path for .ANS output file", "");  // keeps C:\BBS
  Answer(session, "Filename and .EXT for output file", "");
  ASSERT_TRUE(
      session.WaitForTextAt(22, 24, "Are all changes correct? (Y/N)?: "))
      << session.Describe();
  session.Type("y\r");
  Answer(session, "Drive to search in for Dbridge log", "c");
  ASSERT_NO_FATAL_FAILURE(ExpectNormalEnd(session));

  // The record loaded from the file, changed and saved: the shorter names
  // leave the ends of the longer ones behind them.
  std::string record =
      ConfigRecordBytes("DBridge", 178, "TRWK.ANS.ANS", "C:\\BBS");
  record[0] = 2;   // "DB", then "ridge" and a zero
  record[11] = 8;  // "TRWK.ANS", then ".ANS" of BULLETIN.ANS
  EXPECT_EQ(Printable(node.Read("MAIL/TRWK.CFG")), Printable(record));

  // The run went on with the record read back: it found C:\DB\DB.LOG and
  // drew the bars in character 178 into C:\BBS\TRWK.ANS, which is the first
  // run's bulletin but for the bar character.
  EXPECT_EQ(screen.Text(11, 20, 1), "\u2593");
  EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS"));
  std::string bulletin = ReadGolden("BULLETIN.ANS");
  ASSERT_EQ(std::count(bulletin.begin(), bulletin.end(), '\xDB'), 66);
  std::replace(bulletin.begin(), bulletin.end(), '\xDB', '\xB2');
  EXPECT_EQ(node.Read("BBS/TRWK.ANS"), bulletin);
  EXPECT_TRUE(MatchesGolden("DBFreq.log",
                            WithRunTimeFixed(node.Read("MAIL/DBFreq.log"))));
}

// The three ways a run gives up: the message in a box over the screen of
// the step that failed, and the exit code.
TEST(ProgramRunTest, AbortsShowTheirBoxAndExitCode) {
  const std::string no_connects =
      "07/05 01:10:00  Incoming call, ring detected\r\n"
      "07/05 01:10:00  Modem reports: NO CARRIER\r\n"
      "07/05 01:10:07  EMSI: Example Board, Anytown\r\n"
      "07/05 01:10:07  1:234/5, D'Bridge 1.53\r\n"
      "07/05 01:10:20  File(s) requested: NODELIST.ZIP\r\n";
  const struct Case {
    std::string_view what;
    std::string_view log;  // C:\DB\DBRIDGE.LOG; none when empty
    std::string_view drive;
    std::string_view message;
    int column;
    int exit_code;
    bool scanned;                 // DBFreq.log made anew
    std::string_view error_line;  // on standard error, the same terminal
  } cases[] = {
      {.what = "empty drive answer",
       .log = "",
       .drive = "",
       .message = "Invalid Drive!  Program Aborting.",
       .column = 24,
       .exit_code = 2,
       .scanned = false,
       .error_line = "tarnowick: invalid drive: no drive letter was given\r\n"},
      {.what = "no log on the drive",
       .log = "",
       .drive = "c",
       .message = "Can't find log!.  Program Aborting.",
       .column = 23,
       .exit_code = 1,
       .scanned = false,
       .error_line = "tarnowick: can't find Dbridge.log on drive C:\\ ("},
      {.what = "no connects",
       .log = no_connects,
       .drive = "c",
       .message = "No connects found!  Program Aborting.",
       .column = 22,
       .exit_code = 4,
       .scanned = true,
       .error_line = "tarnowick: no connects found in the log C:\\DB\\"},
  };
  const std::string earlier_freq_log = "yesterday's requests\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    FixClock(&options, /*fast=*/true);
    node.Write("MAIL/TRWK.CFG",
               ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
    node.Write("MAIL/DBFreq.log", earlier_freq_log);
    if (!c.log.empty()) node.Write("DB/DBRIDGE.LOG", c.log);
    PtySession session(options);
    Answer(session, "Would you like to change your configuration?", "n");
    Answer(session, "Drive to search in for Dbridge log", c.drive);

    // The box as it is shown for its three seconds (after them, standard
    // error's line goes where the cursor is).
    ASSERT_TRUE(session.WaitForText(c.message)) << session.Describe();
    const VtScreen& screen = session.screen();
    EXPECT_EQ(screen.Text(5, 8, 3), "\u2552\u2550\u2550");
    EXPECT_EQ(screen.Text(74, 8, 2), "\u2550\u2555");
    EXPECT_EQ(screen.Text(5, 10, 2), "\u2558\u2550");
    EXPECT_EQ(screen.Text(74, 10, 2), "\u2550\u255B");
    EXPECT_EQ(screen.Text(5, 9, 1), "\u2502");
    EXPECT_EQ(screen.Text(75, 9, 1), "\u2502");
    EXPECT_EQ(screen.At(5, 8).DosAttr(), 0x07);
    EXPECT_EQ(screen.At(75, 10).DosAttr(), 0x07);
    const int length = static_cast<int>(c.message.size());
    EXPECT_EQ(screen.Text(c.column, 9, length), c.message) << screen.Dump();
    EXPECT_EQ(screen.At(c.column, 9).DosAttr(), 0xF4);
    EXPECT_EQ(screen.At(c.column + length - 1, 9).DosAttr(), 0xF4);
    // Around the message the screen beneath shows through.
    EXPECT_EQ(screen.At(c.column - 1, 9).DosAttr(), 0x1F);
    EXPECT_EQ(screen.At(c.column + length, 9).DosAttr(), 0x1F);

    EXPECT_FALSE(node.Exists("MAIL/TRWK.ANS"));
    const std::string freq_log = node.Read("MAIL/DBFreq.log");
    if (c.scanned) {
      EXPECT_EQ(screen.Text(1, 7, 19), "Processing Line: 5 ");
      // The header, then the request of the call without a connect.
      EXPECT_EQ(freq_log.substr(freq_log.rfind("\r\n", freq_log.size() - 3)),
                "\r\n07/05 01:10:07  Example Board         1:234/5        "
                "   NODELIST.ZIP      \r\n");
    } else {
      EXPECT_EQ(freq_log, earlier_freq_log);
    }

    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << session.Describe();
    EXPECT_EQ(*status, ExitStatus::Code(c.exit_code)) << status->Describe();
    EXPECT_TRUE(TerminalLeftClean(session));
    EXPECT_NE(session.output().find(c.error_line), std::string::npos)
        << session.Describe();
  }
}

// Anything else that goes wrong with a file ends the run with the run-time
// error report. Here TRWK.CFG is read-only, which it must not be: it is
// opened for reading and writing. (Run as an unprivileged user, for whom
// the file's mode counts.)
TEST(ProgramRunTest, ReadOnlyConfigurationEndsWithRuntimeError) {
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  FixClock(&options, /*fast=*/true);
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
  ASSERT_EQ(chmod(node.Path("MAIL/TRWK.CFG").c_str(), 0444), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(node.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(node.Path("MAIL").c_str(), 0755), 0);
    // setpriv starts the program as nobody. The fake clock goes to the
    // program alone, through env: libfaketime in setpriv would keep it in
    // memory that only root may open.
    options.args = {"--reuid=65534", "--regid=65534", "--clear-groups",
                    "/usr/bin/env"};
    for (const std::string& setting : TakeFakeClock(&options)) {
      options.args.push_back(setting);
    }
    options.args.push_back(options.program);
    options.program = "/usr/bin/setpriv";
  }
  PtySession session(options);
  Answer(session, "Would you like to change your configuration? (y/N): ", "n");

  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(5)) << status->Describe();
  // The report at the start of the blank row 25, in the terminal's own
  // colours; its line end scrolls the terminal up one row. Then, once the
  // terminal is handed back, the plain line on standard error, over as many
  // rows as it takes; each row it needs scrolls the terminal up once more.
  const VtScreen& screen = session.screen();
  // The line says how to let the user write the record.
  const passwd* user = getpwuid(geteuid() == 0 ? 65534 : geteuid());
  ASSERT_NE(user, nullptr);
  const std::string name = user->pw_name;
  const std::string host = node.Path("MAIL/TRWK.CFG");
  const std::string line =
      "tarnowick: can't open C:\\MAIL\\TRWK.CFG (" + host +
      "): access denied: the record must be writable by the user who runs "
      "the program (" +
      name + "): as root, chown " + name + " " + host +
      "; or, as its owner, chmod u+w " + host;
  const int rows = static_cast<int>(line.size() + 79) / 80;
  EXPECT_EQ(screen.RowText(24 - rows).substr(0, 33),
            "Runtime error 005 at 0001:0030.  ")
      << session.Describe();
  EXPECT_EQ(screen.At(1, 24 - rows).DosAttr(), 0x07);
  std::string shown;
  for (int row = 25 - rows; row <= 24; ++row) shown += screen.RowText(row);
  EXPECT_EQ(shown.substr(0, line.size()), line) << session.Describe();
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_TRUE(TerminalLeftClean(session));
  EXPECT_EQ(node.Read("MAIL/TRWK.CFG"),
            ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
}

// Standard output redirected at a terminal (`tarnowick > out.txt`): the
// screen and the keys are the controlling terminal's, as with a pager, and
// the file gets only the trailer.
TEST(ProgramRunTest, OutputRedirectedDrawsOnTheControllingTerminal) {
  const struct Case {
    std::string_view what;
    bool break_at_question;  // Ctrl-C instead of the answer
    int exit_code;
    std::string_view out;
  } cases[] = {
      {"whole run", false, 0, ""},
      {"Ctrl-C", true, 255, "^C\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    SessionOptions options = SampleNode(node, "DBRIDGE.LOG");
    node.Write("MAIL/TRWK.CFG", ReadGolden("TRWK.CFG"));
    // sh redirects and hands over to the program; the fake clock goes to
    // the program alone, through env.
    std::vector<std::string> command = TakeFakeClock(&options);
    command.push_back(options.program);
    options.program = "/bin/sh";
    options.args = {
        "-c", "exec /usr/bin/env \"$@\" >\"" + node.Path("out.txt") + "\"",
        "sh"};
    options.args.insert(options.args.end(), command.begin(), command.end());
    options.env.clear();
    PtySession session(options);
    if (c.break_at_question) {
      ASSERT_TRUE(session.WaitForText("Would you like to change"))
          << session.Describe();
      session.Type("\x03");
      const auto status = session.WaitForExit();
      ASSERT_TRUE(status.has_value()) << session.Describe();
      EXPECT_EQ(*status, ExitStatus::Code(c.exit_code));
      EXPECT_TRUE(TerminalLeftClean(session));
    } else {
      Answer(session, "Would you like to change your configuration?", "n");
      Answer(session, "Drive to search in for Dbridge log", "c");
      ASSERT_NO_FATAL_FAILURE(ExpectNormalEnd(session));
      EXPECT_EQ(session.screen().Text(56, 7, 20), "Total Connections: 8");
      EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
    }
    EXPECT_EQ(Printable(node.Read("out.txt")), Printable(c.out));
  }
}

// A TRWK.CFG too short to be the record ends the run with error 100 as
// always; the line on standard error says how to start over.
TEST(ProgramRunTest, ShortConfigurationSaysHowToStartOver) {
  for (const std::string_view bytes :
       {std::string_view(""), std::string_view("0123456789"),
        std::string_view("\x1b[2J\x07", 5)}) {
    SCOPED_TRACE(Printable(bytes));
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    FixClock(&options, /*fast=*/true);
    PlantLog(node, "DB/DBRIDGE.LOG");
    node.Write("MAIL/TRWK.CFG", bytes);
    options.args = {"--keep-config", "--drive=C"};
    const UnattendedResult result = RunUnattended(options, "");
    EXPECT_EQ(result.status, ExitStatus::Code(100))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(result.out, "Runtime error 100 at 0001:0050.\r\n");
    EXPECT_EQ(result.err, "tarnowick: can't read C:\\MAIL\\TRWK.CFG (" +
                              node.Path("MAIL/TRWK.CFG") +
                              "): file shorter than a record: remove it to "
                              "answer the first-run questions again\n");
    EXPECT_EQ(node.Read("MAIL/TRWK.CFG"), bytes);
  }
}

// Whatever TRWK.CFG holds, the line on standard error holds no byte that a
// terminal acts on: control bytes and DEL are written as \xNN; the other
// bytes of a DOS name are code page 437, written as their Unicode
// characters (C2 9B, UTF-8's CSI, is ┬¢ there). A TRWK.CFG that no run wrote
// (control bytes in its texts, a length beyond its field) is named as such,
// with the way to start over.
TEST(ProgramRunTest, StandardErrorLineEscapesControlBytes) {
  constexpr std::string_view kNotARecord =
      "): TRWK.CFG is not a record: remove it to answer the first-run "
      "questions again\n";
  {
    SCOPED_TRACE("a log name of control bytes");
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    FixClock(&options, /*fast=*/true);
    node.Write("MAIL/TRWK.CFG", ConfigRecordBytes("\x1b[2\x7f\xc2\x9b\xc3\xa9",
                                                  178, "TRWK.ANS", "C:\\MAIL"));
    options.args = {"--keep-config", "--drive=C"};
    const UnattendedResult result = RunUnattended(options, "");
    EXPECT_EQ(result.status, ExitStatus::Code(1)) << result.status.Describe();
    EXPECT_EQ(result.err,
              "tarnowick: can't find \\x1B[2\\x7F┬¢├⌐.log on "
              "drive C:\\ (" +
                  node.path() + std::string(kNotARecord))
        << Printable(result.err);
  }
  // Records of bytes from a fixed generator: whichever way each run ends,
  // its line is one line of bytes a terminal shows.
  uint32_t state = 2463534242u;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    std::string record(45, '\0');
    for (char& byte : record) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      byte = static_cast<char>(state & 0xFF);
    }
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    FixClock(&options, /*fast=*/true);
    node.Write("MAIL/TRWK.CFG", record);
    options.args = {"--keep-config", "--drive=C"};
    const UnattendedResult result = RunUnattended(options, "");
    ASSERT_TRUE(result.err.starts_with("tarnowick: ")) << Printable(result.err);
    // (None of these records has its three lengths within their fields.)
    ASSERT_TRUE(result.err.ends_with(kNotARecord.substr(1)))
        << Printable(result.err);
    for (std::size_t i = 0; i + 1 < result.err.size(); ++i) {
      const auto byte = static_cast<unsigned char>(result.err[i]);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F)
          << i << ": " << Printable(result.err);
      if (byte == 0xC2 && i + 2 < result.err.size()) {
        const auto next = static_cast<unsigned char>(result.err[i + 1]);
        EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << Printable(result.err);
      }
    }
  }
}

}  // namespace
}  // namespace trwk::e2e
