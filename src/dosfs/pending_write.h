#ifndef TARNOWICK_DOSFS_PENDING_WRITE_H_
#define TARNOWICK_DOSFS_PENDING_WRITE_H_

namespace trwk {

// For the handler of a signal that ends the process: writes the pending
// block of records (base/pending_block.h) to its file with write(2).
// Async-signal-safe. False when the program is writing that block itself;
// the signal is then sent again once that write is done.
bool WritePendingBlockBeforeDeath(int signal);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_PENDING_WRITE_H_
