#include "config/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_end.h"
#include "config/config_file.h"
#include "support/memory_file_system.h"
#include "support/run_end_of.h"
#include "support/screen_rig.h"
#include "support/screen_text.h"

namespace trwk::testing {
namespace {

constexpr uint8_t kYellowOnBlue = 0x1E;
constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kCyanOnBlue = 0x13;

// Field cells of the four questions: (column, row, length).
struct FieldCells {
  int column, row, length;
};
constexpr FieldCells kLogField{69, 5, 8};
constexpr FieldCells kGraphField{69, 9, 3};
constexpr FieldCells kPathField{57, 13, 20};
constexpr FieldCells kFileField{62, 17, 12};

std::string Field(const TextScreen& screen, FieldCells f) {
  return CellText(screen, f.column, f.row, f.length);
}

std::string FileImage(MemoryFileSystem& fs) { return fs.Contents("TRWK.CFG"); }

std::string Image(const ConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes().data()),
                     record.bytes().size());
}

class DialogTest : public ::testing::Test {
 protected:
  void Type(std::string_view text) { rig_.terminal.Type(text); }

  // Runs a dialog; a script that runs out fails the test.
  void RunFirstTime(std::string_view start_directory) {
    EXPECT_EQ(RunEndOf([&] {
                FirstTimeSetup(rig_.kit, fs_, start_directory, &record_);
              }).exit_code,
              kStepReturned)
        << "the run ended";
  }
  void RunChange(std::string_view start_directory) {
    EXPECT_EQ(RunEndOf([&] {
                ChangeConfiguration(rig_.kit, fs_, start_directory, &record_);
              }).exit_code,
              kStepReturned)
        << "the run ended";
  }
  void Store(const ConfigRecord& record) {
    fs_.AddFile("TRWK.CFG", Image(record));
  }

  ScreenRig rig_;
  MemoryFileSystem fs_{"C:\\MAIL"};
  ConfigRecord record_;
};

// --- FirstTimeSetup
// -----------------------------------------------------------

TEST_F(DialogTest, EnterEverywhereSavesTheDefaults) {
  Type("\r\r\r\rY\r");
  RunFirstTime("C:\\MAIL");

  EXPECT_EQ(record_.LogName(), "Dbridge");
  EXPECT_EQ(record_.GraphChar(), 178);
  EXPECT_EQ(record_.AnsiPath(), "C:\\MAIL");
  EXPECT_EQ(record_.AnsiFile(), "TRWK.ANS");
  EXPECT_EQ(FileImage(fs_), Image(record_));
  EXPECT_EQ(rig_.terminal.keys_left(), 0u);
}

// The keys the dialog names as taking its defaults answer every question
// and the confirmation, no more, no fewer: an empty answer to each field,
// each field's default kept, and the answers confirmed once.
TEST_F(DialogTest, TakeDefaultsKeysAnswerEveryQuestionAndConfirm) {
  rig_.terminal.PressAll(TakeDefaultsKeys());
  RunFirstTime("C:\\MAIL");

  EXPECT_EQ(record_.LogName(), "Dbridge");
  EXPECT_EQ(record_.GraphChar(), 178);
  EXPECT_EQ(record_.AnsiPath(), "C:\\MAIL");
  EXPECT_EQ(record_.AnsiFile(), "TRWK.ANS");
  EXPECT_EQ(FileImage(fs_), Image(record_));
  EXPECT_EQ(rig_.terminal.keys_left(), 0u);
  // The confirmation is echoed after its question.
  EXPECT_EQ(CellText(rig_.screen, 22, 24, 34),
            "Are all entries correct? (Y/N)?: Y");
}

TEST_F(DialogTest, DeclineChangeKeysAnswerNoInOneLine) {
  rig_.terminal.PressAll(DeclineChangeKeys());
  rig_.terminal.Type("rest");
  const uint8_t answer = rig_.console.ReadAnswerChar();
  EXPECT_EQ(answer, 'N');
  EXPECT_EQ(rig_.terminal.keys_left(), 4u) << "one line, ended by Enter";
}

