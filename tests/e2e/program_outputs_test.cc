// The bulletin's picture and web page from the real program, as a nightly
// job makes them: the picture equals the `ansilove` command's of the
// bulletin the same run wrote, the page carries the run's day, and a
// picture that cannot be written is reported.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"
#include "support/png_pixels.h"

namespace trwk::e2e {
namespace {

// The sample week's log on drive C:, the stored TRWK.CFG (bulletin
// BULLETIN.ANS in C:\BBS) in the working directory C:\BBS; no keys.
UnattendedResult RunNightly(const TempDir& node,
                            const std::vector<std::string>& args) {
  PlantLog(node, "DB/DBRIDGE.LOG");
  node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
  SessionOptions options = ProgramOnNode(node);
  options.working_dir = node.Path("BBS");
  options.args = {"--keep-config", "--drive=C"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  FixClock(&options, /*fast=*/true);
  return RunUnattended(options, "");
}

TEST(ProgramOutputsTest, PictureAndPageBesideTheBulletin) {
  TempDir node;
  const UnattendedResult result = RunNightly(node, {"--png", "--html"});
  ASSERT_EQ(result.status, ExitStatus::Code(0))
      << result.status.Describe() << "\n"
      << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));

  // The picture, pixel for pixel the command's of the same bulletin.
  ASSERT_TRUE(node.Exists("BBS/BULLETIN.ANS.png"));
  const std::string command = "ansilove -q -o '" + node.Path("command.png") +
                              "' '" + node.Path("BBS/BULLETIN.ANS") +
                              "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  testing::PngPixels own, drawn_by_command;
  ASSERT_TRUE(testing::DecodePng(node.Read("BBS/BULLETIN.ANS.png"), &own));
  ASSERT_TRUE(testing::DecodePng(node.Read("command.png"), &drawn_by_command));
  EXPECT_EQ(own.width, drawn_by_command.width);
  EXPECT_EQ(own.height, drawn_by_command.height);
  EXPECT_TRUE(own == drawn_by_command) << "the pictures differ";

  const std::string page = node.Read("BBS/BULLETIN.ANS.html");
  EXPECT_NE(page.find("<title>Tarnowick: connect speeds and file requests, "
                      "1993-07-06</title>"),
            std::string::npos);
}

TEST(ProgramOutputsTest, PictureThatCannotBeWrittenEndsTheRunReported) {
  TempDir node;
  // No directory C:\NOWHERE: path not found (3) at the picture's create.
  const UnattendedResult result =
      RunNightly(node, {"--png=C:\\NOWHERE\\NIGHT.PNG", "--html"});
  EXPECT_EQ(result.status, ExitStatus::Code(3)) << result.status.Describe();
  EXPECT_EQ(Printable(result.out),
            Printable("Runtime error 003 at 0005:0010.\r\n"));
  EXPECT_TRUE(
      result.err.starts_with("tarnowick: can't write C:\\NOWHERE\\NIGHT.PNG"))
      << result.err;
  EXPECT_TRUE(result.err.ends_with(": path not found\n")) << result.err;
  EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
  // The run ended at the picture: no page either.
  EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS.html"));
}

}  // namespace
}  // namespace trwk::e2e
