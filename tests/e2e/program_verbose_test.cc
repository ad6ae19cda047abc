// What -v and the JSON report say about a run, as a sysop reads them from
// cron's mail: the files by their DOS and host names.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// A nightly run in C:\BBS with `settings` stored there, drive C: the node
// (its log C:\DB\DBRIDGE.LOG) and D: its directory WWW.
UnattendedResult RunNightly(const TempDir& node, const std::string& settings,
                            const std::vector<std::string>& args) {
  PlantLog(node, "DB/DBRIDGE.LOG");
  node.Write("BBS/TRWK.CFG", settings);
  node.MakeDir("WWW");
  SessionOptions options = ProgramOnNode(node);
  options.working_dir = node.Path("BBS");
  options.env.push_back({"TRWK_DRIVE_D", node.Path("WWW")});
  options.args = {"--keep-config", "--drive=C"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  FixClock(&options, /*fast=*/true);
  return RunUnattended(options, "");
}

// A bulletin kept at a drive's root («D:\» in TRWK.CFG) is D:\TRWK.ANS in
// every name the run gives it, and so are the files beside it; the record
// keeps the path as it was typed.
TEST(ProgramVerboseTest, BulletinAtADrivesRootIsNamedWithOneSeparator) {
  TempDir node;
  const std::string settings =
      ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "D:\\");
  const UnattendedResult result = RunNightly(node, settings, {"-v", "--json"});
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  const std::string www = node.Path("WWW");
  for (const std::string name : {"TRWK.ANS", "TRWK.ANS.json"}) {
    EXPECT_NE(result.err.find("tarnowick: wrote D:\\" + name + " (" + www +
                              "/" + name + ")\n"),
              std::string::npos)
        << result.err;
  }
  EXPECT_EQ(result.err.find("\\\\"), std::string::npos) << result.err;

  const nlohmann::json json =
      nlohmann::json::parse(node.Read("WWW/TRWK.ANS.json"));
  std::vector<std::string> written;
  for (const auto& file : json["written"]) written.push_back(file["dos_path"]);
  EXPECT_EQ(written,
            (std::vector<std::string>{"C:\\BBS\\DBFreq.log", "D:\\TRWK.ANS",
                                      "D:\\TRWK.ANS.json"}));
  EXPECT_EQ(node.Read("BBS/TRWK.CFG"), settings);
}

}  // namespace
}  // namespace trwk::e2e
