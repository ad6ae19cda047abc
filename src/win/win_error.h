#ifndef TARNOWICK_WIN_WIN_ERROR_H_
#define TARNOWICK_WIN_WIN_ERROR_H_

namespace trwk {

// The DOS error number (as the run-time error report shows it) for a
// Windows error code (GetLastError); 0 for 0. Codes with no DOS meaning of
// their own are a general failure (162).
int DosErrorFromWindows(unsigned long error);

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_ERROR_H_
