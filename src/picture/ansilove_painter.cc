#include "picture/ansilove_painter.h"

#include <ansilove.h>
#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace trwk {

namespace {

class AnsilovePainter : public AnsiPainter {
 public:
  bool PaintPng(std::string_view ansi, std::string* png) override {
    ansilove_ctx ctx;
    ansilove_options options;
    if (ansilove_init(&ctx, &options) != 0) return false;
    // The bytes are handed over in memory instead of through a file. The
    // library only reads them.
    std::string bytes(ansi);
    ctx.buffer = reinterpret_cast<uint8_t*>(bytes.data());
    ctx.length = bytes.size();
    const bool painted = ansilove_ansi(&ctx, &options) == 0 &&
                         ctx.png.buffer != nullptr && ctx.png.length > 0;
    if (painted) {
      png->assign(reinterpret_cast<const char*>(ctx.png.buffer),
                  static_cast<std::size_t>(ctx.png.length));
    }
    // ansilove_clean unmaps a buffer it loaded itself; this one it did not.
    ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
    ansilove_clean(&ctx);
    return painted;
  }
};

}  // namespace

std::unique_ptr<AnsiPainter> CreateAnsilovePainter() {
  return std::make_unique<AnsilovePainter>();
}

}  // namespace trwk
