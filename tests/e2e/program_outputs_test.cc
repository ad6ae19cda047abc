// The bulletin's picture and web page from the real program, as a nightly
// job makes them: the picture equals the `ansilove` command's of the
// bulletin the same run wrote, the page carries the run's day, a picture
// that cannot be written or drawn is reported, and only a run that draws a
// picture loads the library it is drawn with.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"
#include "support/png_pixels.h"
#include "support/report_schema.h"

namespace trwk::e2e {
namespace {

// The sample week's log on drive C:, the stored TRWK.CFG (bulletin
// BULLETIN.ANS in C:\BBS) in the working directory C:\BBS; no keys; `env`
// added to the environment.
UnattendedResult RunNightly(
    const TempDir& node, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& env = {}) {
  PlantLog(node, "DB/DBRIDGE.LOG");
  node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
  SessionOptions options = ProgramOnNode(node);
  options.working_dir = node.Path("BBS");
  options.args = {"--keep-config", "--drive=C"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.env.insert(options.env.end(), env.begin(), env.end());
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

// The picture that cannot be written ends the run with its report, after
// the page asked for with it was written all the same.
TEST(ProgramOutputsTest, PictureThatCannotBeWrittenEndsTheRunReported) {
  TempDir node;
  // No directory C:\BBS\NOWHERE: path not found (3) at the picture's create.
  const UnattendedResult result =
      RunNightly(node, {"--png=NOWHERE/NIGHT.PNG", "--html"});
  EXPECT_EQ(result.status, ExitStatus::Code(3)) << result.status.Describe();
  EXPECT_EQ(Printable(result.out),
            Printable("Runtime error 003 at 0005:0010.\r\n"));
  EXPECT_TRUE(result.err.starts_with(
      "tarnowick: can't write C:\\BBS\\NOWHERE\\NIGHT.PNG"))
      << result.err;
  EXPECT_TRUE(result.err.ends_with(": path not found\n")) << result.err;
  EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
  EXPECT_NE(node.Read("BBS/BULLETIN.ANS.html").find("<title>"),
            std::string::npos);
}

// A FILE on the command line is a host path, from the working directory
// (here C:\BBS), or absolute; on C: or elsewhere on the host (Z:, the
// root). A successful run says nothing.
TEST(ProgramOutputsTest, FilesAreNamedAsTheShellNamesThem) {
  const struct Case {
    const char* name;
    std::string png, html;  // "NODE": the node's host path
    const char* png_in_node;
    const char* html_in_node;
  } cases[] = {
      {"relative", "night.png", "web/night.html", "BBS/night.png",
       "BBS/web/night.html"},
      {"above", "../WWW/N.PNG", "./../WWW/./N.HTM", "WWW/N.PNG", "WWW/N.HTM"},
      {"absolute", "NODE/WWW/A.PNG", "NODE/BBS/web/A.HTML", "WWW/A.PNG",
       "BBS/web/A.HTML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir node;
    node.MakeDir("WWW");
    node.MakeDir("BBS/web");
    auto in_node = [&node](std::string path) {
      if (path.starts_with("NODE")) path.replace(0, 4, node.path());
      return path;
    };
    const UnattendedResult result = RunNightly(
        node, {"--png=" + in_node(c.png), "--html=" + in_node(c.html)});
    ASSERT_EQ(result.status, ExitStatus::Code(0))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(result.err, "");
    testing::PngPixels picture;
    EXPECT_TRUE(testing::DecodePng(node.Read(c.png_in_node), &picture));
    EXPECT_NE(node.Read(c.html_in_node).find("<title>"), std::string::npos);
    EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS.png"));
  }

  // Outside the node: on the host's root, drive Z:.
  TempDir node;
  TempDir elsewhere;
  const UnattendedResult result =
      RunNightly(node, {"--html=" + elsewhere.Path("page.html"), "-v"});
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  EXPECT_NE(elsewhere.Read("page.html").find("<title>"), std::string::npos);
  std::string dos = "Z:" + elsewhere.Path("page.html");
  std::replace(dos.begin(), dos.end(), '/', '\\');
  EXPECT_NE(result.err.find("tarnowick: wrote " + dos + " (" +
                            elsewhere.Path("page.html") + ")\n"),
            std::string::npos)
      << result.err;
}

// The JSON report beside the bulletin, after the page: what the golden
// log holds, the files -v names, the page's caption telling the same period.
TEST(ProgramOutputsTest, JsonReportBesideTheBulletin) {
  TempDir node;
  const UnattendedResult result = RunNightly(node, {"--html", "--json", "-v"});
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  const std::string text = node.Read("BBS/BULLETIN.ANS.json");
  ASSERT_TRUE(testing::MatchesReportSchema(text));
  const nlohmann::json json = nlohmann::json::parse(text);
  EXPECT_TRUE(
      json["run"]["date"].get<std::string>().starts_with("1993-07-06T09:30:"))
      << json["run"]["date"];
  EXPECT_EQ(json["log"]["dos_path"], "C:\\DB\\DBRIDGE.LOG");
  EXPECT_EQ(json["log"]["bytes"], 1428);
  EXPECT_EQ(json["log"]["lines"], 29);
  // The end-of-file mark before the log's last line ends it there.
  EXPECT_EQ(json["log"]["end_mark"], 1382);
  EXPECT_EQ(json["log"]["first_stamp"], "07/05 00:00:00");
  EXPECT_EQ(json["log"]["last_stamp"], "07/05 09:00:00");
  int64_t sum = 0;
  for (const auto& speed : json["speeds"]) sum += speed["count"].get<int64_t>();
  EXPECT_EQ(json["total"], sum);
  EXPECT_GT(sum, 0);
  EXPECT_EQ(json["requests"]["records"], 5);
  std::string verbose;
  for (const auto& file : json["written"]) {
    verbose += "tarnowick: wrote " + file["dos_path"].get<std::string>() +
               " (" + file["host_path"].get<std::string>() + ")\n";
  }
  // Then the run's figures: the total the report tells, the records
  // summed up from DBFreq.log.
  verbose += "tarnowick: " + std::to_string(sum) +
             " connections counted, 5 file requests written to DBFreq.log\n";
  EXPECT_TRUE(result.err.ends_with(verbose)) << result.err;
  EXPECT_EQ(json["written"].back()["dos_path"], "C:\\BBS\\BULLETIN.ANS.json");
  EXPECT_NE(node.Read("BBS/BULLETIN.ANS.html")
                .find("lines stamped 07/05 00:00:00 to 07/05 09:00:00"),
            std::string::npos);
}

// --json=- in a run whose screen is not on standard output: the report
// goes there, and is no file (none named "-" is made).
TEST(ProgramOutputsTest, JsonReportOnStandardOutput) {
  TempDir node;
  const UnattendedResult result = RunNightly(node, {"--json=-"});
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  ASSERT_TRUE(testing::MatchesReportSchema(result.out)) << result.out;
  const nlohmann::json json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["requests"]["records"], 5);
  EXPECT_EQ(json["written"].back()["dos_path"], "C:\\BBS\\BULLETIN.ANS");
  EXPECT_FALSE(node.Exists("BBS/-"));
}

// A device named as FILE is written in place, the kernel following its
// links; a FIFO no process reads is refused in words, not waited for.
TEST(ProgramOutputsTest, DevicePathsAreWrittenInPlace) {
  const struct Case {
    std::vector<std::string> args;
    int exit_code;
    bool json_on_output;
    std::string_view err;
  } cases[] = {
      {{"--json=/dev/stdout"}, 0, true, ""},
      {{"--json=/dev/fd/1"}, 0, true, ""},
      // Two outputs to one device replace nothing of each other.
      {{"--json=/dev/null", "--html=/dev/null"}, 0, false, ""},
      {{"--json=/dev/full"}, 101, false, "tarnowick: can't write"},
      {{"--json=FIFO"}, 152, false, "no process reads it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    TempDir node;
    node.MakeDir("BBS");
    ASSERT_EQ(mkfifo(node.Path("BBS/FIFO").c_str(), 0600), 0);
    const UnattendedResult result = RunNightly(node, c.args);
    EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code)) << result.err;
    EXPECT_EQ(static_cast<bool>(testing::MatchesReportSchema(result.out)),
              c.json_on_output)
        << result.out;
    if (c.err.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_TRUE(result.err.find(c.err) != std::string::npos) << result.err;
    }
    EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
  }
}

// The picture library, and the graphics libraries under it, are loaded
// only by a run that draws a picture, when it draws it: the others start
// without them. The loader itself tells what it loads (LD_DEBUG=files).
TEST(ProgramOutputsTest, PictureLibraryIsLoadedOnlyToDrawAPicture) {
  const struct Case {
    const char* name;
    std::vector<std::string> args;
    bool draws;
  } cases[] = {
      {"--version", {"--version"}, false},
      {"the bulletin alone", {}, false},
      {"the bulletin and its page", {"--html"}, false},
      {"the bulletin and its picture", {"--png"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir node;
    const UnattendedResult result =
        RunNightly(node, c.args, {{"LD_DEBUG", "files"}});
    ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.status.Describe();
    EXPECT_EQ(result.err.find("file=libansilove.so.1 ") != std::string::npos,
              c.draws);
    EXPECT_EQ(result.err.find("file=libgd.so") != std::string::npos, c.draws);
    EXPECT_EQ(node.Exists("BBS/BULLETIN.ANS.png"), c.draws);
  }
}

// A picture library that cannot be loaded (here a file of its name that is
// no library at all, found first on the library path) ends the run with the
// run-time error of a picture that cannot be drawn, and the line on
// standard error says why.
TEST(ProgramOutputsTest, PictureLibraryThatCannotBeLoadedIsReported) {
  TempDir node;
  node.Write("LIB/libansilove.so.1", "");
  const UnattendedResult result =
      RunNightly(node, {"--png"}, {{"LD_LIBRARY_PATH", node.Path("LIB")}});
  EXPECT_EQ(result.status, ExitStatus::Code(162)) << result.status.Describe();
  EXPECT_EQ(Printable(result.out),
            Printable("Runtime error 162 at 0005:0080.\r\n"));
  EXPECT_TRUE(
      result.err.starts_with("tarnowick: can't draw C:\\BBS\\"
                             "BULLETIN.ANS.png"))
      << result.err;
  EXPECT_NE(result.err.find(": general failure: the picture library could "
                            "not be loaded: "),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
  EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS.png"));
}

}  // namespace
}  // namespace trwk::e2e
