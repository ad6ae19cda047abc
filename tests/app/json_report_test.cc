// The run's report as JSON: what it holds, in the schema's form, names as
// the Unicode characters they stand for, and written whole.
#include "app/json_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/utc_offset.h"
#include "support/memory_file_system.h"
#include "support/report_schema.h"
#include "support/temp_tree.h"  // the schema check runs python3: Linux only
#include "support/whole_file_failures.h"

namespace trwk {
namespace {

using Json = nlohmann::json;
using testing::MatchesReportSchema;
using testing::MemoryFileSystem;

// The counters add up to 11, and both request lists to the 5 records, so the figures expected
// below follow from these values. Every call builds a fresh copy, which lets a test change its
// facts freely.
RunFacts SampleFacts() {
  RunFacts facts;
  facts.log_name = "Dbridge.log";
  facts.walked = true;
  facts.log = NamedFile{"C:\\DB\\DBRIDGE.LOG", "/srv/fido/DB/DBRIDGE.LOG"};
  facts.log_bytes = 1428;
  facts.log_lines = 29;
  facts.log_end_mark = 1382;
  facts.counters = SpeedCounters{1, 0, 3, 2, 4, 1};
  facts.percents = ComputeSpeedPercents(*facts.counters);
  facts.reported_at = DateTime{1993, 7, 6, 2, 9, 30, 5, 0};
  facts.period = LogPeriod{"07/05 00:00:00", "07/05 10:00:00"};
  facts.requests = RequestSummary{
      5,
      {{"NODELIST.ZIP", 3}, {"FILES", 2}},
      {{"Example Board", "1:234/5", 4}, {"Second Example", "2:345/6", 1}}};
  facts.written = {{"D:\\DBFreq.log", "/srv/bbs/DBFreq.log"},
                   {"D:\\TRWK.ANS", "/srv/bbs/TRWK.ANS"}};
  facts.failed_outputs = {
      {"picture", NamedFile{"D:\\TRWK.ANS.png", "/srv/bbs/TRWK.ANS.png"}, 5,
       "can't write D:\\TRWK.ANS.png (/srv/bbs/TRWK.ANS.png): access denied"}};
  return facts;
}

// The name the report is to have itself. JsonReport adds it after facts.written, so the two files
// of SampleFacts become three in the JSON.
const NamedFile kItself = {"D:\\TRWK.ANS.json", "/srv/bbs/TRWK.ANS.json"};

TEST(JsonReportTest, HoldsTheFactsOfTheRun) {
  const RunFacts facts = SampleFacts();
  // The offset of 120 minutes is what puts +02:00 behind the date; the clock time itself is not
  // shifted.
  const std::string text = JsonReport(facts, kItself, 120);
  ASSERT_TRUE(MatchesReportSchema(text));
  EXPECT_TRUE(text.ends_with("}\n"));
  const Json json = Json::parse(text);
  EXPECT_EQ(json["program"]["name"], "tarnowick");
  EXPECT_EQ(json["program"]["version"], "2.01b");
  EXPECT_EQ(json["program"]["build"], std::string(BuildVersion()));
  EXPECT_EQ(json["run"]["date"], "1993-07-06T09:30:05+02:00");
  // Both sides are parsed, so key order and spacing do not matter, but a missing or additional key
  // fails.
  EXPECT_EQ(json["log"], Json::parse(R"({"dos_path": "C:\\DB\\DBRIDGE.LOG",
                            "host_path": "/srv/fido/DB/DBRIDGE.LOG",
                            "bytes": 1428, "lines": 29,
                            "end_mark": 1382,
                            "first_stamp": "07/05 00:00:00",
                            "last_stamp": "07/05 10:00:00"})"));
  // 11 connections: 1/11 is 9.09%, shown as 9.
  const int bauds[] = {300, 1200, 2400, 9600, 14400, 16800};
  const int percents[] = {9, 0, 27, 18, 36, 9};
  // The loop indexes a const Json, where a missing element is neither added nor reported, so a
  // wrong length has to end the test here.
  ASSERT_EQ(json["speeds"].size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(bauds[i]);
    const Json& speed = json["speeds"][i];
    EXPECT_EQ(speed["baud"], bauds[i]);
    EXPECT_EQ(speed["count"], (*facts.counters)[i]);
    EXPECT_EQ(speed["percent"], percents[i]);
    // The share keeps its fraction where the percentage is whole: 4 of 11 is 36.36..., shown as
    // 36. The whole percentages here add up to 99, not 100.
    EXPECT_DOUBLE_EQ(speed["share"].get<double>(),
                     100.0 * static_cast<double>((*facts.counters)[i]) / 11);
  }
  EXPECT_EQ(json["total"], 11);
  EXPECT_EQ(json["requests"], Json::parse(R"({"records": 5,
      "files": [{"name": "NODELIST.ZIP", "count": 3},
                {"name": "FILES", "count": 2}],
      "systems": [{"name": "Example Board", "address": "1:234/5", "count": 4},
                  {"name": "Second Example", "address": "2:345/6",
                   "count": 1}]})"));
  EXPECT_EQ(json["written"], Json::parse(R"([
      {"dos_path": "D:\\DBFreq.log", "host_path": "/srv/bbs/DBFreq.log"},
      {"dos_path": "D:\\TRWK.ANS", "host_path": "/srv/bbs/TRWK.ANS"},
      {"dos_path": "D:\\TRWK.ANS.json",
       "host_path": "/srv/bbs/TRWK.ANS.json"}])"));
  EXPECT_EQ(json["failed"], Json::parse(R"([
      {"output": "picture",
       "file": {"dos_path": "D:\\TRWK.ANS.png",
                "host_path": "/srv/bbs/TRWK.ANS.png"},
       "error": 5,
       "message": "can't write D:\\TRWK.ANS.png (/srv/bbs/TRWK.ANS.png): access denied"}])"));
}

// What is not known is null, and still in the schema's form.
TEST(JsonReportTest, UnknownFactsAreNull) {
  RunFacts facts = SampleFacts();
  // One absent period empties both stamps. For the host path it is an empty string, not an absent
  // value, that comes out as null.
  facts.period.reset();
  facts.requests.reset();
  facts.log->host.clear();
  facts.log_end_mark.reset();
  facts.failed_outputs[0].file.reset();  // no drive holds it
  const std::string text = JsonReport(facts, NamedFile{"D:\\R.JSN", ""}, 0);
  ASSERT_TRUE(MatchesReportSchema(text));
  const Json json = Json::parse(text);
  EXPECT_TRUE(json["log"]["first_stamp"].is_null());
  EXPECT_TRUE(json["log"]["last_stamp"].is_null());
  EXPECT_TRUE(json["log"]["host_path"].is_null());
  EXPECT_TRUE(json["requests"].is_null());
  EXPECT_TRUE(json["written"].back()["host_path"].is_null());
  EXPECT_TRUE(json["log"]["end_mark"].is_null());
  EXPECT_TRUE(json["failed"][0]["file"].is_null());
}

// Names from the log are code page 437: each character comes out as the
// Unicode one it stands for, whatever it is; host paths that are not UTF-8
// come out with U+FFFD for the bytes that are not.
TEST(JsonReportTest, NamesAsTheCharactersTheyStandFor) {
  const struct Case {
    std::string cp437;
    std::string unicode;
  } cases[] = {
      {"<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"\" onload=\"x \\ '", "\" onload=\"x \\ '"},
      {"\xc9\xcd\xbb\xba\xc8\xbc", "╔═╗║╚╝"},
      {"\x80\x81\x82 \xe1 \xb0\xb1\xb2\xdb", "Çüé ß ░▒▓█"},
      // Control bytes are the PC's glyphs for them.
      {"\x01\x02\x1b\x7f", "☺☻←⌂"},
      {"\x0d\x0a\x09\x08", "♪◙○◘"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unicode);
    RunFacts facts = SampleFacts();
    // The same bytes go into four fields, so one row checks the file, the system, its address and,
    // with the next line, the DOS path.
    facts.requests = RequestSummary{1, {{c.cp437, 1}}, {{c.cp437, c.cp437, 1}}};
    facts.log->dos = "C:\\" + c.cp437;
    const std::string text = JsonReport(facts, kItself, 0);
    ASSERT_TRUE(MatchesReportSchema(text));
    const Json json = Json::parse(text);
    EXPECT_EQ(json["requests"]["files"][0]["name"], c.unicode);
    EXPECT_EQ(json["requests"]["systems"][0]["name"], c.unicode);
    EXPECT_EQ(json["requests"]["systems"][0]["address"], c.unicode);
    EXPECT_EQ(json["log"]["dos_path"], "C:\\" + c.unicode);
  }
  RunFacts facts = SampleFacts();
  // E9 opens a three-byte UTF-8 sequence, but the slash cannot continue it: only E9 is replaced
  // and the slash survives. FF never occurs in UTF-8.
  facts.log->host = "/srv/caf\xe9/\xff.log";
  const std::string text = JsonReport(facts, kItself, 0);
  ASSERT_TRUE(MatchesReportSchema(text));
  EXPECT_EQ(Json::parse(text)["log"]["host_path"],
            "/srv/caf\xef\xbf\xbd/\xef\xbf\xbd.log");
}

TEST(IsoDateTimeTest, LocalTimeWithItsOffset) {
  const DateTime moment = {2026, 3, 9, 1, 4, 30, 7, 0};
  // The offset is in minutes, and its sign holds for hours and minutes alike: -570 is 9 * 60 + 30
  // west of UTC, written -09:30, and 345 is written +05:45.
  const struct Case {
    int offset;
    const char* text;
  } cases[] = {
      {0, "2026-03-09T04:30:07+00:00"},    {60, "2026-03-09T04:30:07+01:00"},
      {-300, "2026-03-09T04:30:07-05:00"}, {345, "2026-03-09T04:30:07+05:45"},
      {-570, "2026-03-09T04:30:07-09:30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsoDateTime(moment, c.offset), c.text);
  }
}

TEST(UtcOffsetMinutesTest, TheHostsOffsetAtThatMoment) {
  const char* const saved = std::getenv("TZ");
  // A copy is needed because setenv may overwrite or free what getenv pointed to; after the loop,
  // saved only serves to tell an unset TZ from an empty one.
  const std::string old = saved != nullptr ? saved : "";
  // POSIX zone strings count hours west of UTC, so CET-1 is one hour east, an offset of 60. The
  // rule M3.5.0,M10.5.0/3 puts summer time between the last Sundays of March and October.
  const struct Case {
    const char* tz;
    DateTime moment;
    int offset;
  } cases[] = {
      {"UTC0", {2026, 1, 15, 4, 12, 0, 0, 0}, 0},
      {"CET-1", {2026, 1, 15, 4, 12, 0, 0, 0}, 60},
      {"EST5", {2026, 1, 15, 4, 12, 0, 0, 0}, -300},
      {"NPT-5:45", {2026, 1, 15, 4, 12, 0, 0, 0}, 345},
      // With summer time: the offset of the moment's own season.
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 1, 15, 4, 12, 0, 0, 0}, 60},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 7, 15, 3, 12, 0, 0, 0}, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    setenv("TZ", c.tz, 1);
    // tzset makes the C library take up the changed TZ before the offset is asked for.
    tzset();
    EXPECT_EQ(UtcOffsetMinutes(c.moment), c.offset);
  }
  // The check in the loop is non-fatal, so a failing row still gets here and later tests find the
  // zone as it was.
  if (saved != nullptr) {
    setenv("TZ", old.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// The JSON report over the table of every way writing a whole file fails.
using testing::WholeFileFailureTest;
const testing::WholeFileOutput kJsonOutputs[] = {
    {"JsonReport", "C:\\BBS\\TRWK.JSN", "0007", true,
     [](MemoryFileSystem& files, std::string_view path) {
       ExportJsonReport(SampleFacts(), kItself, 0, files, path);
     }},
};

// Runs once for each parameter that the instantiation below makes from kJsonOutputs; the checks
// themselves are in ExpectWholeFileFailure.
TEST_P(WholeFileFailureTest, EndsTheRunAndLeavesTheOldFileWhole) {
  testing::ExpectWholeFileFailure(GetParam());
}

INSTANTIATE_TEST_SUITE_P(JsonReport, WholeFileFailureTest,
                         testing::WholeFileFailureCases(kJsonOutputs),
                         testing::WholeFileFailureName);

TEST(ExportJsonReportTest, WritesTheReport) {
  MemoryFileSystem files("C:\\MAIL");
  // The relative name lands in the current directory, C:\MAIL, while kItself goes into the text
  // only: what the report says of itself does not decide where it is written.
  ExportJsonReport(SampleFacts(), kItself, 60, files, "TRWK.ANS.json");
  EXPECT_EQ(files.Contents("C:\\MAIL\\TRWK.ANS.json"),
            JsonReport(SampleFacts(), kItself, 60));
  EXPECT_EQ(files.open_files(), 0);
}

// On standard output the report is no file: the files written end with
// the run's own; output that cannot be written ends the run as a failed
// write of the report.
TEST(PrintJsonReportTest, GoesToTheStreamOrEndsTheRun) {
  std::ostringstream output;
  PrintJsonReport(SampleFacts(), 60, &output);
  ASSERT_TRUE(MatchesReportSchema(output.str()));
  const Json written = Json::parse(output.str())["written"];
  // No name for the report is passed, so nothing is added after the two files of SampleFacts.
  ASSERT_EQ(written.size(), SampleFacts().written.size());
  EXPECT_EQ(written.back()["dos_path"], SampleFacts().written.back().dos);

  std::ostringstream closed;
  // With badbit set beforehand, each insertion fails as it would on a closed output.
  closed.setstate(std::ios::badbit);
  try {
    PrintJsonReport(SampleFacts(), 60, &closed);
    // Reached only if nothing was thrown; without it, a report lost in silence would pass.
    FAIL() << "the run went on";
  } catch (const RunEnded& end) {
    // The exit code repeats the number in the trailer, while failure.what holds the plain words
    // for the same event.
    EXPECT_EQ(end.exit_code, 101);
    EXPECT_EQ(end.trailer, "Runtime error 101 at 0007:0060.\r\n");
    EXPECT_EQ(end.failure.what,
              "can't write the JSON report to standard output");
  }
}

}  // namespace
}  // namespace trwk