TEST_F(DialogTest, DrawsHeaderPromptsAndQuestion) {
  Type("Dbridge\r178\rC:\\DB\rTRWK.ANS\rY\r");
  RunFirstTime("C:\\MAIL");
  const TextScreen& s = rig_.screen;

  ASSERT_EQ(kConfigBanner.size(), 80u);
  ASSERT_EQ(kConfigNoticeLine.size(), 82u);
  EXPECT_EQ(kConfigBanner,
            std::string(16, ' ') +
                "-*- Tarnowick  v2.01b  Configuration Program -*-" +
                std::string(16, ' '));
  // Both lines start one cell before column 1: the banner loses its first
  // blank, the notice's first character ends row 1.
  EXPECT_EQ(CellText(s, 1, 1, 79), kConfigBanner.substr(1));
  EXPECT_EQ(s.At(80, 1).ch, static_cast<uint8_t>(kConfigNoticeLine[0]));
  EXPECT_EQ(CellText(s, 1, 2, 79), kConfigNoticeLine.substr(1, 79));
  EXPECT_TRUE(RowAttrIs(s, 1, 1, 80, kYellowOnBlue));
  EXPECT_TRUE(RowAttrIs(s, 2, 1, 79, kYellowOnBlue));
  EXPECT_EQ(RowText(s, 3), std::string(80, '\xcd'));
  EXPECT_TRUE(RowAttrIs(s, 3, 1, 80, kWhiteOnBlue));

  EXPECT_EQ(CellText(s, 5, 5, 64),
            "What is your name for the D'Bridge log (Default is Dbridge)===> ");
  EXPECT_EQ(Field(s, kLogField), "Dbridge" + std::string(1, kPad));
  EXPECT_EQ(Field(s, kGraphField), "178");
  EXPECT_EQ(Field(s, kPathField), Padded("C:\\DB", 20));
  EXPECT_EQ(Field(s, kFileField), Padded("TRWK.ANS", 12));
  EXPECT_EQ(CellText(s, 22, 24, 34), "Are all entries correct? (Y/N)?: Y");
  EXPECT_TRUE(RowAttrIs(s, 24, 1, 80, kWhiteOnBlue));
  EXPECT_TRUE(RowAttrIs(s, 20, 1, 80, kWhiteOnBlue));
}

// The byte layout of the stored answers, and the old characters that stay
// behind a shorter new LogName after the change dialog.
TEST_F(DialogTest, ChangedRecordKeepsOldCharactersBehindShorterText) {
  Type("Dbridge\r178\rC:\\DB\rTRWK.ANS\ry\r");
  RunFirstTime("C:\\MAIL");
  const std::string first = FileImage(fs_);
  const std::string expected =
      std::string("\x07") + "Dbridge" + std::string(1, '\0') + "\xb2" +
      std::string(1, '\0') + "\x08" + "TRWK.ANS" + std::string(4, '\0') +
      "\x05" + "C:\\DB" + std::string(15, '\0');
  EXPECT_EQ(first, expected);

  Type("\rDB\r\r\r\rY\r");
  RunChange("C:\\MAIL");
  const std::string changed = FileImage(fs_);
  ASSERT_EQ(changed.size(), 45u);
  EXPECT_EQ(changed.substr(0, 9),
            std::string("\x02") + "DBridge" + std::string(1, '\0'));
  EXPECT_EQ(changed.substr(9), first.substr(9));
}

