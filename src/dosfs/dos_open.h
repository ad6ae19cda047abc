#ifndef TARNOWICK_DOSFS_DOS_OPEN_H_
#define TARNOWICK_DOSFS_DOS_OPEN_H_

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dosfs/dos_file.h"
#include "dosfs/drive_map.h"
#include "dosfs/held_directory.h"
#include "ports/file_system.h"

namespace trwk {

// A file as the program opens or makes it: the directory that holds it,
// held, and its host name there. Everything done to the file is done by
// that name in that directory.
struct HeldFile {
  HeldDirectory dir;
  std::string name;

  // The host path, for messages.
  std::string Path() const { return dir.PathOf(name); }
};

// The file `name` in the directory `place`, both as DOS spelt them, found
// without regard to case. For a file the program writes (`rule`
// kTrustedLinks) the symbolic links it is are followed to the file they
// lead to, by that rule, and so are those on the way; `*missing` tells
// that the file does not exist (yet). Returns a DOS error.
int LocateHeldFile(const HostPlace& place, std::string_view name, LinkRule rule,
                   HeldFile* file, bool* missing);

// The same for a host path as the user gave it, taken by the host's rules
// alone: its names are the host's, whatever DOS would make of them.
int LocateHostFile(std::string_view host_path, LinkRule rule, HeldFile* file,
                   bool* missing);

// Which file `file` is, as the host tells files apart: "file D:I" (its
// device and inode) when it exists, else "new D:I/NAME" (its directory's,
// and its name as the DOS side matches names, without regard to case).
// `*name_identity`, when given, gets the second form in either case.
std::string IdentityOf(const HeldFile& file,
                       std::string* name_identity = nullptr);

// Opens an existing regular file. Anything else (a directory, device, FIFO
// or socket) is refused with 5 without being opened, so nothing can block.
// A file that counts as read-only is refused with 5 for writing. A file
// located for reading is reached through any link; one to write is no
// link (LocateHeldFile followed them), and to write at its end a link put
// there since is refused.
int OpenExistingFile(const HeldFile& file, FileAccess access, bool append,
                     std::unique_ptr<DosFile>* opened);

// Starts the replacement of the file (or its creation): see
// MakeReplacingFile. A directory this process may not write in still lets
// it rewrite a file it may write there, in place: truncated, then written;
// `*in_place` tells which (it may be null). A replaced file keeps its
// permissions; a new one gets the usual ones (0666 less the umask).
// `accept`, when given, is asked with the identity of the file about to be
// replaced (IdentityOf, both forms) before anything is made or truncated;
// a DOS error from it refuses the file.
int CreateReplacingFile(
    HeldFile file, std::unique_ptr<DosFile>* created, bool* in_place,
    const std::function<int(const std::string& identity,
                            const std::string& name_identity)>& accept);

// The identity of the file `st` describes, as IdentityOf forms it for a
// file that exists ("file D:I").
std::string ExistingFileIdentity(const struct stat& st);

// A device the command line named, held from one walk of its path: the
// kernel follows its links (/dev/stdout leads through /proc), and what it
// leads to is held by an O_PATH descriptor, with its status.
class HeldDevice {
 public:
  HeldDevice() = default;
  HeldDevice(const HeldDevice&) = delete;
  HeldDevice& operator=(const HeldDevice&) = delete;
  ~HeldDevice();

  // The identity of the regular file it leads to (/dev/stdout redirected
  // to a file); empty for a device, which no output of the run replaces.
  std::string Identity() const;

 private:
  friend bool HoldDevicePath(const std::string&, HeldDevice*);
  friend int OpenDeviceToWrite(const HeldDevice&, std::unique_ptr<DosFile>*);
  int fd_ = -1;
  struct stat st_ {};
};

// Holds what `host_path` leads to when it is a device rather than a file to
// replace: a name under /dev/ (/dev/stdout, /dev/fd/3), or one that leads
// to a character device or a FIFO. Such a path is written in place. False,
// holding nothing, for any other path, or one that leads nowhere.
bool HoldDevicePath(const std::string& host_path, HeldDevice* device);

// Opens the held device to write in place, at its end: the object held,
// opened again through its descriptor, never the path anew. A FIFO that no
// process reads is refused rather than waited for; a directory too.
int OpenDeviceToWrite(const HeldDevice& device,
                      std::unique_ptr<DosFile>* opened);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_OPEN_H_
