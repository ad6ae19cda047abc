#ifndef TARNOWICK_TESTS_SUPPORT_PNG_PIXELS_H_
#define TARNOWICK_TESTS_SUPPORT_PNG_PIXELS_H_

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trwk::testing {

// A PNG decoded to 8-bit RGBA pixels, so that pictures are compared by
// what they show, not by how they are stored.
struct PngPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
  friend bool operator==(const PngPixels&, const PngPixels&) = default;
};

// False when `png` is no PNG libpng can read.
inline bool DecodePng(const std::string& png, PngPixels* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  pixels->width = image.width;
  pixels->height = image.height;
  pixels->rgba.resize(PNG_IMAGE_SIZE(image));
  const bool read = png_image_finish_read(&image, nullptr, pixels->rgba.data(),
                                          0, nullptr) != 0;
  png_image_free(&image);
  return read;
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_PNG_PIXELS_H_
