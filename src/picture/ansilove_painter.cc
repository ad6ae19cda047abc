#include "picture/ansilove_painter.h"

// The library's types only: its functions are reached through dlopen.
#include <ansilove.h>
#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace trwk {

namespace {

using InitFn = int (*)(ansilove_ctx*, ansilove_options*);
using AnsiFn = int (*)(ansilove_ctx*, ansilove_options*);
using CleanFn = int (*)(ansilove_ctx*);
static_assert(std::is_same_v<InitFn, decltype(&ansilove_init)>);
static_assert(std::is_same_v<AnsiFn, decltype(&ansilove_ansi)>);
static_assert(std::is_same_v<CleanFn, decltype(&ansilove_clean)>);

// libansilove loads libgd and the many image libraries under it, which
// every run would pay for at its start; only a run that draws a picture
// loads them, the first time it draws one.
class AnsilovePainter : public AnsiPainter {
 public:
  explicit AnsilovePainter(std::string library)
      : library_(std::move(library)) {}
  AnsilovePainter(const AnsilovePainter&) = delete;
  AnsilovePainter& operator=(const AnsilovePainter&) = delete;
  // The library stays loaded to the end of the run: a painter is made once,
  // and unloading it would only cost time at the exit.

  bool PaintPng(std::string_view ansi, std::string* png) override {
    if (!Load()) return false;
    ansilove_ctx ctx;
    ansilove_options options;
    if (init_(&ctx, &options) != 0) return false;
    // The bytes are handed over in memory instead of through a file. The
    // library only reads them.
    std::string bytes(ansi);
    ctx.buffer = reinterpret_cast<uint8_t*>(bytes.data());
    ctx.length = bytes.size();
    const bool painted = ansi_(&ctx, &options) == 0 &&
                         ctx.png.buffer != nullptr && ctx.png.length > 0;
    if (painted) {
      png->assign(reinterpret_cast<const char*>(ctx.png.buffer),
                  static_cast<std::size_t>(ctx.png.length));
    }
    // ansilove_clean unmaps a buffer it loaded itself; this one it did not.
    ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
    clean_(&ctx);
    return painted;
  }

  std::string FailureReason() const override { return load_error_; }

 private:
  // Opens the library and finds its functions, the first time only; false
  // (and the reason kept) when either fails.
  bool Load() {
    if (clean_ != nullptr) return true;
    if (!load_error_.empty()) return false;
    void* handle = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return Unloadable();
    // Each dlerror is read right after the call it is about.
    init_ = reinterpret_cast<InitFn>(dlsym(handle, "ansilove_init"));
    if (init_ == nullptr) return Unloadable(handle);
    ansi_ = reinterpret_cast<AnsiFn>(dlsym(handle, "ansilove_ansi"));
    if (ansi_ == nullptr) return Unloadable(handle);
    clean_ = reinterpret_cast<CleanFn>(dlsym(handle, "ansilove_clean"));
    if (clean_ == nullptr) return Unloadable(handle);
    return true;
  }

  // Keeps why the library could not be loaded, in words; false.
  bool Unloadable(void* handle = nullptr) {
    const char* error = dlerror();
    load_error_ = "the picture library could not be loaded";
    if (error != nullptr) load_error_ += std::string(": ") + error;
    if (handle != nullptr) dlclose(handle);
    init_ = nullptr;
    ansi_ = nullptr;
    return false;
  }

  std::string library_;
  InitFn init_ = nullptr;
  AnsiFn ansi_ = nullptr;
  CleanFn clean_ = nullptr;
  std::string load_error_;  // empty: not tried yet, or loaded
};

}  // namespace

std::unique_ptr<AnsiPainter> CreateAnsilovePainter(std::string library) {
  return std::make_unique<AnsilovePainter>(std::move(library));
}

}  // namespace trwk
