/*
 * Checks what a single mailer log line does to the call being followed, to the connect speed
 * counters and to the file requests. Apply runs lines in order through ApplyLineRules with one
 * call, one set of counters and one sink, and returns all three as an Outcome. The caller and
 * request tables start from kEarlierCall, so a field that a rule must leave alone shows its old
 * value. The last test glues random lines together and compares Apply with Literally, which runs a
 * plainer model of the same rules.
 */
#include "loganalysis/line_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/line_rules_model.h"

namespace trwk {

// Prints a call in failure messages. It stands outside the unnamed namespace because
// argument-dependent lookup from gtest searches the namespace of CurrentCall itself, trwk, and
// would not find an operator hidden in the unnamed one.
std::ostream& operator<<(std::ostream& out, const CurrentCall& c) {
  return out << "{" << c.stamp.view() << "|" << c.name.view() << "|"
             << c.address.view() << "}";
}

namespace {

struct Request {
  std::string stamp, name, address, requested;
  friend bool operator==(const Request&, const Request&) = default;
};

std::ostream& operator<<(std::ostream& out, const Request& r) {
  return out << "{" << r.stamp << "|" << r.name << "|" << r.address << "|"
             << r.requested << "}";
}

class RecordingSink : public FileRequestSink {
 public:
  void FileRequested(const CurrentCall& call,
                     std::string_view requested) override {
    // The fields are copied into strings at once, since the same call object goes on changing as
    // later lines are applied.
    requests.push_back(
        {call.stamp, call.name, call.address, std::string(requested)});
  }
  std::vector<Request> requests;
};

// What the rules left: the call, the counters and the requests.
struct Outcome {
  CurrentCall call;
  SpeedCounters counters{};
  std::vector<Request> requests;
};

// Starts from `call`, empty unless given, and from zero counters. State passes from line to line
// within one Apply but not from one Apply to the next, so each table case stands alone.
Outcome Apply(const std::vector<std::string>& lines, CurrentCall call = {}) {
  Outcome out;
  out.call = std::move(call);
  RecordingSink sink;
  for (const std::string& line : lines) {
    ApplyLineRules(line, &out.call, &out.counters, sink);
  }
  out.requests = sink.requests;
  return out;
}

// The call the log was following before the line under test.
const CurrentCall kEarlierCall{"07/05 22:00:00", "Earlier Board", "1:1/1"};

// A message that begins at `column`, behind a stamp and filler dots.
std::string At(int column, std::string_view message) {
  std::string line = "07/05 23:15:03  ";
  // The stamp and its two blanks fill columns 1 to 16, so a message at column 32 takes 15 dots.
  // `column` must be at least 17: a smaller one would turn into a huge unsigned count.
  line.append(static_cast<std::size_t>(column - 17), '.');
  line += message;
  return line;
}

// kNone, being negative, leaves every counter at zero, the expected result when no speed is
// recognised.
SpeedCounters OneAt(int index) {
  SpeedCounters counters{};
  if (index >= 0) counters[static_cast<std::size_t>(index)] = 1;
  return counters;
}

// Positions in SpeedCounters, not the speeds themselves.
constexpr int k300 = 0, k1200 = 1, k2400 = 2, k9600 = 3, k14400 = 4, k16800 = 5,
              kNone = -1;

// A name ends at the line's first comma, and an address runs from behind the first double blank to
// the first comma or, for BinkleyTerm, the first dash, wherever these stand. So a comma at column
// 6, in the stamp, empties the name, and a dash at column 3 empties the address. Without a double
// blank the copy begins at column 2 and is cut at 12 characters.
TEST(LineRulesTest, CallerAddressAndCallEnd) {
  const struct {
    const char* what;
    std::string line;
    // Caller rules set the stamp and name and keep the old address; address rules do the reverse.
    CurrentCall after;
  } cases[] = {
      {"EMSI caller",
       "07/05 23:15:05  EMSI: Example Board, Anytown",
       {"07/05 23:15:05", "Example Board", "1:1/1"}},
      {"YOOHOO caller",
       "07/05 23:20:01  YOOHOO: Second Example, Elsewhere",
       {"07/05 23:20:01", "Second Example", "1:1/1"}},
      {"YOOHOO after EMSI on one line wins",
       "07/05 23:20:01  EMSI: Ab YOOHOO: Cd, x",
       {"07/05 23:20:01", "Cd", "1:1/1"}},
      {"name without a comma",
       "07/05 23:15:05  EMSI: Example Board",
       {"07/05 23:15:05", "", "1:1/1"}},
      {"comma before the tag",
       "07/05,23:15:05  EMSI: Example Board, Anytown",
       {"07/05,23:15:05", "", "1:1/1"}},
      {"name kept to 18",
       "07/05 23:15:05  EMSI: The Very Long Board Name Here, x",
       {"07/05 23:15:05", "The Very Long Boar", "1:1/1"}},
      {"tag first seen at column 16 is not acted on",
       "07/05 23:15:05 EMSI: One, EMSI: Two, x", kEarlierCall},
      {"D'Bridge address",
       "07/05 23:15:05  1:234/5, D'Bridge 1.53",
       {"07/05 22:00:00", "Earlier Board", "1:234/5"}},
      {"FrontDoor address",
       "07/05 23:15:05  2:250/1, FrontDoor 2.02",
       {"07/05 22:00:00", "Earlier Board", "2:250/1"}},
      {"InterMail address",
       "07/05 23:15:05  1:105/42.7, InterMail 2.29k",
       {"07/05 22:00:00", "Earlier Board", "1:105/42.7"}},
      {"BinkleyTerm address keeps its trailing blank",
       "07/05 23:20:14  2:345/6 - BinkleyTerm 2.60",
       {"07/05 22:00:00", "Earlier Board", "2:345/6 "}},
      {"address kept to 12",
       "07/05 23:15:05  1:2345/6789.12, FrontDoor 2.1",
       {"07/05 22:00:00", "Earlier Board", "1:2345/6789."}},
      {"mailer name at column 17 is not acted on",
       "07/05 23:15:05  D'Bridge 1.53, 1:234/5", kEarlierCall},
      {"a '-' in the stamp empties the address",
       "07-05 23:20:14  2:345/6 - BinkleyTerm 2.60",
       {"07/05 22:00:00", "Earlier Board", ""}},
      {"no double blank: the copy starts at column 2",
       "07/05 23:15:05 1:234/5, D'Bridge 1.53",
       {"07/05 22:00:00", "Earlier Board", "7/05 23:15:0"}},
      {"call complete", "07/05 23:16:40  Inbound call complete", {}},
      {"nothing to act on", "07/05 23:16:41  Sending NODEDIFF.A12",
       kEarlierCall},
  };
  for (const auto& c : cases) {
    const Outcome out = Apply({c.line}, kEarlierCall);
    EXPECT_EQ(out.call, c.after) << c.what;
    EXPECT_EQ(out.counters, SpeedCounters{}) << c.what;
    EXPECT_TRUE(out.requests.empty()) << c.what;
  }
}

// CONNECT must lie wholly within columns 32 to 48, and the three characters that begin eight
// columns after its start decide the counter: 14400 is known by 144, 2400 by 240. With CONNECT at
// column 38 the digits start at 46 and 240 just fits; at column 39 only 24 is left.
TEST(LineRulesTest, ConnectSpeeds) {
  const struct {
    std::string line;
    int counter;
  } cases[] = {
      {"07/05 23:15:03  Modem reports: CONNECT 14400/ARQ", k14400},
      {At(32, "CONNECT 9600"), k9600},
      {At(32, "CONNECT 300"), k300},
      {At(32, "CONNECT 1200/REL"), k1200},
      {At(32, "CONNECT 16800"), k16800},
      {At(38, "CONNECT 2400"), k2400},    // the last three digits at 46-48
      {At(31, "CONNECT 2400"), kNone},    // begins before the columns
      {At(39, "CONNECT 2400"), kNone},    // only "24" within them
      {At(43, "CONNECT 2400"), kNone},    // not wholly within them
      {At(32, "COCONNECT 2400"), k2400},  // after a "CO" that is not it
      {At(32, "CONNECT 12000"), k1200},   // known by its first three digits
      {At(32, "CONNECT 24000"), k2400},
      {At(32, "CONNECT 38400"), kNone},
      {At(32, "CONNECT 19200"), kNone},
      {At(32, "CONNECT 4800"), kNone},
      {At(32, "CONNECT  2400"), kNone},  // reads " 24"
      {At(32, "CONNECT $F0"), k2400},    // hexadecimal 240
      {At(32, "CONNECT $78"), k1200},
      {At(32, "CONNECT -30"), kNone},
      {At(32, "CONNECT"), kNone},
      // The columns are read as a number even without "CONNECT".
      {At(32, "      300"), k300},
      {At(32, "      300 "), kNone},
      {At(32, "     300300300300"), kNone},  // far too big for any counter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Apply({c.line}).counters, OneAt(c.counter)) << c.line;
  }
}

// Leading blanks, a sign and then $ for hexadecimal are accepted, in that order. Text that is not
// a number right to its last character gives 0, so "-$A" is -10 but "24 " is 0, not 24.
TEST(LineRulesTest, SpeedTextValue) {
  const struct {
    std::string_view text;
    int64_t value;
  } cases[] = {
      {"240", 240}, {" 24", 24},  {"  9", 9},     {"+12", 12}, {"-12", -12},
      {"$F0", 240}, {"$f0", 240}, {"-$A", -10},   {"24 ", 0},  {"2/4", 0},
      {"", 0},      {"   ", 0},   {"$", 0},       {"+", 0},    {"$G1", 0},
      {"1A", 0},    {"\t12", 0},  {"00300", 300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpeedTextValue(c.text), c.value) << "\"" << c.text << "\"";
  }
}

// The text handed on begins 11 characters after the start of the line's first "requested": the
// word itself and two more, usually a colon and a blank. If the word also stands before the tag,
// those two are " F" and the text starts at "ile(s)". The line is then shortened to this text
// before the speed is looked for, so a CONNECT at column 67 of the full line moves to column 32
// and counts.
TEST(LineRulesTest, FileRequests) {
  const CurrentCall& k = kEarlierCall;
  const struct {
    const char* what;
    std::string line;
    // No value means that the sink must not be called at all, which differs from a request with
    // empty text.
    std::optional<Request> request;
    int counter;
  } cases[] = {
      {"request", "07/05 23:15:20  File(s) requested: NODELIST.ZIP",
       Request{k.stamp, k.name, k.address, "NODELIST.ZIP"}, kNone},
      {"nothing after requested", "07/05 23:15:20  File(s) requested",
       Request{k.stamp, k.name, k.address, ""}, kNone},
      {"the connect rule sees the shortened line",
       "07/05 23:15:20  File(s) requested: " + std::string(31, '.') +
           "CONNECT 9600",
       Request{k.stamp, k.name, k.address,
               std::string(31, '.') + "CONNECT 9600"},
       k9600},
      {"a connect message before the request is cut off",
       At(32, "CONNECT 2400 File(s) requested: X"),
       Request{k.stamp, k.name, k.address, "X"}, kNone},
      {"the first 'requested' counts",
       "07/05 23:15:20  requested File(s) requested: A.ZIP",
       Request{k.stamp, k.name, k.address, "ile(s) requested: A.ZIP"}, kNone},
      {"tag at column 16", "07/05 23:15:20 File(s) requested: A.ZIP",
       std::nullopt, kNone},
  };
  for (const auto& c : cases) {
    const Outcome out = Apply({c.line}, kEarlierCall);
    std::vector<Request> expected;
    if (c.request) expected.push_back(*c.request);
    EXPECT_EQ(out.requests, expected) << c.what;
    EXPECT_EQ(out.counters, OneAt(c.counter)) << c.what;
    // A request reports the call but must neither change nor end it.
    EXPECT_EQ(out.call, kEarlierCall) << c.what;
  }
}

// The end of a call empties its stamp, name and address but not the counters. A request after it
// is still handed on, with empty call fields, and the next caller fills in the stamp and name
// while the address stays empty.
TEST(LineRulesTest, TheCallIsCarriedFromLineToLine) {
  const Outcome out = Apply({
      "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ",
      "07/05 23:15:05  EMSI: Example Board, Anytown",
      "07/05 23:15:05  1:234/5, D'Bridge 1.53",
      "07/05 23:15:20  File(s) requested: NODELIST.ZIP",
      "07/05 23:15:30  File(s) requested: FILES",
      "07/05 23:16:40  Inbound call complete",
      "07/05 23:16:50  File(s) requested: LATE.ZIP",
      "07/05 23:19:58  Modem reports: CONNECT 2400",
      "07/05 23:20:01  YOOHOO: Second Example, Elsewhere",
  });
  const std::vector<Request> expected = {
      {"07/05 23:15:05", "Example Board", "1:234/5", "NODELIST.ZIP"},
      {"07/05 23:15:05", "Example Board", "1:234/5", "FILES"},
      {"", "", "", "LATE.ZIP"},  // after the end of the call
  };
  EXPECT_EQ(out.requests, expected);
  EXPECT_EQ(out.call, (CurrentCall{"07/05 23:20:01", "Second Example", ""}));
  EXPECT_EQ(out.counters, (SpeedCounters{0, 0, 1, 0, 1, 0}));
}

// The rules read literally, one search per tag, as a yardstick for the
// single pass that finds the tags.
Outcome Literally(const std::string& line, CurrentCall call) {
  Outcome out;
  std::vector<testing::ModelRequest> requests;
  testing::ModelLineRules(line, &call, &out.counters, &requests);
  for (const testing::ModelRequest& r : requests) {
    out.requests.push_back({r.call.stamp, r.call.name, r.call.address, r.text});
  }
  out.call = call;
  return out;
}

TEST(LineRulesTest, AgreeWithTheRulesReadLiterally) {
  // Lines glued together from pieces that hold the tags, near misses of
  // them, commas, dashes and blanks, at every sort of column.
  const std::vector<std::string> pieces = {
      "07/05 23:15:05",
      "  ",
      " ",
      ",",
      "-",
      "EMSI: ",
      "EMS",
      "YOOHOO: ",
      "YOOHO",
      "Inbound call complete",
      "Inbound call",
      "File(s) requested: ",
      "File(s) request",
      "requested",
      "BinkleyTerm",
      "Binkley",
      "D'Bridge 1.",
      "D'Bridge 2.",
      "FrontDoor 2.",
      "InterMail 2.",
      "InterMail",
      "CONNECT ",
      "CONNECT",
      "2400",
      "300",
      "12000",
      "$F0",
      "Example Board",
      "1:234/5",
      "IEYFBD",
      "x",
  };
  // The fixed seed gives the same lines on every run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(1, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    for (int n = count(random); n > 0; --n) line += pieces[pick(random)];
    // Twelve pieces can reach 252 characters. The cut keeps to the 80 that LogReader hands out at
    // most, and may itself leave half a tag at the end.
    line.resize(std::min<std::size_t>(line.size(), 80));
    const Outcome fast = Apply({line}, kEarlierCall);
    const Outcome literal = Literally(line, kEarlierCall);
    ASSERT_EQ(fast.call, literal.call) << line;
    ASSERT_EQ(fast.counters, literal.counters) << line;
    ASSERT_EQ(fast.requests, literal.requests) << line;
  }
}

}  // namespace
}  // namespace trwk
