// Whole runs in-process: scripted keys, a fixed clock, pauses that take no
// time, real files in a temporary tree.

#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/verbose_report.h"
#include "dosfs/host_files.h"
#include "loganalysis/speed_counters.h"
#include "support/config_record_bytes.h"
#include "support/freq_log_model.h"
#include "support/report_schema.h"
#include "support/screen_cells.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using testing::CellText;
using testing::FixedClock;
using testing::RowText;
using testing::ScriptedTerminal;
using testing::TempTree;

constexpr char kLog[] =
    "07/05 23:14:58  Incoming call\r\n"
    "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
    "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
    "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n"
    "07/05 23:15:20  File(s) requested: NODELIST.ZIP\r\n"
    "07/05 23:16:40  Inbound call complete\r\n"
    "07/05 23:19:58  Modem reports: CONNECT 2400\r\n"
    "07/05 23:20:14  2:345/6 - BinkleyTerm 2.60\r\n"
    "07/05 23:22:40  Inbound call complete\r\n";

using testing::ConfigBytes;

// Also keeps every screen shown at once.
class RecordingTerminal : public ScriptedTerminal {
 public:
  void ShowNow(const TextScreen& screen) override { shown_.push_back(screen); }
  const std::vector<TextScreen>& shown() const { return shown_; }

 private:
  std::vector<TextScreen> shown_;
};

// A picture that tells what it was drawn from.
class LabelPainter : public AnsiPainter {
 public:
  bool PaintPng(std::string_view ansi, std::string* png) override {
    if (fail) return false;
    *png = "picture of " + std::string(ansi);
    return true;
  }
  std::string FailureReason() const override { return reason; }
  bool fail = false;
  std::string reason;  // why it fails, when it says
};

// The counts on the totals screen's row 12, each read from its column up
// to the blank after it.
SpeedCounters CountsShown(const TextScreen& screen) {
  constexpr int kCountColumns[kSpeedCount] = {8, 18, 31, 44, 57, 72};
  SpeedCounters counts{};
  for (int i = 0; i < kSpeedCount; ++i) {
    const std::string cells = CellText(screen, kCountColumns[i], 12, 9);
    counts[i] = std::stoll(cells.substr(0, cells.find(' ')));
  }
  return counts;
}

class RunTest : public ::testing::Test {
 protected:
  RunTest() : clock_(testing::SampleMoment()) { Reset(); }

  // A fresh tree, terminal and choices for the next run.
  void Reset() {
    tree_ = std::make_unique<TempTree>();
    tree().MakeDir("node/MAIL");
    tree().MakeDir("work");
    terminal_ = RecordingTerminal();
    choices_ = RunChoices();
    errors_.str("");
  }
  TempTree& tree() { return *tree_; }

  // Runs the program with C: the node and D: the working directory.
  int Run(const RunOptions& options = {}, RunFacts* facts = nullptr) {
    DriveRoots roots;
    roots['C' - 'A'] = tree().Path("node").string();
    roots['D' - 'A'] = tree().Path("work").string();
    files_ = CreateFileSystem(roots, tree().Path("work").string());
    Host host{terminal_, *files_, clock_, break_flag_, &errors_, &painter_};
    return RunProgram(host, screen_, options, &choices_, facts);
  }

  // The screen as it stood at the n-th pause.
  const TextScreen& AtPause(std::size_t n) const {
    return terminal_.screens_at_pauses().at(n);
  }

  std::unique_ptr<TempTree> tree_;
  LabelPainter painter_;
  RecordingTerminal terminal_;
  FixedClock clock_;
  BreakFlag break_flag_;
  std::unique_ptr<FileSystem> files_;
  TextScreen screen_;
  RunChoices choices_;
  std::ostringstream errors_;  // standard error
};

TEST_F(RunTest, TitleScreenShowsForThreeSeconds) {
  Run();  // the script is empty: the run ends at the first key read
  ASSERT_FALSE(terminal_.pauses().empty());
  EXPECT_EQ(terminal_.pauses()[0], 3000);
  const TextScreen& title = AtPause(0);
  EXPECT_EQ(title.At(1, 1), (ScreenCell{213, 0x06}));
  EXPECT_EQ(title.At(80, 3), (ScreenCell{190, 0x06}));
  EXPECT_EQ(title.At(2, 2), (ScreenCell{' ', 0x1F}));  // box inside stays blue
  EXPECT_EQ(CellText(title, 26, 2, 28), "----- Tarnowick v2.01b -----");
  EXPECT_EQ(title.At(26, 2).attr, 0x13);
  EXPECT_EQ(title.At(40, 4).attr, 0x1E);
  EXPECT_EQ(title.At(1, 25), (ScreenCell{' ', 0x1F}));
}

TEST_F(RunTest, EndOfInputEndsTheRunLikeCtrlBreak) {
  EXPECT_EQ(Run(), 255);
  EXPECT_EQ(terminal_.trailer(), "^C\r\n");
  EXPECT_TRUE(terminal_.finished());
}

