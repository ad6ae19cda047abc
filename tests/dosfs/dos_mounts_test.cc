/*
 * Gives PseudoMounts a fixed mountinfo text and checks its two answers, by device number and by
 * name of mount point, against what that text says.
 */
#include "dosfs/dos_mounts.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace trwk {
namespace {

// In mountinfo the type follows the lone dash, because optional fields such as shared:2 may or may
// not stand before it.
TEST(PseudoMountsTest, KernelFileSystemsAndRunTimePlacesCount) {
  const PseudoMounts mounts = PseudoMounts::FromMountInfo(
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "23 27 0:6 / /dev rw,nosuid shared:2 - tmpfs tmpfs rw,mode=755\n"
      "24 27 0:30 / /run rw - tmpfs tmpfs rw\n"
      "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      "28 27 0:25 / /tmp rw - tmpfs tmpfs rw\n"
      "29 27 0:40 / /mnt/odd\\040place rw master:1 - cgroup2 cgroup2 rw\n"
      "30 27 8:1 / /home rw - ext4 /dev/sda1 rw\n"
      "broken line\n");
  // The type alone does not decide: tmpfs counts at /dev and /run, but not at /tmp.
  const struct {
    unsigned major;
    unsigned minor;
    bool pseudo;
  } devices[] = {{0, 20, true},  {0, 6, true},  {0, 30, true}, {254, 0, false},
                 {0, 25, false}, {0, 40, true}, {8, 1, false}};
  for (const auto& d : devices) {
    EXPECT_EQ(mounts.IsPseudoDevice(makedev(d.major, d.minor)), d.pseudo)
        << d.major << ":" << d.minor;
  }
  for (const char* name : {"proc", "dev", "run", "odd place"}) {
    EXPECT_TRUE(mounts.MayBeMountPoint(name)) << name;
  }
  // Octal 040 is a space, so only the decoded name matches.
  for (const char* name : {"tmp", "home", "odd\\040place", ""}) {
    EXPECT_FALSE(mounts.MayBeMountPoint(name)) << name;
  }
}

}  // namespace
}  // namespace trwk
