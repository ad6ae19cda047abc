#ifndef TARNOWICK_PORTS_FILE_SYSTEM_H_
#define TARNOWICK_PORTS_FILE_SYSTEM_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace trwk {

// DOS error numbers as the run-time error report shows them.
namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;  // the file was closed already
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kReadError = 100;   // a record read found too few bytes
inline constexpr int kWriteError = 101;  // a write stopped short (disk full)
inline constexpr int kDeviceBase = 150;  // 150 + device error (152 not ready)
inline constexpr int kGeneralFailure = 162;
}  // namespace dos_error

// DOS file attribute bits.
namespace dos_attr {
inline constexpr uint8_t kReadOnly = 1;
inline constexpr uint8_t kHidden = 2;
inline constexpr uint8_t kSystem = 4;
inline constexpr uint8_t kDirectory = 16;
inline constexpr uint8_t kArchive = 32;
}  // namespace dos_attr

// The attribute byte of a found entry; it reads like a plain byte.
//
// Whether a file is read-only costs the host one look at that file, which a
// walk over a whole drive (hundreds of thousands of files, none of whose
// read-only bits it reads) cannot afford. So a search may leave that one bit
// open, to be looked up the first time the whole byte is read. Testing other
// bits, as in `attr & dos_attr::kDirectory`, never looks it up.
class EntryAttr {
 public:
  // Where an open read-only bit is looked up.
  class Source {
   public:
    virtual ~Source() = default;
    virtual bool IsReadOnly(std::size_t index) const = 0;
  };

  // A byte with every bit known. Implicit: this type stands for a byte.
  constexpr EntryAttr(uint8_t bits = 0) : bits_(bits) {}  // NOLINT
  // `bits` without the read-only bit, which `source` tells for `index`.
  EntryAttr(uint8_t bits, std::shared_ptr<const Source> source,
            std::size_t index)
      : bits_(bits), index_(index), source_(std::move(source)) {}

  operator uint8_t() const { return source_ ? Resolve() : bits_; }  // NOLINT

  template <std::integral T>
  friend auto operator&(const EntryAttr& attr, T mask) {
    return attr.BitsFor(static_cast<uint8_t>(mask)) & mask;
  }
  template <std::integral T>
  friend auto operator&(T mask, const EntryAttr& attr) {
    return mask & attr.BitsFor(static_cast<uint8_t>(mask));
  }
  template <class Char, class Traits>
  friend std::basic_ostream<Char, Traits>& operator<<(
      std::basic_ostream<Char, Traits>& out, const EntryAttr& attr) {
    return out << static_cast<int>(static_cast<uint8_t>(attr));
  }

 private:
  uint8_t BitsFor(uint8_t mask) const {
    return (mask & dos_attr::kReadOnly) != 0 ? static_cast<uint8_t>(*this)
                                             : bits_;
  }
  uint8_t Resolve() const {
    if (source_->IsReadOnly(index_)) bits_ |= dos_attr::kReadOnly;
    source_.reset();
    return bits_;
  }

  mutable uint8_t bits_;
  std::size_t index_ = 0;
  mutable std::shared_ptr<const Source> source_;
};

// One entry that a directory search reports.
struct DirEntry {
  std::string name;  // host spelling, not shortened
  EntryAttr attr;
  // The host's own name where `name` loses it (■ for what code page 437
  // lacks, so that more than one host name may share `name`); empty
  // otherwise. FileSystem::Follow takes it.
  std::string host_name;
};

// One directory search (find-first / find-next). Each search keeps its own
// state, so nested searches do not disturb each other. A search that fails
// (missing path, unreadable directory, unknown drive) simply has no entries.
class DirSearch {
 public:
  virtual ~DirSearch() = default;
  // The next matching entry; false when there are no more.
  virtual bool Next(DirEntry* entry) = 0;
  // Why the search has no entries when its directory could not be read
  // (access denied for one the user may not read), as a DOS error; kNone
  // when it was read, or when the host does not tell.
  virtual int Error() const { return dos_error::kNone; }
};

// An open file. Every call returns a DOS error number, 0 for success.
class DosFile {
 public:
  virtual ~DosFile() = default;

