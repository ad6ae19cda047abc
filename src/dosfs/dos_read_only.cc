/*
 * Tests the mode bits, then asks the kernel; failures other than EACCES, EPERM or EROFS count as
 * not read-only.
 */
#include "dosfs/dos_read_only.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace trwk {

bool IsReadOnlyFile(const struct stat& st, int dir, const char* name) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  if (faccessat(dir, name, W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

}  // namespace trwk
