/*
 * Checks the mapping from host errno values to DOS error numbers. Several host errors may share
 * one number: a full disk, a spent quota and a file grown too large all give 101, and an errno
 * without its own number gives 162.
 */
#include "dosfs/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "ports/file_system.h"

namespace trwk {
namespace {

TEST(DosErrorTest, HostErrorsBecomeDosNumbers) {
  const struct {
    int error;
    int dos;
  } cases[] = {
      {0, 0},           {ENOENT, 2},  {ENOTDIR, 3},  {ENAMETOOLONG, 3},
      {ELOOP, 3},       {EMFILE, 4},  {ENFILE, 4},   {EACCES, 5},
      {EPERM, 5},       {EISDIR, 5},  {ENOSPC, 101}, {EDQUOT, 101},
      {EFBIG, 101},     {EROFS, 150},  // write protected
      {ENXIO, 152},                    // not ready
      {ENOMEDIUM, 152}, {EIO, 162},    // general failure
      {EINVAL, 162},                   // anything unknown is a general failure
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.error), c.dos) << "errno " << c.error;
  }
}

}  // namespace
}  // namespace trwk
