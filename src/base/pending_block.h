#ifndef TARNOWICK_BASE_PENDING_BLOCK_H_
#define TARNOWICK_BASE_PENDING_BLOCK_H_

#include <cstddef>

namespace trwk {

// Records collected in memory for a file and not yet written would be lost
// when a signal ends the process. The one collector that holds such a block
// (DBFreq.log's) registers it here, and the handler of the signals that end
// the process takes it and writes it before the process goes, so the file
// holds every record collected so far.
//
// Everything here is async-signal-safe; the program changes the block only
// from its main thread.

// Watches `data` as the block for the host descriptor `fd` (-1 where the
// file has none), empty at first. One block at a time.
void WatchPendingBlock(int fd, const char* data);
// Stops watching; a signal after this writes nothing.
void UnwatchPendingBlock();
// The first `size` bytes of the block hold whole records. Called after the
// bytes are in place.
void SetPendingBlockSize(std::size_t size);

// Around a write of the block by the program itself: a signal that would end
// the process meanwhile is put off until EndPendingBlockWrite, which sends
// it again, so the block is written neither twice nor not at all.
void BeginPendingBlockWrite();
void EndPendingBlockWrite();
// Whether the program is writing the block itself just now.
bool PendingBlockWriteUnderway();

// What a handler may write before the process goes.
struct PendingBlock {
  int fd = -1;
  const char* data = nullptr;
  std::size_t size = 0;
};

// For the handler of `signal`: false while the program is writing the block
// itself (the signal is then put off, see above); otherwise true, with the
// block in *block, handed out once.
bool TakePendingBlock(int signal, PendingBlock* block);

}  // namespace trwk

#endif  // TARNOWICK_BASE_PENDING_BLOCK_H_
