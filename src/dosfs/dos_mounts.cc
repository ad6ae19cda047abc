/*
 * Turns mount table text into two sets: the device numbers and the last path parts of mounts
 * picked by type or by place. FromSystem reads the whole table and hands it to FromMountInfo,
 * which splits each line into fields and skips a line that lacks a type or a device number. The
 * lookups in the header answer from these two sets alone.
 */
#include "dosfs/dos_mounts.h"

#include <sys/sysmacros.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace trwk {

namespace {

constexpr std::array<std::string_view, 22> kPseudoTypes = {
    "proc",       "sysfs",      "devtmpfs", "devpts",      "cgroup", "cgroup2",
    "securityfs", "debugfs",    "tracefs",  "configfs",    "pstore", "bpf",
    "mqueue",     "hugetlbfs",  "fusectl",  "binfmt_misc", "autofs", "efivarfs",
    "selinuxfs",  "rpc_pipefs", "nsfs",     "fuse.lxcfs"};

// Whatever is mounted here or below holds run-time state, not files.
constexpr std::array<std::string_view, 4> kPseudoPlaces = {"/proc", "/sys",
                                                           "/dev", "/run"};

bool IsPseudoType(std::string_view type) {
  for (std::string_view t : kPseudoTypes) {
    if (t == type) return true;
  }
  return false;
}

bool IsPseudoPlace(std::string_view mount_point) {
  for (std::string_view p : kPseudoPlaces) {
    // The prefix must end at a slash or at the end of the path: "/dev/shm" matches "/dev",
    // "/devices" does not.
    if (mount_point.substr(0, p.size()) == p &&
        (mount_point.size() == p.size() || mount_point[p.size()] == '/')) {
      return true;
    }
  }
  return false;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// mountinfo writes blanks, tabs, newlines and "\" in paths as octal escapes.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && IsOctal(text[i + 1]) &&
        IsOctal(text[i + 2]) && IsOctal(text[i + 3])) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits
      // after it is kept as it stands.
      out += static_cast<char>((text[i + 1] - '0') * 64 +
                               (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // Runs one step past the end so that the last field is closed too. The views point into the
  // caller's text and must not outlive it.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ' ') continue;
    if (i > start) fields.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  return fields;
}

}  // namespace

PseudoMounts PseudoMounts::FromMountInfo(std::string_view text) {
  PseudoMounts mounts;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    // id parent major:minor root mount-point options [tags...] - type ...
    const std::vector<std::string_view> fields = Fields(line);
    // The number of tags varies, so the type can only be found from the lone "-", which comes no
    // earlier than field 6.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 1 >= fields.size()) continue;
    // Unescaped only after the split, or a blank in the path would shift the later fields.
    const std::string mount_point = Unescape(fields[4]);
    if (!IsPseudoType(fields[dash + 1]) && !IsPseudoPlace(mount_point))
      continue;

    const std::string device(fields[2]);
    const std::size_t colon = device.find(':');
    if (colon == std::string::npos) continue;
    const unsigned long major = std::strtoul(device.c_str(), nullptr, 10);
    const unsigned long minor =
        std::strtoul(device.c_str() + colon + 1, nullptr, 10);
    mounts.devices_.insert(
        makedev(static_cast<unsigned>(major), static_cast<unsigned>(minor)));
    // A mount at "/" has no last part, so only its device is kept; "/sys/fs/cgroup" adds "cgroup".
    const std::size_t slash = mount_point.rfind('/');
    if (slash != std::string::npos && slash + 1 < mount_point.size()) {
      mounts.names_.insert(mount_point.substr(slash + 1));
    }
  }
  return mounts;
}

PseudoMounts PseudoMounts::FromSystem() {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  return FromMountInfo(text);
}

}  // namespace trwk
