#ifndef TARNOWICK_DOSFS_DOS_ERROR_H_
#define TARNOWICK_DOSFS_DOS_ERROR_H_

namespace trwk {

// The DOS error number for a host errno value: the one table every file
// operation goes through. 0 stays 0; whatever the table does not know is
// the device's general failure (162).
int DosErrorFromErrno(int error);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_ERROR_H_
