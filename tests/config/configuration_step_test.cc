// The run's configuration step, driven through whole runs that stop at the
// drive prompt when the keys run out.

#include <gtest/gtest.h>

#include <string>

#include "app/run.h"
#include "config/config_file.h"
#include "config/dialogs.h"
#include "support/memory_file_system.h"
#include "support/screen_rig.h"
#include "support/screen_text.h"

namespace trwk::testing {
namespace {

using Op = MemoryFileSystem::Op;

constexpr int kEndOfKeys = 255;  // the script ran out, as at a Ctrl-Break

std::string Image(const ConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes().data()),
                     record.bytes().size());
}

ConfigRecord StoredRecord() {
  ConfigRecord record;
  record.SetLogName("MAILER");
  record.SetGraphChar(65);
  record.SetAnsiPath("D:\\OUT");
  record.SetAnsiFile("OUT.ANS");
  return record;
}

class ConfigurationStepTest : public ::testing::Test {
 protected:
  int Run() {
    Host host{terminal_, fs_, clock_, break_flag_};
    return RunProgram(host, screen_, {}, &choices_);
  }
  // The screen when the first-run notice box had been up for its 4000 ms;
  // null when there was no such pause.
  const TextScreen* NoticeScreen() const {
    const auto& pauses = terminal_.pauses();
    for (std::size_t i = 0; i < pauses.size(); ++i) {
      if (pauses[i] == 4000) return &terminal_.screens_at_pauses()[i];
    }
    return nullptr;
  }

  RecordingTerminal terminal_;
  MemoryFileSystem fs_{"C:\\MAIL"};
  FixedClock clock_{SampleMoment()};
  BreakFlag break_flag_;
  TextScreen screen_;
  RunChoices choices_;
};

TEST_F(ConfigurationStepTest, StoredFileAsksTheChangeQuestionAndLoads) {
  fs_.AddFile("TRWK.CFG", Image(StoredRecord()));
  terminal_.Type("n\r");
  EXPECT_EQ(Run(), kEndOfKeys);

  const TextScreen& s = terminal_.screens_at_keys().at(0);
  EXPECT_EQ(CellText(s, 1, 1, 79), kConfigBanner.substr(1));
  EXPECT_EQ(CellText(s, 1, 2, 79), kConfigNoticeLine.substr(1, 79));
  EXPECT_EQ(RowText(s, 3), std::string(80, '\xcd'));
  EXPECT_EQ(RowText(s, 4), std::string(80, ' '));
  EXPECT_TRUE(RowAttrIs(s, 4, 1, 80, 0x1F));
  EXPECT_EQ(RowText(s, 5),
            "Would you like to change your configuration? (y/N): " +
                std::string(28, ' '));
  EXPECT_TRUE(RowAttrIs(s, 5, 1, 80, 0x1F));
  EXPECT_EQ(s.cursor_column(), 53);
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(NoticeScreen(), nullptr);
  ASSERT_TRUE(choices_.config.has_value());
  EXPECT_EQ(choices_.config->bytes(), StoredRecord().bytes());
}

// Only an ordinary file counts; otherwise the first-run notice is shown and
// the setup dialog runs.
TEST_F(ConfigurationStepTest, HiddenSystemOrDirectoryEntryIsAFirstRun) {
  const uint8_t attrs[] = {dos_attr::kHidden, dos_attr::kSystem};
  for (const uint8_t attr : attrs) {
    SCOPED_TRACE(static_cast<int>(attr));
    MemoryFileSystem fs("C:\\MAIL");
    fs.AddFile("TRWK.CFG", Image(StoredRecord()), attr);
    RecordingTerminal terminal;
    terminal.Type("\r\r\r\rY\r");
    BreakFlag break_flag;
    Host host{terminal, fs, clock_, break_flag};
    TextScreen screen;
    RunChoices choices;
    EXPECT_EQ(RunProgram(host, screen, {}, &choices), kEndOfKeys);
    EXPECT_EQ(terminal.pauses().at(1), 4000);
    ASSERT_TRUE(choices.config.has_value());
    EXPECT_EQ(choices.config->LogName(), "Dbridge");
  }
  // A directory of that name: the setup runs, and its save is refused.
  fs_.AddDirectory("TRWK.CFG");
  terminal_.Type("\r\r\r\rY\r");
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(terminal_.trailer(), "Runtime error 005 at 0001:0010.\r\n");
  EXPECT_NE(NoticeScreen(), nullptr);
}

