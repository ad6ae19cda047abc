#include "dosfs/dos_file.h"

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

  int HostHandle() const override { return fd_; }

 protected:
  int fd() const { return fd_; }

 private:
  int fd_;
  FileAccess access_;
};

class ReplacingFile : public HostFile {
 public:
  ReplacingFile(int fd, std::string temp_path, std::string target_path)
      : HostFile(fd, FileAccess::kReadWrite),
        temp_path_(std::move(temp_path)),
        target_path_(std::move(target_path)) {}
  ~ReplacingFile() override {
    if (closing_.joinable()) closing_.join();
    if (!temp_path_.empty()) RemoveTemporaryFile(temp_path_);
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
    int error = failure_;
    // A full disk can show only when the data is written out, so the data
    // must be on the disk before it may replace the old file.
    if (error == dos_error::kNone && fdatasync(fd()) != 0) {
      error = DosErrorFromErrno(errno);
    }
    const int close_error = HostFile::Close();
    if (error == dos_error::kNone) error = close_error;
    if (error == dos_error::kNone) {
      error = DosErrorFromErrno(RenameTemporaryFile(temp_path_, target_path_));
    }
    if (error != dos_error::kNone) RemoveTemporaryFile(temp_path_);
    temp_path_.clear();  // the target now, or gone
    return error;
  }

  // The sync, the close and the rename on a thread of their own. It takes
  // signals as the main thread does: one that ends the process there
  // settles the files as anywhere (the temporary file is recorded, and
  // the rename holds signals off as it does on the main thread).
  void BeginClose() override {
    if (fd() < 0 || closing_.joinable()) return;
    closing_ = std::thread([this] { close_result_ = Close(); });
  }

  int FinishClose() override {
    if (!closing_.joinable()) return Close();
    closing_.join();
    return close_result_;
  }

 private:
  std::string temp_path_;  // empty once renamed or removed
  std::string target_path_;
  int failure_ = dos_error::kNone;
  std::thread closing_;  // the Close that BeginClose started
  int close_result_ = dos_error::kNone;
};

}  // namespace

std::unique_ptr<DosFile> MakeHostFile(int fd, FileAccess access) {
  return std::make_unique<HostFile>(fd, access);
}

std::unique_ptr<DosFile> MakeReplacingFile(int fd, std::string temp_path,
                                           std::string target_path) {
  return std::make_unique<ReplacingFile>(fd, std::move(temp_path),
                                         std::move(target_path));
}

}  // namespace trwk
