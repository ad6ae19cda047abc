// A run's outputs over drives in memory (so also in the Windows build): the
// files named on the command line are host paths, named on the drive that
// holds them, and a failed output leaves the others written.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "app/run.h"
#include "support/config_record_bytes.h"
#include "support/memory_file_system.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

using testing::MemoryFileSystem;

constexpr char kLog[] =
    "07/05 23:14:58  Incoming call\r\n"
    "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
    "07/05 23:16:40  Inbound call complete\r\n";

using testing::ConfigBytes;

TEST(RunOutputsTest, NamedOnTheDriveThatHoldsThemAndWrittenPastAFailure) {
  const struct Case {
    const char* name;
    const char* ansi_path;
    const char* html;  // a host path; D: is /srv/bbs, the working directory
    const char* page;  // where it lands; nullptr: nowhere
    int exit_code;
    const char* trailer;
  } cases[] = {
      {"relative", "D:\\", "web/page.html", "D:\\WEB\\PAGE.HTML", 0, ""},
      {"absolute", "D:\\", "/srv/www/page.html", "E:\\PAGE.HTML", 0, ""},
      {"bulletin fails", "D:\\NOWHERE", "page.html", "D:\\PAGE.HTML", 3,
       "Runtime error 003 at 0004:0010.\r\n"},
      {"on no drive", "D:\\", "/etc/page.html", nullptr, 3,
       "Runtime error 003 at 0006:0010.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files("D:\\");
    files.MapHostDirectory('D', "/srv/bbs");
    files.MapHostDirectory('E', "/srv/www");
    files.set_host_working_directory("/srv/bbs");
    files.AddFile("C:\\DB\\DBRIDGE.LOG", kLog);
    files.AddFile("D:\\TRWK.CFG", ConfigBytes(c.ansi_path));
    files.AddDirectory("D:\\WEB");
    files.AddDrive('E');
    testing::ScriptedTerminal terminal;
    testing::FixedClock clock(testing::SampleMoment());
    BreakFlag break_flag;
    std::ostringstream errors;
    Host host{terminal, files, clock, break_flag, &errors, nullptr};
    TextScreen screen;
    RunOptions options;
    options.keep_config = true;
    options.drive = 'C';
    options.html = c.html;
    EXPECT_EQ(RunProgram(host, screen, options), c.exit_code) << errors.str();
    EXPECT_EQ(terminal.trailer(), c.trailer);
    if (c.page != nullptr) {
      EXPECT_NE(files.Contents(c.page).find("<title>"), std::string::npos);
    }
    EXPECT_EQ(files.Exists("D:\\TRWK.ANS"), c.ansi_path == std::string("D:\\"));
  }
}

}  // namespace
}  // namespace trwk