// The notice goes under the header; row 4 keeps the title screen's notice;
// the box holds its message for 4000 ms before the setup clears rows 4 to 25.
// The record is used as the dialog left it, without reading the file back.
TEST_F(ConfigurationStepTest, FirstRunShowsTheNoticeAndKeepsTheRecord) {
  fs_.FailNext(Op::kOpenReadWrite, 5);  // a load would end the run
  terminal_.Type("MAILER\r\r\r\rY\r");
  EXPECT_EQ(Run(), kEndOfKeys);

  const TextScreen* notice = NoticeScreen();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(CellText(*notice, 1, 1, 79), kConfigBanner.substr(1));
  EXPECT_EQ(RowText(*notice, 3), std::string(80, '\xcd'));
  EXPECT_NE(RowText(*notice, 4).find(kTitleNotice), std::string::npos);
  EXPECT_EQ(CellText(*notice, 1, 5, 76),
            "You have not set up your configuration yet or your .CFG file is "
            "missing.... ");
  EXPECT_TRUE(RowAttrIs(*notice, 5, 1, 75, 0x1F));
  EXPECT_EQ(CellText(*notice, 20, 6, 41),
            "\xd6" + std::string(39, '\xc4') + "\xb7");
  EXPECT_EQ(CellText(*notice, 20, 7, 41),
            "\xba"
            "Now running TRWK Configuration program!"
            "\xba");
  EXPECT_TRUE(RowAttrIs(*notice, 7, 21, 59, 116));
  EXPECT_EQ(notice->At(20, 7).attr, 244);
  EXPECT_EQ(CellText(*notice, 20, 8, 41),
            "\xd3" + std::string(39, '\xc4') + "\xbd");

  ASSERT_TRUE(choices_.config.has_value());
  EXPECT_EQ(choices_.config->LogName(), "MAILER");
  EXPECT_EQ(choices_.config->AnsiPath(), "C:\\MAIL");
  EXPECT_EQ(fs_.Contents("TRWK.CFG"), Image(*choices_.config));
}

// The stored file is loaded after the question whatever the answer, so a
// file that cannot be loaded ends the run with the run-time error report.
TEST_F(ConfigurationStepTest, UnloadableFileEndsTheRun) {
  const struct {
    const char* what;
    const char* answer;
    uint8_t attr;
    std::size_t size;
    int exit_code;
    const char* trailer;
  } cases[] = {
      {.what = "read-only, no change",
       .answer = "n\r",
       .attr = dos_attr::kReadOnly,
       .size = 45,
       .exit_code = 5,
       .trailer = "Runtime error 005 at 0001:0030.\r\n"},
      {.what = "read-only, change",
       .answer = "y\r",
       .attr = dos_attr::kReadOnly,
       .size = 45,
       .exit_code = 5,
       .trailer = "Runtime error 005 at 0001:0030.\r\n"},
      {.what = "44 bytes, no change",
       .answer = "\r",
       .attr = dos_attr::kArchive,
       .size = 44,
       .exit_code = 100,
       .trailer = "Runtime error 100 at 0001:0050.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs("C:\\MAIL");
    fs.AddFile("TRWK.CFG", Image(StoredRecord()).substr(0, c.size), c.attr);
    RecordingTerminal terminal;
    terminal.Type(c.answer);
    BreakFlag break_flag;
    Host host{terminal, fs, clock_, break_flag};
    TextScreen screen;
    EXPECT_EQ(RunProgram(host, screen), c.exit_code);
    EXPECT_EQ(terminal.trailer(), c.trailer);
    EXPECT_TRUE(terminal.finished());
  }
}

}  // namespace
}  // namespace trwk::testing
