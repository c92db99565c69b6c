// What GB18030 adds to GBK, taken from ICU's converter when first needed rather than from
// tables of our own: the double-byte codes GBK leaves unassigned, the characters of the
// four-byte codes within the Basic Multilingual Plane, and the way back for both. The
// four-byte codes beyond that plane follow a formula.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lq {

// The characters ICU gives the double-byte codes GBK leaves unassigned, by
// (lead - 0x81) * 191 + (trail - 0x40), 0 elsewhere: all a GBK file read as GB18030 needs,
// so only these codes are converted when a GB18030 text is first read.
const std::vector<char16_t>& gb18030_pairs();

// The rest, built when first needed (a four-byte character read, or a character GBK lacks
// written): the character of each four-byte code within the Basic Multilingual Plane, and
// the way back from every BMP character GBK lacks.
struct Gb18030Rest {
  // By linear index of a four-byte code (0 = 81 30 81 30); 0 where the code is no character.
  std::vector<char16_t> four_bmp;
  // By BMP code point, for characters GBK lacks: lead << 8 | trail of a pair, or
  // kFourByteFlag | linear index; 0 when GB18030 has no code for it either.
  std::vector<std::uint32_t> from_bmp;
};

const Gb18030Rest& gb18030_rest();

inline constexpr std::uint32_t kFourByteFlag = 0x80000000u;
inline constexpr std::uint32_t kFourBmpCount = 39420;             // 81 30 81 30 .. 84 31 A4 39
inline constexpr std::uint32_t kFourSupplementaryStart = 189000;  // 90 30 81 30 = U+10000

// The linear index of the four bytes at p (p[0], p[2] in 0x81-0xFE, p[1], p[3] in
// 0x30-0x39; not checked).
inline std::uint32_t gb_four_linear(const unsigned char* p) {
  return ((static_cast<std::uint32_t>(p[0] - 0x81) * 10 + (p[1] - 0x30)) * 126 + (p[2] - 0x81)) *
             10 +
         (p[3] - 0x30);
}

// Whether the four bytes at p have the shape of a four-byte code.
inline bool gb_four_shape(const unsigned char* p) {
  return p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x30 && p[1] <= 0x39 && p[2] >= 0x81 &&
         p[2] <= 0xFE && p[3] >= 0x30 && p[3] <= 0x39;
}

// The code point of the four-byte code at p (its shape checked), 0 when it is none.
inline char32_t gb_four_code_point(const unsigned char* p) {
  const std::uint32_t linear = gb_four_linear(p);
  if (linear < kFourBmpCount) return gb18030_rest().four_bmp[linear];
  if (linear >= kFourSupplementaryStart && linear - kFourSupplementaryStart < 0x100000)
    return 0x10000 + (linear - kFourSupplementaryStart);
  return 0;
}

// Writes the four bytes of linear index `linear` at out.
inline void put_gb_four(char* out, std::uint32_t linear) {
  out[3] = static_cast<char>(0x30 + linear % 10);
  linear /= 10;
  out[2] = static_cast<char>(0x81 + linear % 126);
  linear /= 126;
  out[1] = static_cast<char>(0x30 + linear % 10);
  linear /= 10;
  out[0] = static_cast<char>(0x81 + linear);
}

}  // namespace lq