// The log name and graph character are asked afresh in every cycle; the
// path and file name fields show the previous answers; the last graph
// character answer is the one saved.
TEST_F(DialogTest, AnotherCycleKeepsPathAndFileName) {
  Type("MAILER\r65\rD:\\OUT\rOUT.ANS\rNo thanks\r");
  Type("\rabc\r\r\rY\r");
  RunFirstTime("C:\\MAIL");
  const TextScreen& s = rig_.screen;

  EXPECT_EQ(Field(s, kLogField), std::string(8, kPad));
  EXPECT_EQ(Field(s, kGraphField), "abc");
  EXPECT_EQ(Field(s, kPathField), Padded("D:\\OUT", 20));
  EXPECT_EQ(Field(s, kFileField), Padded("OUT.ANS", 12));
  // Rows 4 to 25 were cleared: nothing of the first answer line is left.
  EXPECT_EQ(CellText(s, 55, 24, 26), "Y" + std::string(25, ' '));

  EXPECT_EQ(record_.LogName(), "Dbridge");
  EXPECT_EQ(record_.GraphChar(), -1);
  EXPECT_EQ(record_.AnsiPath(), "D:\\OUT");
  EXPECT_EQ(record_.AnsiFile(), "OUT.ANS");
  EXPECT_EQ(FileImage(fs_), Image(record_));
}

