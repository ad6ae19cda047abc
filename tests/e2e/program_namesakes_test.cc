// Directories whose names code page 437 cannot show share one DOS form
// (бибс and фидо are both ■■■■): the program writes into the one it was
// started in, walks into each by the entry it listed, and refuses a
// stored path that stands for more than one of them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// Two names of equal length, the first the byte-wise smaller.
struct Namesakes {
  std::string label;
  std::string smaller;
  std::string larger;
  std::string dos_name;  // code page 437, what both are called
};

const Namesakes kCyrillic = {"Cyrillic", "\xD0\xB1\xD0\xB8\xD0\xB1\xD1\x81",
                             "\xD1\x84\xD0\xB8\xD0\xB4\xD0\xBE",
                             "\xFE\xFE\xFE\xFE"};  // бибс, фидо
const Namesakes kEmoji = {"emoji", "w\xF0\x9F\x98\x80", "w\xF0\x9F\x98\x81",
                          "w\xFE"};  // w😀, w😁

// Where the namesakes stand and what the run then does. Every case makes
// both namesakes below C:\x and runs with -k -d C.
enum class Place {
  kWorkingDirectory,  // started in the larger one; the log in C:\DB
  kWalk,              // the log only in the larger one's DB; the smaller
                      // one has an empty DB
  kStoredPath,        // TRWK.CFG in C:\MAIL stores C:\x\<dos name>
  kWalkThenNoDrive,   // as kWalk, the bulletin stored on the unmapped Q:
};

struct NamesakeCase {
  std::string name;
  Namesakes names;
  Place place;
  int exit_code;
  std::string err;  // what standard error holds, after the host path
};

void PrintTo(const NamesakeCase& c, std::ostream* os) { *os << c.name; }

class NamesakeRunTest : public ::testing::TestWithParam<NamesakeCase> {};

TEST_P(NamesakeRunTest, LeadsToItsOwnDirectoryOrToNone) {
  const NamesakeCase& c = GetParam();
  const Namesakes& n = c.names;
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  FixClock(&options, /*fast=*/true);
  options.args = {"-k", "-d", "C"};
  const std::string smaller = "x/" + n.smaller;
  const std::string larger = "x/" + n.larger;
  node.MakeDir(smaller);
  node.MakeDir(larger);
  switch (c.place) {
    case Place::kWorkingDirectory:
      PlantLog(node, "DB/DBRIDGE.LOG");
      options.working_dir = node.Path(larger);
      break;
    case Place::kWalk:
      node.MakeDir(smaller + "/DB");
      PlantLog(node, larger + "/DB/DBRIDGE.LOG");
      break;
    case Place::kWalkThenNoDrive:
      node.MakeDir(smaller + "/DB");
      PlantLog(node, smaller + "/DB/DBRIDGE.LOG");
      PlantLog(node, larger + "/DB/DBRIDGE.LOG");
      node.Write("MAIL/TRWK.CFG",
                 ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "Q:\\"));
      break;
    case Place::kStoredPath:
      PlantLog(node, "DB/DBRIDGE.LOG");
      node.Write("MAIL/TRWK.CFG", ConfigRecordBytes("Dbridge", 178, "TRWK.ANS",
                                                    "C:\\x\\" + n.dos_name));
      break;
  }

  const UnattendedResult result = RunUnattended(options, "");
  EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
      << result.status.Describe() << "\n"
      << result.err;
  EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  if (c.err.empty()) {
    EXPECT_EQ(result.err, "");
  }
  // Nothing lands in the other namesake, ever.
  EXPECT_FALSE(node.Exists(smaller + "/TRWK.ANS"));
  EXPECT_FALSE(node.Exists(smaller + "/TRWK.CFG"));
  switch (c.place) {
    case Place::kWorkingDirectory:
      // The start directory's DOS form is not stored: it names both.
      EXPECT_EQ(node.Read(larger + "/TRWK.CFG"),
                ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ""));
      EXPECT_TRUE(node.Exists(larger + "/TRWK.ANS"));
      EXPECT_TRUE(node.Exists(larger + "/DBFreq.log"));
      break;
    case Place::kWalk:
      EXPECT_EQ(result.out.find("Can't find"), std::string::npos);
      EXPECT_TRUE(node.Exists("MAIL/TRWK.ANS"));
      break;
    case Place::kWalkThenNoDrive:
      EXPECT_FALSE(node.Exists("MAIL/TRWK.ANS"));
      break;
    case Place::kStoredPath:
      EXPECT_FALSE(node.Exists(larger + "/TRWK.ANS"));
      EXPECT_NE(result.out.find("Runtime error 003 at "), std::string::npos)
          << Printable(result.out);
      break;
  }
}

std::vector<NamesakeCase> Cases() {
  std::vector<NamesakeCase> cases;
  for (const Namesakes& n : {kCyrillic, kEmoji}) {
    cases.push_back(
        {"WorkingDirectory" + n.label, n, Place::kWorkingDirectory, 0, ""});
    cases.push_back({"Walk" + n.label, n, Place::kWalk, 0, ""});
    cases.push_back({"StoredPath" + n.label, n, Place::kStoredPath, 3,
                     ": path not found: " + AnsiPicture(n.dos_name) +
                         " stands for more than one name\n"});
    // The namesakes the walk met are not what a later failure was about.
    cases.push_back({"WalkThenNoDrive" + n.label, n, Place::kWalkThenNoDrive, 3,
                     "Q:\\TRWK.ANS: path not found: drive Q: is not mapped "
                     "(set TRWK_DRIVE_Q=DIR)\n"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Namesakes, NamesakeRunTest,
                         ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
}  // namespace trwk::e2e
