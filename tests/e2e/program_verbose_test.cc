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
// (its log C:\DB\DBRIDGE.LOG, the golden one unless `log` is given) and D:
// its directory WWW.
UnattendedResult RunNightly(const TempDir& node, const std::string& settings,
                            const std::vector<std::string>& args,
                            const std::string& log = "") {
  if (log.empty()) {
    PlantLog(node, "DB/DBRIDGE.LOG");
  } else {
    node.Write("DB/DBRIDGE.LOG", log);
  }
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

// A call at `speed` baud from 1:234/5 that requests each of `files`.
std::string Call(const std::string& speed,
                 const std::vector<std::string>& files) {
  std::string log = "07/05 23:15:03  Modem reports: CONNECT " + speed +
                    "\r\n"
                    "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
                    "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n";
  for (const std::string& file : files) {
    log += "07/05 23:15:20  File(s) requested: " + file + "\r\n";
  }
  return log + "07/05 23:16:40  Inbound call complete\r\n";
}

// DBFreq.log's record lines: those after its five header lines.
int RecordsIn(const std::string& freq_log) {
  int lines = 0;
  for (std::size_t at = freq_log.find("\r\n"); at != std::string::npos;
       at = freq_log.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines - 5;
}

// -v ends with the run's figures: the connections the totals screen counts
// and the request records the scan wrote to DBFreq.log, one of each in the
// singular.
TEST(ProgramVerboseTest, EndsWithTheRunsFigures) {
  const struct Case {
    const char* what;
    std::string log;
    int records;
    std::string figures;
  } cases[] = {
      {"one call, one request", Call("2400", {"NODELIST.ZIP"}), 1,
       "1 connection counted, 1 file request written to DBFreq.log"},
      {"one call, no request", Call("14400/ARQ", {}), 0,
       "1 connection counted, 0 file requests written to DBFreq.log"},
      {"three calls, three requests",
       Call("2400", {"A.ZIP", "B.ZIP"}) + Call("9600", {}) +
           Call("14400", {"C.ZIP"}),
       3, "3 connections counted, 3 file requests written to DBFreq.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    const UnattendedResult result = RunNightly(
        node, ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\BBS"), {"-v"},
        c.log);
    ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
    EXPECT_TRUE(result.err.ends_with("tarnowick: wrote C:\\BBS\\TRWK.ANS (" +
                                     node.Path("BBS/TRWK.ANS") +
                                     ")\ntarnowick: " + c.figures + "\n"))
        << result.err;
    EXPECT_EQ(RecordsIn(node.Read("BBS/DBFreq.log")), c.records);
  }
  // A run that ends before the totals has no figures to give.
  TempDir node;
  const UnattendedResult none =
      RunNightly(node, ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\BBS"),
                 {"-v"}, "07/05 23:15:03  Incoming call, ring detected\r\n");
  EXPECT_EQ(none.status, ExitStatus::Code(4)) << none.err;
  EXPECT_EQ(none.err.find("counted"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace trwk::e2e
