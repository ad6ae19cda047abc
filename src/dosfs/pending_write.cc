/*
 * Finishes file work inside a signal handler: SettleFilesBeforeDeath has the pending block written
 * first, then removes temporary files, and does neither when the signal is put off.
 */
#include "dosfs/pending_write.h"

#include <unistd.h>

#include <cerrno>

#include "base/pending_block.h"
#include "dosfs/temporary_files.h"

namespace trwk {

bool WritePendingBlockBeforeDeath(int signal) {
  PendingBlock block;
  if (!TakePendingBlock(signal, &block)) return false;
  if (block.fd < 0 || block.data == nullptr) return true;
  // The write may change errno, which the interrupted code might still read.
  const int saved_errno = errno;
  std::size_t done = 0;
  while (done < block.size) {
    const ssize_t n = write(block.fd, block.data + done, block.size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // nothing more can be done for the file now
    }
  }
  errno = saved_errno;
  return true;
}

bool SettleFilesBeforeDeath(int signal, bool may_put_off) {
  // A fault during the program's own write of the block skips this step, as it cannot wait.
  if (may_put_off || !PendingBlockWriteUnderway()) {
    if (!WritePendingBlockBeforeDeath(signal)) return false;
  }
  RemoveTemporaryFilesBeforeDeath();
  return true;
}

}  // namespace trwk
