#include "app/verbose_report.h"

#include <gtest/gtest.h>

#include <string>

namespace trwk {
namespace {

// The lines of --verbose for the facts of runs that ended at each step.
TEST(VerboseReportTest, OneLinePerFact) {
  const NamedFile old_log{"C:\\OLD\\DBRIDGE.LOG", "/srv/fido/OLD/DBRIDGE.LOG"};
  const NamedFile other{"C:\\X\\DBRIDGE.LOG", "/srv/fido/X/DBRIDGE.LOG"};
  const NamedFile log{"C:\\DB\\DBRIDGE.LOG", "/srv/fido/DB/DBRIDGE.LOG"};
  const NamedFile bulletin{"D:\\TRWK.ANS", "/srv/bbs/TRWK.ANS"};

  RunFacts walked;
  walked.log_name = "Dbridge.log";
  walked.walked = true;
  walked.logs_met = {old_log, other, log};
  walked.log = log;
  walked.log_bytes = 1;
  walked.log_lines = 12345;
  walked.written = {bulletin, {"D:\\DRIVE.PNG", ""}};
  walked.written_in_place = {bulletin};
  walked.counters = SpeedCounters{0, 0, 1, 0, 0, 0};
  walked.requests_written = 1;

  RunFacts named;
  named.log_name = "Dbridge.log";
  named.log = log;
  named.log_lines = 1;

  // The totals were shown: 1234 connections at four speeds, no request.
  RunFacts counted = named;
  counted.counters = SpeedCounters{1000, 0, 200, 30, 4, 0};

  // Another run held the working directory: the wait comes first, before
  // anything the run did.
  RunFacts waited = named;
  waited.lock_directory = "/srv/bbs";
  waited.lock_waited = true;

  RunFacts unlocked;
  unlocked.lock_directory = "/mnt/share";
  unlocked.lock_unavailable = "its file system does not support locks";

  // A byte 26 stopped the scan: at the file's last byte, and before it.
  RunFacts marked_last = named;
  marked_last.log_bytes = 1429;
  marked_last.log_end_mark = 1428;
  RunFacts marked = marked_last;
  marked.log_end_mark = 1382;

  RunFacts none_met;
  none_met.log_name = "Dbridge.log";
  none_met.walked = true;

  // The walk could not read the drive's root, nor a directory that the
  // host has no name for.
  RunFacts unread = none_met;
  unread.unread = {{{"C:\\", "/srv/fido"}, "access denied"},
                   {{"C:\\KEPT", ""}, "too many open files"}};

  const struct Case {
    const char* name;
    RunFacts facts;
    std::string report;
  } cases[] = {
      {"ended before the drive prompt", RunFacts{}, ""},
      {"walked, three logs met", walked,
       "tarnowick: the walk met 3 logs named Dbridge.log\n"
       "tarnowick: passed over C:\\OLD\\DBRIDGE.LOG "
       "(/srv/fido/OLD/DBRIDGE.LOG)\n"
       "tarnowick: passed over C:\\X\\DBRIDGE.LOG (/srv/fido/X/DBRIDGE.LOG)\n"
       "tarnowick: read C:\\DB\\DBRIDGE.LOG (/srv/fido/DB/DBRIDGE.LOG): "
       "1 byte, 12345 lines\n"
       "tarnowick: wrote D:\\TRWK.ANS (/srv/bbs/TRWK.ANS)\n"
       // A file the host has no name for is named on its drive alone.
       "tarnowick: wrote D:\\DRIVE.PNG\n"
       // Its directory took no new file: truncated and written anew.
       "tarnowick: D:\\TRWK.ANS (/srv/bbs/TRWK.ANS) written in place: its "
       "directory is not writable\n"
       // The figures last: the total of every speed, the records written.
       "tarnowick: 1 connection counted, 1 file request written to "
       "DBFreq.log\n"},
      {"counted, nothing requested", counted,
       "tarnowick: no walk: the log was named with --log\n"
       "tarnowick: read C:\\DB\\DBRIDGE.LOG (/srv/fido/DB/DBRIDGE.LOG): "
       "0 bytes, 1 line\n"
       "tarnowick: 1234 connections counted, 0 file requests written to "
       "DBFreq.log\n"},
      {"named with --log", named,
       "tarnowick: no walk: the log was named with --log\n"
       "tarnowick: read C:\\DB\\DBRIDGE.LOG (/srv/fido/DB/DBRIDGE.LOG): "
       "0 bytes, 1 line\n"},
      {"an end mark before the last byte", marked,
       "tarnowick: no walk: the log was named with --log\n"
       "tarnowick: read C:\\DB\\DBRIDGE.LOG (/srv/fido/DB/DBRIDGE.LOG): "
       "1429 bytes, 1 line\n"
       "tarnowick: an end mark (byte 26) at offset 1382 ended the scan: 46 "
       "bytes after it left unread\n"},
      {"an end mark as the last byte", marked_last,
       "tarnowick: no walk: the log was named with --log\n"
       "tarnowick: read C:\\DB\\DBRIDGE.LOG (/srv/fido/DB/DBRIDGE.LOG): "
       "1429 bytes, 1 line\n"
       "tarnowick: an end mark (byte 26) at offset 1428 ended the scan: 0 "
       "bytes after it left unread\n"},
      {"walked, none met", none_met,
       "tarnowick: the walk met 0 logs named Dbridge.log\n"},
      {"walked, directories not read", unread,
       "tarnowick: the walk met 0 logs named Dbridge.log\n"
       "tarnowick: the walk could not read C:\\ (/srv/fido): access denied\n"
       "tarnowick: the walk could not read C:\\KEPT: too many open files\n"},
      {"waited for another run", waited,
       "tarnowick: waited for another run in /srv/bbs to end\n"
       "tarnowick: no walk: the log was named with --log\n"
       "tarnowick: read C:\\DB\\DBRIDGE.LOG (/srv/fido/DB/DBRIDGE.LOG): "
       "0 bytes, 1 line\n"},
      {"went on without the lock", unlocked,
       "tarnowick: went on without locking /mnt/share: its file system does "
       "not support locks\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VerboseReport(c.facts), c.report);
  }
}

}  // namespace
}  // namespace trwk