// A start directory the record cannot hold whole is never the default: cut
// short, it would name another directory (its parent here).
TEST_F(DialogTest, StartDirectoryIsTheDefaultOnlyWhenItFits) {
  const struct {
    std::string start;
    std::string stored;
  } cases[] = {
      {"C:\\FIDO\\OUTBOUND\\BUL", "C:\\FIDO\\OUTBOUND\\BUL"},  // 20
      {"C:\\FIDO\\OUTBOUND\\BULL", ""},                        // 21
      {"C:\\FIDO\\OUTBOUND\\BULLETINS", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    ScreenRig rig;
    MemoryFileSystem fs{"C:\\MAIL"};
    ConfigRecord record;
    rig.terminal.Type("\r\r\r\rN\r");
    rig.terminal.Type("\r\r\r\rY\r");
    FirstTimeSetup(rig.kit, fs, c.start, &record);
    // The second cycle shows the first one's path: the default taken.
    EXPECT_EQ(Field(rig.screen, kPathField), Padded(c.stored, 20));
    EXPECT_EQ(record.AnsiPath(), c.stored);
    EXPECT_EQ(fs.Contents("TRWK.CFG"), Image(record));
  }
}

TEST_F(DialogTest, OnlyAnAnswerStartingWithYEndsTheCycles) {
  const struct {
    const char* line;
    bool ends;
  } cases[] = {{"Y", true},  {"y", true},   {"yes", true},
               {"Yo", true}, {"N", false},  {"n", false},
               {"", false},  {" y", false}, {"x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScreenRig rig;
    MemoryFileSystem fs;
    ConfigRecord record;
    rig.terminal.Type("\r\r\r\r");
    rig.terminal.Type(c.line);
    rig.terminal.Type("\r\r\r\r\rY\r");
    FirstTimeSetup(rig.kit, fs, "C:\\", &record);
    EXPECT_EQ(rig.terminal.keys_left(), c.ends ? 6u : 0u);
    EXPECT_EQ(fs.Contents("TRWK.CFG").size(), 45u);
  }
}

// Esc leaves an answer as it was before its prompt: the emptied log name
// takes its default, the path keeps the previous cycle's answer.
TEST_F(DialogTest, EscTakesTheAnswerBeforeThePrompt) {
  Type("MAILER\r\r\\BBS\r\rn\r");
  Type("XY\x1b\r\\NEW\x1b\rY\r");
  RunFirstTime("C:\\MAIL");
  EXPECT_EQ(record_.LogName(), "Dbridge");
  EXPECT_EQ(record_.AnsiPath(), "\\BBS");
}

// --- ChangeConfiguration
// ------------------------------------------------------

TEST_F(DialogTest, ChangeShowsTheStoredSettings) {
  ConfigRecord stored;
  stored.SetLogName("MAILER");
  stored.SetGraphChar(65);
  stored.SetAnsiPath("D:\\ANSI");
  stored.SetAnsiFile("OUT.ANS");
  Store(stored);
  Type("ignored\r\r\r\r\rY\r");
  RunChange("C:\\MAIL");

  // The screen while it waits for Enter.
  const TextScreen& s = rig_.terminal.screens_at_keys().at(0);
  EXPECT_EQ(RowText(s, 5),
            "Your current Configuration is as follows:" + std::string(39, ' '));
  EXPECT_EQ(RowText(s, 6), std::string(80, ' '));
  EXPECT_EQ(RowText(s, 7), std::string(80, ' '));
  const struct {
    int row;
    std::string label, value;
  } rows[] = {{8, "D'Bridge Log name.......... ==> ", "MAILER"},
              {9, "Modem speed graph character ==> ", "65"},
              {10, "ANSI output path............==> ", "D:\\ANSI"},
              {11, "ANSI filename...............==> ", "OUT.ANS"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const int n = static_cast<int>(r.value.size());
    EXPECT_EQ(CellText(s, 1, r.row, 32 + n + 1), r.label + r.value + " ");
    EXPECT_TRUE(RowAttrIs(s, r.row, 1, 32, kWhiteOnBlue));
    EXPECT_TRUE(RowAttrIs(s, r.row, 33, 32 + n, kCyanOnBlue));
  }
  EXPECT_EQ(CellText(s, 25, 24, 29), "Hit <Return> to continue ... ");
  EXPECT_TRUE(RowAttrIs(s, 24, 25, 53, kYellowOnBlue));
  EXPECT_EQ(s.cursor_column(), 54);
  EXPECT_EQ(s.cursor_row(), 24);

  // Empty answers: built-in defaults, except the path, which keeps the
  // stored one.
  EXPECT_EQ(CellText(rig_.screen, 22, 24, 34),
            "Are all changes correct? (Y/N)?: Y");
  EXPECT_TRUE(RowAttrIs(rig_.screen, 24, 22, 55, kWhiteOnBlue));
  EXPECT_EQ(record_.LogName(), "Dbridge");
  EXPECT_EQ(record_.GraphChar(), 178);
  EXPECT_EQ(record_.AnsiPath(), "D:\\ANSI");
  EXPECT_EQ(record_.AnsiFile(), "TRWK.ANS");
  EXPECT_EQ(FileImage(fs_), Image(record_));
}

TEST_F(DialogTest, ChangeShowsEmptyPathAsCurrentDirectory) {
  ConfigRecord stored;
  stored.SetLogName("DB");
  stored.SetGraphChar(-1);
  stored.SetAnsiFile("TRWK.ANS");
  Store(stored);
  const std::string start = "C:\\FIDO\\OUTBOUND\\BULLETINS";
  Type("\r\r\r\r\rY\r");
  RunChange(start);

  const TextScreen& s = rig_.terminal.screens_at_keys().at(0);
  EXPECT_EQ(CellText(s, 33, 9, 3), "-1 ");
  EXPECT_EQ(CellText(s, 33, 10, 18), "Current Directory ");
  // Too long to be stored whole, the start directory is no default: the
  // path stays empty, the current directory.
  EXPECT_EQ(record_.AnsiPath(), "");
  EXPECT_EQ(Field(rig_.screen, kPathField), std::string(20, kPad));
}

TEST_F(DialogTest, ChangeOfAReadOnlyFileEndsTheRun) {
  fs_.AddFile("TRWK.CFG", Image(ConfigRecord()), dos_attr::kReadOnly);
  const RunEnded end = RunEndOf(
      [&] { ChangeConfiguration(rig_.kit, fs_, "C:\\MAIL", &record_); });
  EXPECT_EQ(end.exit_code, 5);
  EXPECT_EQ(end.trailer, "Runtime error 005 at 0001:0030.\r\n");
}

}  // namespace
}  // namespace trwk::testing
