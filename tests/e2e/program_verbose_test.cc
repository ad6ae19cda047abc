// What -v, the failure line and the JSON report say about a run, as a
// sysop reads them from cron's mail: the files by their DOS and host names,
// the run's figures.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"
#include "support/report_schema.h"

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

// The lines of a log whose every line ends in CR LF.
int64_t LinesIn(std::string_view log) {
  int64_t lines = 0;
  for (std::size_t at = log.find("\r\n"); at != std::string_view::npos;
       at = log.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

// A byte 26 ends the log for the scan, wherever it stands and however much
// follows it: -v gives the file's size, then where the end mark stopped
// the scan and how much of the file it left unread; the JSON report gives
// the size and the end mark's offset. The calls around the mark fill more
// than one of the reader's blocks.
TEST(ProgramVerboseTest, EndMarkIsSaidWithTheFilesSize) {
  const std::string call = Call("9600", {"NODELIST.ZIP"});
  std::string calls;
  while (calls.size() < 200'000) calls += Call("2400", {"FILES.ZIP"});
  const struct Case {
    const char* what;
    std::string scanned;  // up to the end mark
    std::string after;    // "": no end mark
  } cases[] = {
      {"no end mark", call + calls, ""},
      {"an end mark in the first block", call, "\x1a" + calls},
      {"an end mark past the first block", calls, "\x1a" + call},
      {"an end mark as the last byte", call, "\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    const std::string log = c.scanned + c.after;
    const UnattendedResult result = RunNightly(
        node, ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\BBS"),
        {"-v", "--json"}, log);
    ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
    std::string said = "tarnowick: read C:\\DB\\DBRIDGE.LOG (" +
                       node.Path("DB/DBRIDGE.LOG") +
                       "): " + std::to_string(log.size()) + " bytes, " +
                       std::to_string(LinesIn(c.scanned)) + " lines\n";
    if (!c.after.empty()) {
      said += "tarnowick: an end mark (byte 26) at offset " +
              std::to_string(c.scanned.size()) +
              " ended the scan: " + std::to_string(c.after.size() - 1) +
              " byte" + (c.after.size() == 2 ? "" : "s") +
              " after it left unread\n";
    }
    said += "tarnowick: wrote ";
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;

    const std::string text = node.Read("BBS/TRWK.ANS.json");
    ASSERT_TRUE(testing::MatchesReportSchema(text));
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["log"]["bytes"], log.size());
    EXPECT_EQ(json["log"]["lines"], LinesIn(c.scanned));
    EXPECT_EQ(json["log"].value("end_mark", nlohmann::json("(none)")),
              c.after.empty() ? nlohmann::json(nullptr)
                              : nlohmann::json(c.scanned.size()));
  }
}

// Whether `text` is UTF-8 throughout.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

// A directory named with an accented letter (Mäil on disk, M\x84il to DOS)
// and a log name with one (Dbrïdge in TRWK.CFG, code page 437): every line
// on standard error names them in UTF-8, as the JSON report does, the
// host's path as it is.
TEST(ProgramVerboseTest, DosNamesOnStandardErrorAreUtf8) {
  const std::string dir = "M\xC3\xA4il";  // Mäil
  const std::string dos_dir = "C:\\" + dir;
  // Stands for the node's host path in the lines.
  constexpr std::string_view kNode = "<node>";
  const struct Case {
    const char* what;
    std::string settings;  // in C:\Mäil
    std::vector<std::string> args;
    int exit_code;
    std::vector<std::string> lines;  // each a whole line
  } cases[] = {
      {"-v in C:\\Mäil",
       ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ""),
       {"-v", "--json"},
       0,
       {"tarnowick: wrote " + dos_dir + "\\DBFreq.log (<node>/" + dir +
            "/DBFreq.log)",
        "tarnowick: wrote " + dos_dir + "\\TRWK.ANS (<node>/" + dir +
            "/TRWK.ANS)"}},
      {"a record too short in C:\\Mäil",
       "short",
       {},
       100,
       {"tarnowick: can't read " + dos_dir + "\\TRWK.CFG (<node>/" + dir +
        "/TRWK.CFG): file shorter than a record: remove it to answer the "
        "first-run questions again"}},
      {"a log name from TRWK.CFG",
       ConfigRecordBytes("Dbr\x8B"
                         "dge",
                         178, "TRWK.ANS", ""),
       {"-v"},
       1,
       {"tarnowick: the walk met 0 logs named Dbr\xC3\xAF"
        "dge.log",
        "tarnowick: can't find Dbr\xC3\xAF"
        "dge.log on drive C:\\ (<node>)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    PlantLog(node, "DB/DBRIDGE.LOG");
    node.Write(dir + "/TRWK.CFG", c.settings);
    SessionOptions options = ProgramOnNode(node);
    options.working_dir = node.Path(dir);
    options.args = {"--keep-config", "--drive=C"};
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    FixClock(&options, /*fast=*/true);
    const UnattendedResult result = RunUnattended(options, "");
    EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
        << result.status.Describe() << "\n"
        << Printable(result.err);
    EXPECT_TRUE(IsUtf8(result.err)) << Printable(result.err);
    for (std::string line : c.lines) {
      const std::size_t at = line.find(kNode);
      if (at != std::string::npos) line.replace(at, kNode.size(), node.path());
      EXPECT_NE(("\n" + result.err).find("\n" + line + "\n"), std::string::npos)
          << line << "\n"
          << Printable(result.err);
    }
    if (c.exit_code == 0) {
      // The JSON report names the files the same way.
      const nlohmann::json json =
          nlohmann::json::parse(node.Read(dir + "/TRWK.ANS.json"));
      EXPECT_EQ(json["written"][1]["dos_path"], dos_dir + "\\TRWK.ANS");
    }
  }
}

// The "tarnowick: " lines of the example in `path` that follows the line
// starting with `command`, up to `close`; the manual page's escapes
// undone.
std::string ExampleLines(std::string_view path, std::string_view command,
                         std::string_view close) {
  const std::string whole = SourceText(path);
  const std::size_t begin = whole.find(command);
  const std::size_t end = whole.find(close, begin);
  if (begin == std::string::npos || end == std::string::npos) return "<none>";
  std::istringstream block(whole.substr(begin, end - begin));
  std::string lines;
  for (std::string line; std::getline(block, line);) {
    if (!line.starts_with("tarnowick: ")) continue;
    for (std::size_t at; (at = line.find("\\e")) != std::string::npos;) {
      line.replace(at, 2, "\\");
    }
    lines += line + "\n";
  }
  return lines;
}

// The -v example README and the manual page give is what that run says,
// on a node laid out as the example's.
TEST(ProgramVerboseTest, TheDocumentsExampleIsWhatTheRunSays) {
  TempDir root;
  PlantLog(root, "srv/fido/ARCHIVE/DBRIDGE.LOG");
  PlantLog(root, "srv/fido/DB/DBRIDGE.LOG");
  root.MakeDir("srv/bbs");
  SessionOptions options;
  options.program = ProgramPath();
  options.working_dir = root.Path("srv/bbs");
  options.env = {{"TRWK_DRIVE_C", root.Path("srv/fido")},
                 {"TRWK_DRIVE_D", root.Path("srv/bbs")}};
  options.args = {"-k", "-d", "C", "-v"};
  FixClock(&options, /*fast=*/true);
  const UnattendedResult result = RunUnattended(options, "");
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  std::string said = result.err;
  for (std::size_t at; (at = said.find(root.path())) != std::string::npos;) {
    said.erase(at, root.path().size());
  }
  const std::string command = "$ cd /srv/bbs && TRWK_DRIVE_C=/srv/fido";
  EXPECT_EQ(ExampleLines("README.md", command, "```"), said);
  EXPECT_EQ(ExampleLines("doc/tarnowick.1", command, ".fi"), said);
}

}  // namespace
}  // namespace trwk::e2e
