#ifndef TARNOWICK_PORTS_ANSI_PAINTER_H_
#define TARNOWICK_PORTS_ANSI_PAINTER_H_

#include <string>
#include <string_view>

namespace trwk {

// Draws an ANSI file as the PC's colour text display shows it, as a PNG
// picture. The drawing itself is a host library's job; tests put a painter
// of their own in its place.
class AnsiPainter {
 public:
  virtual ~AnsiPainter() = default;

  // The PNG bytes of the picture of `ansi` into *png; false (and *png
  // untouched) when the picture cannot be drawn.
  virtual bool PaintPng(std::string_view ansi, std::string* png) = 0;

  // Why the last PaintPng failed, in words, when the painter can tell more
  // than that it failed ("the picture library could not be loaded: ...");
  // empty otherwise.
  virtual std::string FailureReason() const { return {}; }
};

}  // namespace trwk

#endif  // TARNOWICK_PORTS_ANSI_PAINTER_H_