TEST_F(RunTest, FirstRunShowsTheNoticeBoxThenTheSetupAndGoesOnToTheReport) {
  tree().Write("node/DB/DBRIDGE.LOG", kLog);
  terminal_.Type("\r\r\r\ry\r");  // defaults, confirmed
  terminal_.Type("c\r");          // drive C:
  ASSERT_EQ(Run(), 0) << terminal_.trailer();

  // The notice box of the first run, shown for four seconds.
  ASSERT_GE(terminal_.pauses().size(), 2u);
  EXPECT_EQ(terminal_.pauses()[1], 4000);
  const TextScreen& notice = AtPause(1);
  EXPECT_EQ(CellText(notice, 21, 7, 39),
            "Now running TRWK Configuration program!");
  EXPECT_EQ(notice.At(21, 7).attr, 116);
  EXPECT_EQ(notice.At(20, 7), (ScreenCell{186, 244}));
  EXPECT_EQ(CellText(notice, 1, 5, 16), "You have not set");

  // The defaults were stored, the path being the starting directory D:\.
  const std::string cfg = tree().Read("work/TRWK.CFG");
  ASSERT_EQ(cfg.size(), 45u);
  EXPECT_EQ(cfg.substr(24, 4), std::string("\x03"
                                           "D:\\",
                                           4));

  // D:\ + "\" + TRWK.ANS: two separators in a row name the same file.
  const std::string ansi = tree().Read("work/TRWK.ANS");
  ASSERT_FALSE(ansi.empty());
  EXPECT_EQ(ansi.find("Program End."), std::string::npos);
  EXPECT_EQ(ansi.rfind("\x1b[0;37;40m"), ansi.size() - 10);

  EXPECT_EQ(CellText(screen_, 34, 24, 12), "Program End.");
  EXPECT_EQ(screen_.At(34, 24).attr, 0x1E);
  EXPECT_EQ(CountsShown(screen_), (SpeedCounters{0, 0, 1, 0, 1, 0}));
  EXPECT_NE(tree().Read("work/DBFreq.log").find("NODELIST.ZIP"),
            std::string::npos);
}

