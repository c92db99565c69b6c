#include "core/textsvc/byte_find.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lq {
namespace {

// How much of the text is counted, and from how many hits in it a byte is too common to
// look for first: where it is on every few bytes, a call per hit costs more than a general
// search.
constexpr size_t kSample = 4096;
constexpr size_t kTooCommonIn = 32;
// Up to how many different bytes a needle's are counted one by one rather than all bytes
// of the sample at once.
constexpr size_t kCountedAlone = 8;

// How often byte c occurs in s: sixteen bytes at a time where the processor allows, so
// that a small file does not spend on its sample what it spends on its search.
size_t count_byte(std::string_view s, unsigned char c) {
  size_t total = 0, i = 0;
#if defined(__SSE2__)
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(c)), zero = _mm_setzero_si128();
  while (s.size() - i >= 16) {
    // Counted per byte lane, which holds up to 255 before the lanes are added up.
    const size_t blocks = std::min<size_t>((s.size() - i) / 16, 255);
    __m128i lanes = zero;
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(in, wanted));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    total += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < s.size(); ++i) total += static_cast<unsigned char>(s[i]) == c;
  return total;
}

bool is_letter(unsigned char b) {
  return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}

unsigned char lower(unsigned char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b | 0x20) : b;
}

}  // namespace

ByteFinder::ByteFinder(std::string_view needle, std::string_view sample, bool fold_ascii)
    : needle_(needle), fold_(fold_ascii && std::any_of(needle.begin(), needle.end(), [](char c) {
                               return is_letter(static_cast<unsigned char>(c));
                             })) {
  if (needle.empty()) return;
  if (fold_) {
    folded_.assign(needle);
    for (char& c : folded_) c = static_cast<char>(lower(static_cast<unsigned char>(c)));
    needle_ = folded_;
  }
  sample = sample.substr(0, kSample);
  // The needle's bytes only are counted, each once, unless they are many; a letter that
  // folds counts in both cases.
  size_t count[256] = {};
  bool counted[256] = {};
  size_t distinct = 0;
  for (unsigned char b : needle_) distinct += !std::exchange(counted[b], true);
  if (distinct > kCountedAlone) {
    for (unsigned char b : sample) ++count[b];
    if (fold_)
      for (unsigned char b = 'a'; b <= 'z'; ++b) count[b] += count[b & ~0x20];
  } else {
    for (unsigned b = 0; b < 256; ++b) {
      if (!counted[b]) continue;
      count[b] = count_byte(sample, static_cast<unsigned char>(b));
      if (fold_ && is_letter(static_cast<unsigned char>(b)))
        count[b] += count_byte(sample, static_cast<unsigned char>(b & ~0x20));
    }
  }
  const auto at = [&](size_t k) { return count[static_cast<unsigned char>(needle_[k])]; };
  for (size_t k = 1; k < needle_.size(); ++k)
    if (at(k) < at(rare_)) rare_ = k;
  // A folded search has no general search to fall back on: it always goes by its rare byte.
  general_ = !fold_ && at(rare_) * kTooCommonIn > sample.size() && sample.size() >= kTooCommonIn;
}

ByteFinder::ByteFinder(std::string_view needle) : needle_(needle) {
  for (size_t k = needle.size(); k-- > 0;) {
    const auto b = static_cast<unsigned char>(needle[k]);
    if (b >= 0x80 && b <= 0xBF) {
      rare_ = k;
      break;
    }
  }
}

size_t ByteFinder::find(std::string_view hay, size_t from) const {
  const size_t n = needle_.size();
  if (n == 0 || from > hay.size() || hay.size() - from < n) return std::string_view::npos;
  if (fold_) return find_folded(hay, from);
  const char* const base = hay.data();
  if (general_) {
    const void* hit = memmem(base + from, hay.size() - from, needle_.data(), n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : std::string_view::npos;
  }
  // The rare byte of an occurrence at `at` is at at + rare_; the last occurrence that fits
  // has it at hay.size() - n + rare_.
  const char* p = base + from + rare_;
  const char* const end = base + hay.size() - n + rare_ + 1;
  const char c = needle_[rare_];
  while (p < end) {
    const auto* q = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
    if (!q) break;
    const char* at = q - rare_;
    if (std::memcmp(at, needle_.data(), n) == 0) return static_cast<size_t>(at - base);
    p = q + 1;
  }
  return std::string_view::npos;
}

size_t ByteFinder::find_folded(std::string_view hay, size_t from) const {
  const size_t n = needle_.size();
  const auto* const base = reinterpret_cast<const unsigned char*>(hay.data());
  const unsigned char* const end = base + hay.size() - n + rare_ + 1;
  const auto c = static_cast<unsigned char>(needle_[rare_]);
  // A letter is looked for in both cases at once: where each case is next, each found
  // again only once it is passed.
  const bool two = is_letter(c);
  const auto upper = static_cast<unsigned char>(c & ~0x20);
  const auto next = [&](const unsigned char* p, unsigned char b) {
    const void* q = std::memchr(p, b, static_cast<size_t>(end - p));
    return q ? static_cast<const unsigned char*>(q) : end;
  };
  const unsigned char* p = base + from + rare_;
  const unsigned char* small = p < end ? next(p, c) : end;
  const unsigned char* big = two && p < end ? next(p, upper) : end;
  while (small < end || big < end) {
    const unsigned char* q = std::min(small, big);
    const unsigned char* at = q - rare_;
    size_t k = 0;
    while (k < n && lower(at[k]) == static_cast<unsigned char>(needle_[k])) ++k;
    if (k == n) return static_cast<size_t>(at - base);
    if (q == small) small = q + 1 < end ? next(q + 1, c) : end;
    if (q == big) big = q + 1 < end ? next(q + 1, upper) : end;
  }
  return std::string_view::npos;
}

}  // namespace lq
