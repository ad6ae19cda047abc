#include "dosfs/dos_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <thread>
#include <utility>

#include "dosfs/dos_error.h"
#include "dosfs/failure_words.h"
#include "dosfs/temporary_files.h"

namespace trwk {

namespace {

class HostFile : public DosFile {
 public:
  HostFile(int fd, FileAccess access) : fd_(fd), access_(access) {}
  ~HostFile() override {
    if (fd_ >= 0) close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int Read(void* data, std::size_t size, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return dos_error::kInvalidHandle;
    if (access_ == FileAccess::kWrite) return dos_error::kAccessDenied;
    for (;;) {
      const ssize_t n = read(fd_, data, size);
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return dos_error::kNone;
      }
      if (errno != EINTR) return DosErrorFromErrno(errno);
    }
  }

  int ReadAt(int64_t offset, void* data, std::size_t size,
             std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return dos_error::kInvalidHandle;
    if (access_ == FileAccess::kWrite) return dos_error::kAccessDenied;
    for (;;) {
      const ssize_t n = pread(fd_, data, size, static_cast<off_t>(offset));
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return dos_error::kNone;
      }
      if (errno == ESPIPE) return dos_error::kInvalidFunction;
      if (errno != EINTR) return DosErrorFromErrno(errno);
    }
  }

  int Size(int64_t* size) override {
    *size = 0;
    if (fd_ < 0) return dos_error::kInvalidHandle;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return dos_error::kInvalidFunction;
    *size = static_cast<int64_t>(st.st_size);
    return dos_error::kNone;
  }

  int Write(std::string_view data) override {
    if (fd_ < 0) return dos_error::kInvalidHandle;
    if (access_ == FileAccess::kRead) return dos_error::kAccessDenied;
    while (!data.empty()) {
      const ssize_t n = write(fd_, data.data(), data.size());
      if (n > 0) {
        data.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) return dos_error::kWriteError;
      if (errno == EFBIG) {
        NoteFailureWords(dos_error::kWriteError, "file too large");
      }
      return DosErrorFromErrno(errno);
    }
    return dos_error::kNone;
  }

  int Close() override {
    if (fd_ < 0) return dos_error::kInvalidHandle;
    const int fd = std::exchange(fd_, -1);
    // Linux has let the descriptor go even when close reports an error.
    if (close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
    return dos_error::kNone;
  }

  // A file written where it stands (rewritten in place) replaces nothing:
  // it goes on being written as it is.
  int FinishReplace() override {
    return fd_ < 0 ? dos_error::kInvalidHandle : dos_error::kNone;
  }

  int HostHandle() const override { return fd_; }

 protected:
  int fd() const { return fd_; }

 private:
  int fd_;
  FileAccess access_;
};

class ReplacingFile : public HostFile {
 public:
  ReplacingFile(int fd, HeldDirectory dir, std::string temp_name,
                std::string target_name)
      : HostFile(fd, FileAccess::kReadWrite),
        dir_(std::move(dir)),
        temp_name_(std::move(temp_name)),
        target_name_(std::move(target_name)) {}
  ~ReplacingFile() override {
    if (replacing_.joinable()) replacing_.join();
    if (!temp_name_.empty()) RemoveTemporaryFile(dir_.fd(), temp_name_);
  }

  int Write(std::string_view data) override {
    const int error = HostFile::Write(data);
    if (error != dos_error::kNone && error != dos_error::kInvalidHandle) {
      failure_ = error;
    }
    return error;
  }

  int Close() override {
    if (fd() < 0) return dos_error::kInvalidHandle;
    if (temp_name_.empty()) return HostFile::Close();  // replaced already
    int error = Settle();
    const int close_error = HostFile::Close();
    if (error == dos_error::kNone) error = close_error;
    if (error == dos_error::kNone) error = Rename();
    if (error != dos_error::kNone) RemoveTemporaryFile(dir_.fd(), temp_name_);
    temp_name_.clear();  // the target now, or gone
    return error;
  }

  // The sync and the rename on a thread of their own. It takes signals as
  // the main thread does: one that ends the process there settles the
  // files as anywhere (the temporary file is recorded, and the rename
  // holds signals off as it does on the main thread).
  void BeginReplace() override {
    if (fd() < 0 || temp_name_.empty() || replacing_.joinable()) return;
    replacing_ = std::thread([this] { replace_result_ = Replace(); });
  }

  int FinishReplace() override {
    if (!replacing_.joinable()) return Replace();
    replacing_.join();
    return replace_result_;
  }

 private:
  // What was written is whole and on the disk: a full disk can show only
  // when the data is written out, so the data must be on the disk before
  // it may replace the old file.
  int Settle() {
    if (failure_ != dos_error::kNone) return failure_;
    if (fdatasync(fd()) != 0) return DosErrorFromErrno(errno);
    return dos_error::kNone;
  }

  int Rename() {
    return DosErrorFromErrno(
        RenameTemporaryFile(dir_.fd(), temp_name_, target_name_));
  }

  // The old file replaced, the file kept open for more at its end.
  int Replace() {
    if (fd() < 0) return dos_error::kInvalidHandle;
    if (temp_name_.empty()) return dos_error::kNone;
    int error = Settle();
    if (error == dos_error::kNone) error = Rename();
    if (error != dos_error::kNone) {
      RemoveTemporaryFile(dir_.fd(), temp_name_);
      HostFile::Close();
    }
    temp_name_.clear();
    dir_ = HeldDirectory();  // nothing more is done in it
    return error;
  }

  HeldDirectory dir_;
  std::string temp_name_;  // empty once renamed or removed
  std::string target_name_;
  int failure_ = dos_error::kNone;
  std::thread replacing_;  // the Replace that BeginReplace started
  int replace_result_ = dos_error::kNone;
};

}  // namespace

std::unique_ptr<DosFile> MakeHostFile(int fd, FileAccess access) {
  return std::make_unique<HostFile>(fd, access);
}

std::unique_ptr<DosFile> MakeReplacingFile(int fd, HeldDirectory dir,
                                           std::string temp_name,
                                           std::string target_name) {
  return std::make_unique<ReplacingFile>(
      fd, std::move(dir), std::move(temp_name), std::move(target_name));
}

}  // namespace trwk
