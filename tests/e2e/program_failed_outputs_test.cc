// Outputs that fail one after another: the bulletin's directory takes no
// new files, so the picture, the page and the JSON report beside it cannot
// be made. Each output that failed says so on a line of its own, the run
// ends with the first failure's report and exit code, and a JSON report
// written elsewhere names the outputs that failed and why.

#include <gtest/gtest.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"
#include "support/report_schema.h"

namespace trwk::e2e {
namespace {

// Every new file in C:\BBS (made under a temporary name, then renamed)
// is refused, as in a directory the user may not write; the bulletin
// there already is rewritten in place.
const std::string kBbsTakesNoNewFile =
    "open:" + std::to_string(EACCES) + ":/BBS/.trwk-";

// An output that could not be made: its name in the JSON report ("" for
// the report itself), its DOS path and its host path below the node, its
// DOS error and the words for it.
struct FailedOutput {
  std::string output;
  std::string dos;
  std::string host;
  int error;
  std::string words;
};

const FailedOutput kPicture{"picture", "C:\\BBS\\TRWK.ANS.png",
                            "BBS/TRWK.ANS.png", 5, "access denied"};
const FailedOutput kPage{"page", "C:\\BBS\\TRWK.ANS.html", "BBS/TRWK.ANS.html",
                         5, "access denied"};
const FailedOutput kJsonBeside{"", "C:\\BBS\\TRWK.ANS.json",
                               "BBS/TRWK.ANS.json", 5, "access denied"};

TEST(ProgramFailedOutputsTest, EachFailedOutputIsNamed) {
  const struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string fault;
    int exit_code;
    std::string report;  // on standard output
    std::vector<FailedOutput> failed;
    std::string json;  // the JSON report below the node, when written
  } cases[] = {
      {"all written",
       {"--png", "--html", "--json"},
       "",
       0,
       "",
       {},
       "BBS/TRWK.ANS.json"},
      {"none beside the bulletin",
       {"--png", "--html", "--json"},
       kBbsTakesNoNewFile,
       5,
       RuntimeError(5, "0005:0010"),
       {kPicture, kPage, kJsonBeside},
       ""},
      {"the JSON report elsewhere",
       {"--png", "--html", "--json=../WWW/R.JSON"},
       kBbsTakesNoNewFile,
       5,
       RuntimeError(5, "0005:0010"),
       {kPicture, kPage},
       "WWW/R.JSON"},
      // The page fails first (5), then the JSON report (3, no such
      // directory): the run ends as the page's failure does.
      {"the page first, then the JSON report",
       {"--png=../WWW/P.PNG", "--html", "--json=../NOWHERE/R.JSON"},
       kBbsTakesNoNewFile,
       5,
       RuntimeError(5, "0006:0010"),
       {kPage,
        {"", "C:\\NOWHERE\\R.JSON", "NOWHERE/R.JSON", 3, "path not found"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    PlantLog(node, "DB/DBRIDGE.LOG");
    node.Write("MAIL/TRWK.CFG",
               ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\BBS"));
    node.Write("BBS/TRWK.ANS", "an earlier bulletin");
    node.MakeDir("WWW");
    ChildRun run = RunOnNode(node, kKeepSettingsKeys);
    run.args = c.args;
    run.fault = c.fault;
    const ChildOutcome outcome = RunChild(run);
    EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code))
        << Describe(outcome);
    EXPECT_EQ(outcome.out, c.report);

    // One line each, in the order the outputs were made.
    std::string lines;
    nlohmann::json failed = nlohmann::json::array();
    for (const FailedOutput& f : c.failed) {
      const std::string host = node.Path(f.host);
      const std::string message =
          "can't write " + f.dos + " (" + host + "): " + f.words;
      lines += "tarnowick: " + message + "\n";
      if (f.output.empty()) continue;  // the JSON report's own failure
      failed.push_back({{"output", f.output},
                        {"file", {{"dos_path", f.dos}, {"host_path", host}}},
                        {"error", f.error},
                        {"message", message}});
    }
    EXPECT_EQ(outcome.err, lines);

    if (c.json.empty()) {
      EXPECT_FALSE(node.Exists("BBS/TRWK.ANS.json"));
      continue;
    }
    const std::string text = node.Read(c.json);
    ASSERT_TRUE(testing::MatchesReportSchema(text));
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json.value("failed", nlohmann::json("(none)")), failed);
  }
}

}  // namespace
}  // namespace trwk::e2e
