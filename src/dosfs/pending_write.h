#ifndef TARNOWICK_DOSFS_PENDING_WRITE_H_
#define TARNOWICK_DOSFS_PENDING_WRITE_H_

namespace trwk {

// For the handler of a signal that ends the process: writes the pending
// block of records (base/pending_block.h) to its file with write(2).
// Async-signal-safe. False when the program is writing that block itself;
// the signal is then sent again once that write is done.
bool WritePendingBlockBeforeDeath(int signal);

// For the handler of a signal that ends the process: what the files need
// before it goes. The pending block is written as above, and the temporary
// file of a replacement in flight is removed (dosfs/temporary_files.h).
// Async-signal-safe. A signal that may not be put off (`may_put_off`
// false: a fault of the processor) finds the block written when the
// program is writing it just then, and is never put off.
bool SettleFilesBeforeDeath(int signal, bool may_put_off);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_PENDING_WRITE_H_
