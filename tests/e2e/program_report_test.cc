// A whole run on the sample node through a real terminal: the report screen
// a person sees must be the picture that the exported ANSI file gives on an
// ANSI terminal (but for "Program End.", which comes after the export).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/cp437.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/vt_screen.h"

namespace trwk::e2e {
namespace {

// Runs the program in an emulated terminal, then replays the ANSI file it wrote into a second
// screen and compares the two cell by cell, by character and colour attribute. The file is read
// only after the program has exited.
constexpr int kRows = 25;
constexpr int kColumns = 80;

TEST(ProgramReportTest, ReportOnTheTerminalIsTheExportedPicture) {
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  // Replaces the drive map from ProgramOnNode: the log is searched on C:, the sample tree, while
  // D: is the temporary node that receives the export.
  options.env = {{"TRWK_DRIVE_C", SourceDir() + "/examples/node"},
                 {"TRWK_DRIVE_D", node.path()}};
  options.fake_time = "1993-07-06 09:30:00";
  // Written before the session starts, so that the run asks about changing the configuration
  // instead of opening the setup dialog.
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "D:\\MAIL"));
  PtySession session(options);

  ASSERT_TRUE(
      session.WaitForText("Would you like to change your configuration?"))
      << session.Describe();
  session.Type("n\r");
  ASSERT_TRUE(session.WaitForText("Drive to search in for Dbridge log"))
      << session.Describe();
  EXPECT_TRUE(session.screen().Contains("Tuesday July 6, 1993"));
  session.Type("c\r");
  ASSERT_TRUE(session.WaitForTextAt(34, 24, "Program End."))
      << session.Describe();
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0)) << status->Describe();
  EXPECT_EQ(session.screen().At(34, 24).DosAttr(), 0x1E);
  EXPECT_TRUE(TerminalLeftClean(session));

  ASSERT_TRUE(node.Exists("MAIL/TRWK.ANS"));
  VtScreen ansi(kRows, kColumns);
  // AnsiPicture drops the line breaks, so rows come out right only by wrapping at column 80.
  ansi.Feed(AnsiPicture(node.Read("MAIL/TRWK.ANS")));
  int differences = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // The 12 characters from column 34 end at column 45.
      if (row == 24 && column >= 34 && column <= 45) continue;
      const VtCell shown = session.screen().At(column, row);
      const VtCell exported = ansi.At(column, row);
      // The count rises only for a differing cell: with 7 of them, five are reported and
      // differences ends at 7.
      if ((shown.ch != exported.ch || shown.DosAttr() != exported.DosAttr()) &&
          ++differences <= 5) {
        ADD_FAILURE() << "(" << column << "," << row << ") shows U+" << std::hex
                      << uint32_t{shown.ch} << " attr " << shown.DosAttr()
                      << ", the file U+" << uint32_t{exported.ch} << " attr "
                      << exported.DosAttr();
      }
    }
  }
  EXPECT_EQ(differences, 0) << "terminal:\n"
                            << session.screen().Dump() << "file:\n"
                            << ansi.Dump();
}

}  // namespace
}  // namespace trwk::e2e