TEST_F(RunTest, ChangeQuestionAnswers) {
  struct Case {
    const char* answer;
    bool changes;
  } cases[] = {{"y", true},  {"Y", true},  {"yes", true},
               {"Yo", true}, {"n", false}, {"N", false},
               {"x", false}, {"", false},  {" y", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Reset();
    tree().Write("work/TRWK.CFG", ConfigBytes("D:\\OUT"));
    terminal_.Type(std::string(c.answer) + "\r");
    // The change dialog: Enter to go on, then "MAILER" as log name and
    // defaults elsewhere, confirmed. Without it these keys reach the drive
    // prompt, whose field takes only the "\x1b" (Esc: empty answer).
    if (c.changes) terminal_.Type("\rMAILER\r\r\r\ry\r");
    terminal_.Type("\x1b");
    EXPECT_EQ(Run(), 2);
    ASSERT_TRUE(choices_.config.has_value());
    EXPECT_EQ(choices_.config->LogName(), c.changes ? "MAILER" : "Dbridge");
    EXPECT_EQ(choices_.config->AnsiPath(), "D:\\OUT");
  }
}

// The three aborts: each box is drawn over the screen of the step that
// failed and the run ends with its own code.
TEST_F(RunTest, Aborts) {
  struct Case {
    const char* name;
    const char* log;   // nullptr: no log on the drive
    const char* keys;  // after the change question
    int exit_code;
    const char* message;
    int message_column;
    const char* error_line;  // on standard error; NODE: the node's host path
  } cases[] = {
      {.name = "empty drive",
       .log = kLog,
       .keys = "\r",
       .exit_code = 2,
       .message = "Invalid Drive!  Program Aborting.",
       .message_column = 24,
       .error_line = "tarnowick: invalid drive: no drive letter was given\n"},
      {.name = "no log",
       .log = nullptr,
       .keys = "c\r",
       .exit_code = 1,
       .message = "Can't find log!.  Program Aborting.",
       .message_column = 23,
       .error_line =
           "tarnowick: can't find Dbridge.log on drive C:\\ (NODE)\n"},
      {.name = "no connects",
       .log = "07/05 23:14:58  Incoming call\r\n",
       .keys = "c\r",
       .exit_code = 4,
       .message = "No connects found!  Program Aborting.",
       .message_column = 22,
       .error_line =
           "tarnowick: no connects found in the log C:\\DB\\DBRIDGE.LOG "
           "(NODE/DB/DBRIDGE.LOG)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    if (c.log != nullptr) tree().Write("node/DB/DBRIDGE.LOG", c.log);
    tree().Write("work/TRWK.CFG", ConfigBytes(""));
    terminal_.Type("n\r");
    terminal_.Type(c.keys);
    EXPECT_EQ(Run(), c.exit_code);
    EXPECT_EQ(terminal_.trailer(), "");
    EXPECT_EQ(terminal_.pauses().back(), 3000);
    EXPECT_EQ(screen_.At(5, 8), (ScreenCell{213, 0x07}));
    EXPECT_EQ(screen_.At(75, 10), (ScreenCell{190, 0x07}));
    EXPECT_EQ(screen_.At(5, 9), (ScreenCell{179, 0x07}));
    const std::string message = c.message;
    EXPECT_EQ(CellText(screen_, c.message_column, 9,
                       static_cast<int>(message.size())),
              message);
    EXPECT_EQ(screen_.At(c.message_column, 9).attr, 244);
    // Inside the box, beside the message, the screen beneath shows through.
    EXPECT_EQ(screen_.At(6, 9).attr, 0x1F);
    std::string line = c.error_line;
    if (const std::size_t at = line.find("NODE"); at != std::string::npos) {
      line.replace(at, 4, tree().Path("node").string());
    }
    EXPECT_EQ(errors_.str(), line);
  }
}

TEST_F(RunTest, AnsiTargetJoinsPathAndFile) {
  struct Case {
    const char* path;
    const char* file_in_tree;
  } cases[] = {
      {"D:\\OUT", "work/OUT/TRWK.ANS"},
      {"D:\\", "work/TRWK.ANS"},
      {"", "work/TRWK.ANS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Reset();
    tree().MakeDir("work/OUT");
    tree().Write("node/DB/DBRIDGE.LOG", kLog);
    tree().Write("work/TRWK.CFG", ConfigBytes(c.path));
    terminal_.Type("n\rc\r");
    EXPECT_EQ(Run(), 0) << terminal_.trailer();
    EXPECT_TRUE(tree().Exists(c.file_in_tree));
  }
}

// --png and --html: the picture of the bulletin's bytes and the page of the
// screen it was made from, beside the bulletin or where they are named.
TEST_F(RunTest, PictureAndPageOfTheBulletin) {
  struct Case {
    const char* name;
    std::optional<std::string> png, html;
    const char* png_in_tree;   // nullptr: none made
    const char* html_in_tree;  // nullptr: none made
  } cases[] = {
      {"neither", std::nullopt, std::nullopt, nullptr, nullptr},
      {"beside", "", "", "work/OUT/TRWK.ANS.png", "work/OUT/TRWK.ANS.html"},
      // Host paths, from the working directory (D:\ here).
      {"named", "PIC.PNG", "WEB.HTM", "work/PIC.PNG", "work/WEB.HTM"},
      {"named on the way", "../work/OUT/PIC.PNG", "OUT/./../WEB.HTM",
       "work/OUT/PIC.PNG", "work/WEB.HTM"},
      {"page only", std::nullopt, "", nullptr, "work/OUT/TRWK.ANS.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    tree().MakeDir("work/OUT");
    tree().Write("node/DB/DBRIDGE.LOG", kLog);
    tree().Write("work/TRWK.CFG", ConfigBytes("D:\\OUT"));
    RunOptions options;
    options.keep_config = true;
    options.drive = 'C';
    options.png = c.png;
    options.html = c.html;
    ASSERT_EQ(Run(options), 0) << terminal_.trailer();
    const std::string ansi = tree().Read("work/OUT/TRWK.ANS");
    ASSERT_FALSE(ansi.empty());
    if (c.png_in_tree != nullptr) {
      EXPECT_EQ(tree().Read(c.png_in_tree), "picture of " + ansi);
    }
    if (c.html_in_tree != nullptr) {
      // The screen as the bulletin has it, before "Program End." went on.
      const std::string page = tree().Read(c.html_in_tree);
      EXPECT_NE(page.find("1993-07-06"), std::string::npos);
      EXPECT_NE(page.find("14400 baud"), std::string::npos);
      EXPECT_EQ(page.find("Program End."), std::string::npos);
    }
    int made = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::recursive_directory_iterator(tree().Path("work"))) {
      ++made;
    }
    // TRWK.CFG, DBFreq.log, OUT, TRWK.ANS and what was asked for.
    EXPECT_EQ(made, 4 + (c.png ? 1 : 0) + (c.html ? 1 : 0));
  }
}

// A picture or page that cannot be written, or a picture that cannot be
// drawn, ends the run with the run-time error report naming its file and
// the plain line on standard error (with why the picture could not be
// drawn, when the painter tells); the bulletin is written all the same.
TEST_F(RunTest, PictureOrPageThatCannotBeMadeIsReported) {
  struct Case {
    const char* name;
    bool png;
    const char* file;
    bool paint_fails;
    const char* paint_reason;
    int exit_code;
    const char* trailer;
    const char* line_start;
    const char* line_end;
  } cases[] = {
      {"picture", true, "NOWHERE/X", false, "", 3,
       "Runtime error 003 at 0005:0010.\r\n",
       "tarnowick: can't write D:\\NOWHERE\\X", ": path not found\n"},
      {"page", false, "NOWHERE/X", false, "", 3,
       "Runtime error 003 at 0006:0010.\r\n",
       "tarnowick: can't write D:\\NOWHERE\\X", ": path not found\n"},
      {"drawing", true, "", true, "", 162,
       "Runtime error 162 at 0005:0080.\r\n",
       "tarnowick: can't draw D:\\TRWK.ANS.png", ": general failure\n"},
      {"drawing, and why", true, "", true, "no library", 162,
       "Runtime error 162 at 0005:0080.\r\n",
       "tarnowick: can't draw D:\\TRWK.ANS.png",
       ": general failure: no library\n"},
      // Only C: (the node) and D: (the working directory) are mapped here.
      {"picture on no drive", true, "/nowhere/x.png", false, "", 3,
       "Runtime error 003 at 0005:0010.\r\n",
       "tarnowick: can't write /nowhere/x.png: no mapped drive holds it",
       "(set TRWK_DRIVE_<LETTER> to a directory above it)\n"},
      {"page on no drive", false, "/nowhere/x.html", false, "", 3,
       "Runtime error 003 at 0006:0010.\r\n",
       "tarnowick: can't write /nowhere/x.html: no mapped drive holds it",
       "(set TRWK_DRIVE_<LETTER> to a directory above it)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    painter_.fail = c.paint_fails;
    painter_.reason = c.paint_reason;
    tree().Write("node/DB/DBRIDGE.LOG", kLog);
    tree().Write("work/TRWK.CFG", ConfigBytes(""));
    RunOptions options;
    options.keep_config = true;
    options.drive = 'C';
    (c.png ? options.png : options.html) = c.file;
    EXPECT_EQ(Run(options), c.exit_code);
    EXPECT_EQ(terminal_.trailer(), c.trailer);
    EXPECT_TRUE(errors_.str().starts_with(c.line_start)) << errors_.str();
    EXPECT_TRUE(errors_.str().ends_with(c.line_end)) << errors_.str();
    EXPECT_FALSE(tree().Read("work/TRWK.ANS").empty());
    EXPECT_FALSE(tree().Exists("work/TRWK.ANS.png"));
  }
}

// Answers given on the command line go into their questions as typed keys
// would; the terminal's keys answer the rest, in order.
TEST_F(RunTest, AnswersGivenAheadActAsTheirKeys) {
  RunOptions drive_c;
  drive_c.drive = 'C';
  RunOptions keep;
  keep.keep_config = true;
  RunOptions both = drive_c;
  both.keep_config = true;
  const struct Case {
    const char* name;
    bool stored;  // a TRWK.CFG is there
    RunOptions options;
    const char* keys;
    const char* same_as_keys;  // the keys of the same run without options
    std::size_t keys_left;
  } cases[] = {
      {"both, stored", true, both, "", "n\rC\r", 0},
      {"both, first run", false, both, "", "\r\r\r\ry\rC\r", 0},
      {"keep, drive typed", true, keep, "C\r", "n\rC\r", 0},
      {"keep, first run, drive typed", false, keep, "C\r", "\r\r\r\ry\rC\r", 0},
      // The drive is answered when its prompt comes, after the typed
      // configuration answers; keys beyond are not read.
      {"drive, stored", true, drive_c, "y\r\r\r\r\r\ry\rX",
       "y\r\r\r\r\r\ry\rC\r", 1},
      {"drive, first run", false, drive_c, "\r\r\r\ry\r", "\r\r\r\ry\rC\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string files[2][3];  // TRWK.CFG, DBFreq.log, TRWK.ANS of both runs
    for (int run = 0; run < 2; ++run) {
      Reset();
      tree().Write("node/DB/DBRIDGE.LOG", kLog);
      if (c.stored) tree().Write("work/TRWK.CFG", ConfigBytes(""));
      terminal_.Type(run == 0 ? c.keys : c.same_as_keys);
      ASSERT_EQ(Run(run == 0 ? c.options : RunOptions{}), 0)
          << terminal_.trailer();
      ASSERT_TRUE(choices_.search.has_value());
      EXPECT_EQ(choices_.search->scan_root, "C:\\");
      EXPECT_EQ(terminal_.keys_left(), run == 0 ? c.keys_left : 0);
      files[run][0] = tree().Read("work/TRWK.CFG");
      files[run][1] = tree().Read("work/DBFreq.log");
      files[run][2] = tree().Read("work/TRWK.ANS");
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(files[0][i].empty()) << i;
      EXPECT_EQ(files[0][i], files[1][i]) << i;
    }
  }
}

// Each question is still drawn, with the given answer in it, before the
// answer's Enter goes in.
TEST_F(RunTest, AnswersGivenAheadAreShownInTheirQuestions) {
  tree().Write("work/TRWK.CFG", ConfigBytes(""));
  RunOptions options;
  options.keep_config = true;
  options.drive = 'Q';  // no such drive: no log is found
  EXPECT_EQ(Run(options), 1);
  ASSERT_TRUE(choices_.search.has_value());
  EXPECT_EQ(choices_.search->scan_root, "Q:\\");
  bool change_answered = false;
  bool drive_answered = false;
  for (const TextScreen& shown : terminal_.shown()) {
    change_answered |= RowText(shown, 5).starts_with(
        "Would you like to change your configuration? (y/N): N ");
    const std::string row = RowText(shown, 4);
    const std::string prompt = "(C,D...) ==> ";
    const std::size_t at = row.find(prompt);
    drive_answered |= at != std::string::npos &&
                      row.find('Q', at + prompt.size()) != std::string::npos;
  }
  EXPECT_TRUE(change_answered);
  EXPECT_TRUE(drive_answered);
}

// A run-time error: the report on standard output as always, and the plain
// line on standard error naming the file both ways.
TEST_F(RunTest, RuntimeErrorSaysWhatHappened) {
  tree().Write("work/TRWK.CFG", "too short");
  terminal_.Type("n\r");
  EXPECT_EQ(Run(), 100);
  EXPECT_EQ(terminal_.trailer(), "Runtime error 100 at 0001:0050.\r\n");
  EXPECT_EQ(errors_.str(), "tarnowick: can't read D:\\TRWK.CFG (" +
                               tree().Path("work").string() +
                               "/TRWK.CFG): file shorter than a record: "
                               "remove it to answer the first-run "
                               "questions again\n");
}

// A normal end and a break say nothing on standard error.
TEST_F(RunTest, NothingOnStandardErrorWithoutAFailure) {
  tree().Write("node/DB/DBRIDGE.LOG", kLog);
  tree().Write("work/TRWK.CFG", ConfigBytes(""));
  terminal_.Type("n\rc\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(errors_.str(), "");
  // Ctrl-C: the "^C" alone.
  Reset();
  terminal_.Press(KeyEvent::Break());
  EXPECT_EQ(Run(), 255);
  EXPECT_EQ(errors_.str(), "");
  // Keys that ran out are no Ctrl-C: the line names the question waiting.
  Reset();
  break_flag_.Clear();
  EXPECT_EQ(Run(), 255);
  EXPECT_EQ(errors_.str(),
            "tarnowick: standard input ended at the question \"What is your "
            "name for the D'Bridge log (Default is Dbridge)\" (--keep-config "
            "answers it)\n");
}

// When one output fails, the others asked for are still written; the run
// ends with the first failure's report.
TEST_F(RunTest, OutputsAfterAFailedOneAreStillWritten) {
  const struct Case {
    const char* name;
    const char* bulletin_dir;  // the stored AnsiPath
    bool paint_fails;
    const char* html;
    const char* trailer;           // the first failure's
    bool bulletin, picture, page;  // written
  } cases[] = {
      {"bulletin", "D:\\NOWHERE", false, "WEB.HTM",
       "Runtime error 003 at 0004:0010.\r\n", false, true, true},
      {"picture", "", true, "WEB.HTM", "Runtime error 162 at 0005:0080.\r\n",
       true, false, true},
      {"page", "", false, "NOWHERE/WEB.HTM",
       "Runtime error 003 at 0006:0010.\r\n", true, true, false},
      {"bulletin and picture", "D:\\NOWHERE", true, "WEB.HTM",
       "Runtime error 003 at 0004:0010.\r\n", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    painter_.fail = c.paint_fails;
    tree().Write("node/DB/DBRIDGE.LOG", kLog);
    tree().Write("work/TRWK.CFG", ConfigBytes(c.bulletin_dir));
    RunOptions options;
    options.keep_config = true;
    options.drive = 'C';
    options.png = "PIC.PNG";
    options.html = c.html;
    EXPECT_NE(Run(options), 0);
    EXPECT_EQ(terminal_.trailer(), c.trailer);
    // One failure line for each output not written, the first first.
    const std::string errors = errors_.str();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'),
              !c.bulletin + !c.picture + !c.page)
        << errors;
    EXPECT_EQ(tree().Exists("work/TRWK.ANS"), c.bulletin);
    EXPECT_EQ(tree().Exists("work/PIC.PNG"), c.picture);
    EXPECT_EQ(tree().Exists("work/WEB.HTM"), c.page);
    if (c.picture) {
      // Drawn from the bulletin's bytes, written or not.
      EXPECT_TRUE(tree().Read("work/PIC.PNG").starts_with("picture of \x1b["));
    }
    EXPECT_NE(screen_.At(1, 24).ch, 'P');  // no "Program End."
  }
}

// --log: the drive prompt is answered with the drive that holds the named
// file, the drive is not walked, and every screen is that of a run whose
// walk ended at the named file.
TEST_F(RunTest, NamedLogGivesTheScreensOfAWalkEndingThere) {
  auto run = [&](std::optional<std::string> log) {
    Reset();
    tree().Write("node/DB/DBRIDGE.LOG", kLog);
    tree().Write("work/TRWK.CFG", ConfigBytes(""));
    terminal_.Type(log ? "n\r" : "n\rc\r");
    RunOptions options;
    if (log) options.log = tree().Path(*log).string();
    EXPECT_EQ(Run(options), 0) << terminal_.trailer() << errors_.str();
    EXPECT_EQ(terminal_.keys_left(), 0u);
    std::vector<TextScreen> screens = terminal_.screens_at_pauses();
    screens.push_back(screen_);
    return std::make_pair(screens, tree().Read("work/TRWK.ANS"));
  };
  const auto walked = run(std::nullopt);
  const auto named = run("node/DB/DBRIDGE.LOG");
  EXPECT_EQ(named.second, walked.second);
  ASSERT_EQ(named.first.size(), walked.first.size());
  for (std::size_t i = 0; i < named.first.size(); ++i) {
    EXPECT_TRUE(testing::SameCells(walked.first[i], named.first[i]))
        << "screen " << i;
  }
  EXPECT_EQ(choices_.search->scan_root, "C:\\");  // the named log's drive

  // Named, a log that the walk would not find (another name, and a log of
  // the configured name elsewhere with no connects in it) is the one read.
  Reset();
  tree().Write("node/OLD/MAY.TXT", kLog);
  tree().Write("node/DB/DBRIDGE.LOG", "07/05 23:14:58  Incoming call\r\n");
  tree().Write("work/TRWK.CFG", ConfigBytes(""));
  terminal_.Type("n\rc\r");
  RunOptions options;
  options.log = "../node/OLD/MAY.TXT";  // from the working directory
  ASSERT_EQ(Run(options), 0) << terminal_.trailer() << errors_.str();
  EXPECT_EQ(CountsShown(screen_), (SpeedCounters{0, 0, 1, 0, 1, 0}));
}

// A named log that cannot be read ends the run as a walk that found
// nothing, or a log that cannot be opened, does: "Can't find log!", exit 1,
// with the line on standard error naming it.
TEST_F(RunTest, NamedLogThatCannotBeReadIsReported) {
  const struct Case {
    const char* name;
    const char* log;
    const char* line;  // "{node}": the node's host directory
  } cases[] = {
      {"no such file", "../node/NOPE.LOG",
       "tarnowick: can't read C:\\NOPE.LOG ({node}/NOPE.LOG): file not "
       "found\n"},
      {"on no mapped drive", "/nowhere/DBRIDGE.LOG",
       "tarnowick: can't find /nowhere/DBRIDGE.LOG: no mapped drive holds it "
       "(set TRWK_DRIVE_<LETTER> to a directory above it)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    tree().Write("node/DB/DBRIDGE.LOG", kLog);
    tree().Write("work/TRWK.CFG", ConfigBytes(""));
    terminal_.Type("n\rc\r");
    RunOptions options;
    options.log = c.log;
    EXPECT_EQ(Run(options), 1);
    EXPECT_EQ(CellText(screen_, 23, 9, 35),
              "Can't find log!.  Program Aborting.");
    std::string line = c.line;
    if (const std::size_t at = line.find("{node}"); at != std::string::npos) {
      line.replace(at, 6, tree().Path("node").string());
    }
    EXPECT_EQ(errors_.str(), line);
  }
}

// The facts of a run, as its steps hand them on: every log of the name
// the walk met (the last one read), how much of it was read, and each file
// written, in both forms.
TEST_F(RunTest, FactsOfTheRun) {
  tree().Write("node/A/DBRIDGE.LOG", std::string(kLog) + "x\r\n");
  tree().Write("node/DB/DBRIDGE.LOG", kLog);
  tree().Write("work/TRWK.CFG", ConfigBytes(""));
  RunOptions options;
  options.keep_config = true;
  options.drive = 'C';
  options.html = "";
  RunFacts facts;
  ASSERT_EQ(Run(options, &facts), 0) << terminal_.trailer();
  const std::string node = tree().Path("node").string();
  const std::string work = tree().Path("work").string();
  EXPECT_EQ(facts.log_name, "Dbridge.log");
  EXPECT_TRUE(facts.walked);
  ASSERT_EQ(facts.logs_met.size(), 2u);
  ASSERT_TRUE(facts.log.has_value());
  EXPECT_EQ(facts.logs_met.back(), *facts.log);
  // Both, whichever the host lists first; the one met last was read.
  const NamedFile a{"C:\\A\\DBRIDGE.LOG", node + "/A/DBRIDGE.LOG"};
  const NamedFile db{"C:\\DB\\DBRIDGE.LOG", node + "/DB/DBRIDGE.LOG"};
  EXPECT_TRUE(facts.logs_met[0] == a
                  ? facts.logs_met[1] == db
                  : facts.logs_met[0] == db && facts.logs_met[1] == a);
  const bool read_a = *facts.log == a;
  EXPECT_EQ(facts.log_bytes,
            static_cast<int64_t>(sizeof kLog - 1 + (read_a ? 3 : 0)));
  EXPECT_EQ(facts.log_lines, read_a ? 10 : 9);
  const std::vector<NamedFile> written = {
      {"D:\\DBFreq.log", work + "/DBFreq.log"},
      {"D:\\TRWK.ANS", work + "/TRWK.ANS"},
      {"D:\\TRWK.ANS.html", work + "/TRWK.ANS.html"},
  };
  EXPECT_EQ(facts.written, written);
  // Each replaced whole, none rewritten in place.
  EXPECT_TRUE(facts.written_in_place.empty());

  // Named: no walk, and the log read is the one named.
  Reset();
  tree().Write("node/DB/DBRIDGE.LOG", kLog);
  tree().Write("work/TRWK.CFG", ConfigBytes(""));
  options.log = tree().Path("node/DB/DBRIDGE.LOG").string();
  options.html.reset();
  facts = {};
  ASSERT_EQ(Run(options, &facts), 0) << terminal_.trailer();
  EXPECT_FALSE(facts.walked);
  EXPECT_TRUE(facts.logs_met.empty());
  EXPECT_EQ(*facts.log,
            (NamedFile{"C:\\DB\\DBRIDGE.LOG",
                       tree().Path("node").string() + "/DB/DBRIDGE.LOG"}));
  EXPECT_EQ(facts.log_bytes, static_cast<int64_t>(sizeof kLog - 1));
  EXPECT_EQ(facts.log_lines, 9);
}

// -v: the facts on standard error, after the run; without it, nothing.
TEST_F(RunTest, VerboseSaysWhatTheRunDid) {
  tree().Write("node/DB/DBRIDGE.LOG", kLog);
  tree().Write("work/TRWK.CFG", ConfigBytes(""));
  RunOptions options;
  options.keep_config = true;
  options.drive = 'C';
  options.verbose = true;
  ASSERT_EQ(Run(options), 0) << terminal_.trailer();
  const std::string node = tree().Path("node").string();
  const std::string work = tree().Path("work").string();
  EXPECT_EQ(errors_.str(),
            "tarnowick: the walk met 1 log named Dbridge.log\n"
            "tarnowick: read C:\\DB\\DBRIDGE.LOG (" +
                node + "/DB/DBRIDGE.LOG): " + std::to_string(sizeof kLog - 1) +
                " bytes, 9 lines\n"
                "tarnowick: wrote D:\\DBFreq.log (" +
                work +
                "/DBFreq.log)\n"
                "tarnowick: wrote D:\\TRWK.ANS (" +
                work +
                "/TRWK.ANS)\n"
                "tarnowick: 2 connections counted, 1 file request written to "
                "DBFreq.log\n");
}

// The percentages on the totals screen's row 13 and the total on row 7.
std::array<int64_t, kSpeedCount> PercentsShown(const TextScreen& screen) {
  constexpr int kPercentColumns[kSpeedCount] = {6, 17, 30, 43, 56, 70};
  std::array<int64_t, kSpeedCount> percents{};
  for (int i = 0; i < kSpeedCount; ++i) {
    percents[i] = std::stoll(CellText(screen, kPercentColumns[i], 13, 3));
  }
  return percents;
}
int64_t TotalShown(const TextScreen& screen) {
  const std::string row = RowText(screen, 7);
  constexpr std::string_view kLabel = "Total Connections: ";
  return std::stoll(row.substr(row.find(kLabel) + kLabel.size()));
}

// A call at `speed` from `name` at `address` asking for each of `files`.
std::string CallAsking(int speed, const std::string& name,
                       const std::string& address,
                       const std::vector<std::string>& files) {
  std::string call =
      "07/06 10:00:00  Modem reports: CONNECT " + std::to_string(speed) +
      "\r\n07/06 10:00:05  EMSI: " + name + ", Anytown\r\n07/06 10:00:05  " +
      address + ", D'Bridge 1.53\r\n";
  for (const std::string& file : files) {
    call += "07/06 10:00:20  File(s) requested: " + file + "\r\n";
  }
  return call + "07/06 10:01:40  Inbound call complete\r\n";
}

std::string BusyLog() {
  const int speeds[] = {300, 1200, 2400, 9600, 14400, 16800};
  std::string log = "07/06 00:00:01  File(s) requested: BEFORE.ANY.CALL\r\n";
  for (int i = 0; i < 40; ++i) {
    std::vector<std::string> files;
    for (int f = 0; f <= i % 4; ++f) {
      files.push_back("FILE" + std::to_string((i * 7 + f) % 15) + ".ZIP");
    }
    log += CallAsking(speeds[i % 5 + (i % 7 == 0 ? 1 : 0)],
                      "Board " + std::to_string(i % 13),
                      "1:234/" + std::to_string(i % 3), files);
  }
  return log + "\x1a" + CallAsking(2400, "After The End", "9:9/9", {"NO"});
}

// The JSON report tells what the screen shows: each count, each percentage
// and the total; the requests as DBFreq.log has them; the files written,
// as -v says them.
TEST_F(RunTest, JsonReportAgreesWithTheScreenAndDBFreqLog) {
  const struct Case {
    const char* name;
    std::string log;
    const char* first_stamp;
    const char* last_stamp;
  } cases[] = {
      {"small", kLog, "07/05 23:14:58", "07/05 23:22:40"},
      {"busy, with an end mark", BusyLog(), "07/06 00:00:01", "07/06 10:01:40"},
      {"hostile names",
       CallAsking(2400, "<b>\"x\" & 'y'</b>", "1:2/3",
                  {"<script>alert(1)</script>", "\xc9\xcd\xbb\x01.ZIP"}) +
           CallAsking(9600, "\xc9\xcd\xbb Box \x1b[1m", "\xb2:1/1",
                      {"\" onload=\"x"}),
       "07/06 10:00:00", "07/06 10:01:40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    tree().Write("node/DB/DBRIDGE.LOG", c.log);
    tree().Write("work/TRWK.CFG", ConfigBytes(""));
    RunOptions options;
    options.keep_config = true;
    options.drive = 'C';
    options.json = "";
    options.verbose = true;
    RunFacts facts;
    ASSERT_EQ(Run(options, &facts), 0) << terminal_.trailer();
    const std::string text = tree().Read("work/TRWK.ANS.json");
    ASSERT_TRUE(testing::MatchesReportSchema(text));
    const nlohmann::json json = nlohmann::json::parse(text);
    const SpeedCounters counts = CountsShown(screen_);
    const auto percents = PercentsShown(screen_);
    for (int i = 0; i < kSpeedCount; ++i) {
      EXPECT_EQ(json["speeds"][i]["count"], counts[i]) << i;
      EXPECT_EQ(json["speeds"][i]["percent"], percents[i]) << i;
    }
    EXPECT_EQ(json["total"], TotalShown(screen_));
    EXPECT_EQ(json["requests"],
              testing::ModelRequests(tree().Read("work/DBFreq.log")));
    EXPECT_EQ(json["log"]["first_stamp"], c.first_stamp);
    EXPECT_EQ(json["log"]["last_stamp"], c.last_stamp);
    EXPECT_EQ(json["log"]["bytes"], facts.log_bytes);
    EXPECT_EQ(json["log"]["lines"], facts.log_lines);
    // -v and the report tell the same files.
    ASSERT_EQ(json["written"].size(), facts.written.size());
    for (std::size_t i = 0; i < facts.written.size(); ++i) {
      EXPECT_EQ(json["written"][i]["dos_path"], facts.written[i].dos);
      EXPECT_EQ(json["written"][i]["host_path"], facts.written[i].host);
    }
    EXPECT_EQ(facts.written.back().dos, "D:\\TRWK.ANS.json");
    EXPECT_EQ(errors_.str(), VerboseReport(facts));
  }
}

// The page and the JSON report tell the same requests and period.
TEST_F(RunTest, PageTellsWhatTheJsonReportTells) {
  tree().Write("node/DB/DBRIDGE.LOG", BusyLog());
  tree().Write("work/TRWK.CFG", ConfigBytes(""));
  RunOptions options;
  options.keep_config = true;
  options.drive = 'C';
  options.json = "";
  options.html = "";
  ASSERT_EQ(Run(options), 0) << terminal_.trailer();
  const std::string page = tree().Read("work/TRWK.ANS.html");
  const std::string text = tree().Read("work/TRWK.ANS.json");
  ASSERT_TRUE(testing::MatchesReportSchema(text));
  const nlohmann::json json = nlohmann::json::parse(text);
  EXPECT_NE(page.find("<p>Log C:\\DB\\DBRIDGE.LOG, lines stamped 07/06 "
                      "00:00:01 to 07/06 10:01:40; report of 1993-07-06.</p>"),
            std::string::npos);
  std::size_t at = page.find("Most requested files");
  for (const auto& file : json["requests"]["files"]) {
    at = page.find("<tr><td>" + file["name"].get<std::string>() +
                       "</td><td class=\"n\">" +
                       std::to_string(file["count"].get<int64_t>()) + "<",
                   at);
    EXPECT_NE(at, std::string::npos) << file;
  }
  for (const auto& system : json["requests"]["systems"]) {
    at = page.find("<tr><td>" + system["name"].get<std::string>() +
                       "</td><td>" + system["address"].get<std::string>() +
                       "</td><td class=\"n\">" +
                       std::to_string(system["count"].get<int64_t>()) + "<",
                   at);
    EXPECT_NE(at, std::string::npos) << system;
  }
  EXPECT_EQ(json["written"].size(), 4u);
  EXPECT_EQ(json["written"][2]["dos_path"], "D:\\TRWK.ANS.html");
}

// A JSON report that cannot be written ends the run with the run-time error
// report at its own place and the plain line; the bulletin and the page
// asked for with it are written all the same.
TEST_F(RunTest, JsonReportThatCannotBeWrittenIsReported) {
  const struct Case {
    const char* name;
    const char* file;
    const char* line;
  } cases[] = {
      {"no such directory", "NOWHERE/X.JSN",
       "tarnowick: can't write D:\\NOWHERE\\X.JSN"},
      {"on no drive", "/nowhere/x.json",
       "tarnowick: can't write /nowhere/x.json: no mapped drive holds it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    tree().Write("node/DB/DBRIDGE.LOG", kLog);
    tree().Write("work/TRWK.CFG", ConfigBytes(""));
    RunOptions options;
    options.keep_config = true;
    options.drive = 'C';
    options.json = c.file;
    options.html = "";
    EXPECT_EQ(Run(options), 3);
    EXPECT_EQ(terminal_.trailer(), "Runtime error 003 at 0007:0010.\r\n");
    EXPECT_TRUE(errors_.str().starts_with(c.line)) << errors_.str();
    EXPECT_FALSE(tree().Read("work/TRWK.ANS").empty());
    EXPECT_NE(tree().Read("work/TRWK.ANS.html").find("<pre>"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace trwk
