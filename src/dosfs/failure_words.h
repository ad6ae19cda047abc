#ifndef TARNOWICK_DOSFS_FAILURE_WORDS_H_
#define TARNOWICK_DOSFS_FAILURE_WORDS_H_

#include <string>

namespace trwk {

// Some failures say more on the host than their DOS error number does: a
// write error (101) that is a file grown to the size limit, not a full
// disk; access denied (5) that is a symbolic link the program will not
// follow. The host notes their words where the failure happens, for the
// line on standard error that reports it.

// Notes `words` for the last failure with `dos_error`.
void NoteFailureWords(int dos_error, std::string words);

// The words noted for the last failure with `dos_error`; empty when none
// were.
std::string FailureWords(int dos_error);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_FAILURE_WORDS_H_
