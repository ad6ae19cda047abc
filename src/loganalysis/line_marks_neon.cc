// The marker for NEON (AdvSIMD), which every 64-bit ARM processor has.

#include "loganalysis/line_marks_blocks.h"

#if defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>

namespace trwk {

namespace {

// A whole block of 64 bytes in four registers. NEON has no instruction that
// gathers a bit per byte, so Bits keeps each byte's own bit of a
// compare's 0xFF and adds neighbouring bytes together three times, which
// puts the 64 bits side by side in the low half of one register.
struct Neon {
  struct Vec {
    uint8x16_t part[4];
  };
  using Mask = Vec;
  static constexpr std::size_t kWidth = 64;
  static Vec Load(const char* data) {
    const uint8x16x4_t loaded =
        vld1q_u8_x4(reinterpret_cast<const uint8_t*>(data));
    return {{loaded.val[0], loaded.val[1], loaded.val[2], loaded.val[3]}};
  }
  static Mask Equal(const Vec& v, char ch) {
    const uint8x16_t wanted = vdupq_n_u8(static_cast<uint8_t>(ch));
    return {{vceqq_u8(v.part[0], wanted), vceqq_u8(v.part[1], wanted),
             vceqq_u8(v.part[2], wanted), vceqq_u8(v.part[3], wanted)}};
  }
  static Mask Or(const Mask& a, const Mask& b) {
    return {{vorrq_u8(a.part[0], b.part[0]), vorrq_u8(a.part[1], b.part[1]),
             vorrq_u8(a.part[2], b.part[2]), vorrq_u8(a.part[3], b.part[3])}};
  }
  static Mask And(const Mask& a, const Mask& b) {
    return {{vandq_u8(a.part[0], b.part[0]), vandq_u8(a.part[1], b.part[1]),
             vandq_u8(a.part[2], b.part[2]), vandq_u8(a.part[3], b.part[3])}};
  }
  static uint64_t Bits(const Mask& m) {
    // Byte i of each part keeps bit i % 8; the pairwise additions then add
    // the eight bytes of each group of eight into one.
    static constexpr uint8_t kBitOfByte[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                               1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bit_of_byte = vld1q_u8(kBitOfByte);
    const uint8x16_t bits01 = vpaddq_u8(vandq_u8(m.part[0], bit_of_byte),
                                        vandq_u8(m.part[1], bit_of_byte));
    const uint8x16_t bits23 = vpaddq_u8(vandq_u8(m.part[2], bit_of_byte),
                                        vandq_u8(m.part[3], bit_of_byte));
    const uint8x16_t bits0123 = vpaddq_u8(bits01, bits23);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(bits0123, bits0123)),
                          0);
  }
};

void MarkWithNeon(const char* data, std::size_t size, uint64_t* ends,
                  uint64_t* openings) {
  line_marks::MarkLines<Neon>(data, size, ends, openings);
}

}  // namespace

LineMarker NeonLineMarker() { return &MarkWithNeon; }

}  // namespace trwk

#else

namespace trwk {
LineMarker NeonLineMarker() { return nullptr; }
}  // namespace trwk

#endif
