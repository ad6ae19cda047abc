#include "dosfs/dos_resolve.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "dos/dos_pattern.h"
#include "dos/host_names.h"
#include "dosfs/dos_error.h"
#include "dosfs/dos_listing.h"
#include "dosfs/failure_words.h"

namespace trwk {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `host_dir` that `name` means; `directories`: only those.
int Match(const std::string& host_dir, std::string_view name, bool directories,
          std::string* host_name) {
  std::string spelt = HostNameFromDos(name);
  const std::string exact = JoinHost(host_dir, spelt);
  if (directories ? IsDirectory(exact) : Exists(exact)) {
    *host_name = std::move(spelt);
    return dos_error::kNone;
  }
  std::shared_ptr<const DirListing> listing;
  const int error = DirListing::Read(host_dir, nullptr, &listing);
  if (error == ENOENT || error == ENOTDIR) return dos_error::kPathNotFound;
  if (error != 0) return DosErrorFromErrno(error);
  // A name with kNoDosForm in it may stand for more than one host name
  // (бибс and фидо are both ■■■■): with more than one match it leads to
  // none, never to a guess.
  const bool lossy =
      name.find(static_cast<char>(kNoDosForm)) != std::string_view::npos;
  bool found = false;
  bool ambiguous = false;
  for (std::size_t i = 0; i < listing->size(); ++i) {
    const std::string_view candidate = listing->name(i);
    // A host name is matched by its DOS form, so a name shown with
    // kNoDosForm in it leads back to it.
    if (IsAscii(candidate) ? !DosFormMeans(candidate, name)
                           : !DosFormMeans(DosNameFromHost(candidate), name)) {
      continue;
    }
    if (found && !lossy && candidate >= *host_name) continue;
    if (directories && !IsDirectory(JoinHost(host_dir, candidate))) continue;
    if (found) {
      ambiguous = true;
      if (candidate >= *host_name) continue;
    }
    *host_name = candidate;
    found = true;
  }
  if (found && ambiguous && lossy) {
    NoteFailureWords(dos_error::kPathNotFound,
                     NamesakeWords(HostNameFromDos(name)));
    return dos_error::kPathNotFound;
  }
  return found ? dos_error::kNone : dos_error::kFileNotFound;
}

}  // namespace

int ResolveDirectory(const HostPlace& place, std::string* host_path) {
  std::string path = place.root;
  for (std::size_t i = 0; i < place.names.size(); ++i) {
    const std::string& name = place.names[i];
    if (i < place.host_names) {  // the host's own spelling
      AppendHostName(&path, name);
      continue;
    }
    std::string host_name;
    const int error = Match(path, name, true, &host_name);
    if (error == dos_error::kFileNotFound) return dos_error::kPathNotFound;
    if (error != dos_error::kNone) return error;
    AppendHostName(&path, host_name);
  }
  *host_path = std::move(path);
  return dos_error::kNone;
}

int ResolveName(const std::string& host_dir, std::string_view name,
                std::string* host_name) {
  return Match(host_dir, name, false, host_name);
}

}  // namespace trwk