  // Reads exactly `size` bytes; fewer available gives kReadError (100).
  // Built on Read, for every file whose reads may come in pieces.
  virtual int ReadRecord(void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      std::size_t got = 0;
      const int error =
          Read(static_cast<char*>(data) + done, size - done, &got);
      if (error != dos_error::kNone) return error;
      if (got == 0) return dos_error::kReadError;
      done += got;
    }
    return dos_error::kNone;
  }

  // Reads up to `size` bytes at the current position; *got is 0 at the end.
  virtual int Read(void* data, std::size_t size, std::size_t* got) = 0;

  // Reads up to `size` bytes at `offset` from the file's start, the
  // current position left where it was; *got is 0 past the end. Files that
  // cannot be read out of order give kInvalidFunction: a reader of a
  // file's last lines then reads it through instead.
  virtual int ReadAt(int64_t offset, void* data, std::size_t size,
                     std::size_t* got) {
    (void)offset;
    (void)data;
    (void)size;
    *got = 0;
    return dos_error::kInvalidFunction;
  }

  // The file's size in bytes, wherever the current position is. Files
  // that have no size of their own (a pipe, a device) give
  // kInvalidFunction: a reader that needs it reads them through instead.
  virtual int Size(int64_t* size) {
    *size = 0;
    return dos_error::kInvalidFunction;
  }

  // Writes all of `data`; a short write gives kWriteError (101).
  virtual int Write(std::string_view data) = 0;

  // Closes the file. For a file made by Create, this is the moment the new
  // contents replace the old file; after a failed write nothing is replaced.
  virtual int Close() = 0;

  // For a file made by Create that is written on after its first part
  // (DBFreq.log: its header, then its records as the scan finds them):
  // puts what was written so far in the old file's place, as Close would,
  // but keeps the file open, so that later writes go on at its end in the
  // very file that replaced the old one, never in another of its name.
  // BeginReplace starts it where the host can do that while the program
  // does other work (the new contents made safe on the disk before they
  // replace the old file take a busy disk tens of milliseconds);
  // FinishReplace waits for it and gives its DOS error; after a failure
  // the old file stays and this one is closed. Nothing else is done with
  // the file in between. Close afterwards only closes. A file that was
  // not made by Create has nothing to replace (1, invalid function).
  virtual void BeginReplace() {}
  virtual int FinishReplace() { return dos_error::kInvalidFunction; }

  // The host's descriptor of the open file, -1 where there is none. Only a
  // signal handler's last write uses it.
  virtual int HostHandle() const { return -1; }
};

// The DOS file and directory services over the host's file system. Paths are
// DOS paths: "\" or "/" separators, an optional drive "X:", relative to the
// current directory without one.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The current directory as DOS shows it: «C:\» or «C:\MAIL\DB».
  virtual std::string CurrentDirectory() = 0;

  // find-first over a path ending in a name pattern ("C:\MAIL\*.*"), with an
  // attribute mask. Never null.
  virtual std::unique_ptr<DirSearch> FindFirst(std::string_view path_pattern,
                                               uint8_t attr_mask) = 0;

  // Creates (replaces) a file for writing. The old file, if any, is replaced
  // only when the new one was written whole and closed.
  virtual int Create(std::string_view path, std::unique_ptr<DosFile>* file) = 0;
  virtual int OpenRead(std::string_view path,
                       std::unique_ptr<DosFile>* file) = 0;
  virtual int OpenReadWrite(std::string_view path,
                            std::unique_ptr<DosFile>* file) = 0;
  // Opens an existing file for writing at its end.
  virtual int OpenAppend(std::string_view path,
                         std::unique_ptr<DosFile>* file) = 0;

  // Makes the DOS path `path` of a directory that a search just reported as
  // `entry` (its parent's path, a backslash and entry.name) lead to that very
  // directory from now on, also where its DOS name stands for more than
  // one host name. A walk descends by the entries it listed this way,
  // never by a guess. Nothing to do where entry.host_name is empty.
  virtual void Follow(std::string_view path, const DirEntry& entry) {
    (void)path;
    (void)entry;
  }

  // The host's own name for the file or directory a DOS path names, for
  // messages («/srv/bbs/TRWK.ANS» for «C:\BBS\TRWK.ANS», whether or not it
  // exists); empty when the host has none (no such drive).
  virtual std::string HostPath(std::string_view path) = 0;

  // The DOS path that reaches the host's file `host_path`, a path as the
  // shell gives it (relative to the process's working directory): on the
  // mapped drive that holds it, chosen as for the current directory («D:\WWW
  // \CALLS.PNG» for «www/calls.png» with D: the working directory). Empty
  // when no drive holds it.
  virtual std::string DosPathOf(std::string_view host_path) = 0;

  // The host's own words for the last failure with the DOS error `error`,
  // where they tell more than the error's number does ("file too large"
  // for a write error); empty otherwise.
  virtual std::string HostErrorWords(int error) {
    (void)error;
    return {};
  }

  // Which file the DOS path `path` names, as the host tells files apart:
  // two paths with the same identity lead to one file (the file's device
  // and inode where it exists; else its directory's and its name without
  // regard to case). Empty when the host cannot tell.
  virtual std::string FileIdentity(std::string_view path) {
    (void)path;
    return {};
  }

  // Whether the file the DOS path `path` names was last made by Create in
  // place: its directory took no new file, so the old file was truncated
  // and written anew where it stands (a failure on the way leaves it short).
  // False where the host cannot tell or never does so.
  virtual bool WrittenInPlace(std::string_view path) {
    (void)path;
    return false;
  }

  // The name of the user the program runs as, for words that say how to
  // let that user at a file ("fido"); empty when the host cannot tell.
  virtual std::string UserName() { return {}; }

  // Why the drive of the DOS path `path` cannot be reached, in words that
  // say how to reach it ("drive Q: is not mapped (set TRWK_DRIVE_Q=DIR)");
  // empty when it can, or when the host cannot tell.
  virtual std::string DriveWords(std::string_view path) {
    (void)path;
    return {};
  }
};

}  // namespace trwk

#endif  // TARNOWICK_PORTS_FILE_SYSTEM_H_
