#include "remdb/four_fields.h"

#include <cstddef>
#include <cstdint>

#include "remdb/client.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define REMDB_FOUR_FIELDS 1
#endif

namespace remdb {

#ifdef REMDB_FOUR_FIELDS
namespace {

static_assert(kFieldWidth == 16 - kBytesBeforeFourFields);

// Each 128-bit half of a vector holds one field in its bytes 6..15; the four fields' byte masks
// side by side make a 64-bit word with the field of index g in bits 16g..16g+15.
constexpr std::uint64_t kFieldBits = 0xFFC0FFC0FFC0FFC0ull;  // bytes 6..15 of each
constexpr std::uint64_t kLastBits = 0x8000800080008000ull;   // byte 15, the field's last
constexpr std::uint64_t kButLastBits = kFieldBits & ~kLastBits;

__attribute__((target("avx2"))) std::uint64_t maskOf(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// Two fields, at first and first + kFieldWidth, in the two halves of a vector.
__attribute__((target("avx2"))) __m256i loadTwo(const char* first) {
  return _mm256_loadu2_m128i(
      reinterpret_cast<const __m128i*>(first + kFieldWidth - kBytesBeforeFourFields),
      reinterpret_cast<const __m128i*>(first - kBytesBeforeFourFields));
}

__attribute__((target("avx2"))) bool decodeFourFieldsAvx2(const char* first, float* values) {
  const __m256i low = loadTwo(first);                     // fields 0 and 1
  const __m256i high = loadTwo(first + 2 * kFieldWidth);  // fields 2 and 3

  const __m256i zeroChar = _mm256_set1_epi8('0');
  const __m256i nine = _mm256_set1_epi8(9);
  const __m256i digitsLow = _mm256_sub_epi8(low, zeroChar);
  const __m256i digitsHigh = _mm256_sub_epi8(high, zeroChar);
  const __m256i isDigitLow = _mm256_cmpeq_epi8(_mm256_min_epu8(digitsLow, nine), digitsLow);
  const __m256i isDigitHigh = _mm256_cmpeq_epi8(_mm256_min_epu8(digitsHigh, nine), digitsHigh);
  const __m256i minus = _mm256_set1_epi8('-');
  const __m256i plus = _mm256_set1_epi8('+');
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i isMinusLow = _mm256_cmpeq_epi8(low, minus);
  const __m256i isMinusHigh = _mm256_cmpeq_epi8(high, minus);
  const __m256i isSignLow = _mm256_or_si256(isMinusLow, _mm256_cmpeq_epi8(low, plus));
  const __m256i isSignHigh = _mm256_or_si256(isMinusHigh, _mm256_cmpeq_epi8(high, plus));

  // The form, for all four at once: every field byte a digit, a blank or a sign; the last a
  // digit; no digit followed by anything but a digit; a sign only just before the first digit.
  const std::uint64_t digit = maskOf(isDigitLow, isDigitHigh);
  const std::uint64_t sign = maskOf(isSignLow, isSignHigh);
  const std::uint64_t blankOrSign =
      maskOf(_mm256_or_si256(isSignLow, _mm256_cmpeq_epi8(low, blank)),
             _mm256_or_si256(isSignHigh, _mm256_cmpeq_epi8(high, blank)));
  const std::uint64_t digitAfter = digit >> 1;  // bit i: byte i + 1 is a digit
  if ((digit & kLastBits) != kLastBits || ((digit | blankOrSign) & kFieldBits) != kFieldBits ||
      (digit & ~digitAfter & kButLastBits) != 0 || (sign & ~digitAfter & kFieldBits) != 0) {
    return false;
  }

  // Digit values within the fields, 0 elsewhere; summed by multiply-adds into the value of
  // bytes 6..7 ("top") and of bytes 8..15 ("bottom") of each field.
  const __m256i inField =
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i tenAndOne = _mm256_set1_epi16(0x010A);          // bytes 10, 1
  const __m256i hundredAndOne = _mm256_set1_epi32(0x00010064);  // 16-bit 100, 1
  // Per half: bytes 0..3, 4..7, 8..11, 12..15 of one field, each as a 32-bit number below 10^4.
  const __m256i keptLow = _mm256_and_si256(digitsLow, _mm256_and_si256(isDigitLow, inField));
  const __m256i keptHigh = _mm256_and_si256(digitsHigh, _mm256_and_si256(isDigitHigh, inField));
  const __m256i foursLow =
      _mm256_madd_epi16(_mm256_maddubs_epi16(keptLow, tenAndOne), hundredAndOne);
  const __m256i foursHigh =
      _mm256_madd_epi16(_mm256_maddubs_epi16(keptHigh, tenAndOne), hundredAndOne);
  // Halves: fields 0, 2 | 1, 3, each as top (bytes 4..7, of which 4 and 5 lie before the field)
  // and bottom (bytes 8..15).
  const __m256i parts = _mm256_madd_epi16(
      _mm256_packs_epi32(foursLow, foursHigh),
      _mm256_setr_epi16(0, 1, 10000, 1, 0, 1, 10000, 1, 0, 1, 10000, 1, 0, 1, 10000, 1));
  const __m256i tops =
      _mm256_permutevar8x32_epi32(parts, _mm256_setr_epi32(0, 4, 2, 6, 0, 4, 2, 6));
  const __m256i bottoms =
      _mm256_permutevar8x32_epi32(parts, _mm256_setr_epi32(1, 5, 3, 7, 1, 5, 3, 7));
  // Whole numbers below 10^10 are exact in double precision, as are the 32-bit limits.
  __m256d value = _mm256_add_pd(
      _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(tops)), _mm256_set1_pd(1e8)),
      _mm256_cvtepi32_pd(_mm256_castsi256_si128(bottoms)));

  // A minus within a field makes it negative: count them per field (0 or 1), as a mask.
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i minusesLow =
      _mm256_sad_epu8(_mm256_and_si256(_mm256_and_si256(isMinusLow, inField), one), zero);
  const __m256i minusesHigh =
      _mm256_sad_epu8(_mm256_and_si256(_mm256_and_si256(isMinusHigh, inField), one), zero);
  const __m256i minuses =
      _mm256_permute4x64_epi64(_mm256_add_epi64(_mm256_unpacklo_epi64(minusesLow, minusesHigh),
                                                _mm256_unpackhi_epi64(minusesLow, minusesHigh)),
                               0xD8);  // fields 0, 2, 1, 3 into 0, 1, 2, 3
  // Negated as 0 - value, not by flipping the sign bit: "-0" reads as 0, not as -0.
  const __m256d negative = _mm256_castsi256_pd(_mm256_cmpgt_epi64(minuses, zero));
  value = _mm256_blendv_pd(value, _mm256_sub_pd(_mm256_setzero_pd(), value), negative);
  // Clamped to the 32-bit range as decodeField does; the conversion to float then rounds the
  // same whole number as a conversion from a 32-bit integer would.
  value = _mm256_max_pd(_mm256_min_pd(value, _mm256_set1_pd(2147483647.0)),
                        _mm256_set1_pd(-2147483648.0));
  _mm_storeu_ps(values, _mm256_cvtpd_ps(value));
  return true;
}

// The loop in the same target, so that the four fields' code is inlined into it and its
// constants stay in registers.
__attribute__((target("avx2"))) std::size_t decodeFieldRunAvx2(const char* first, std::size_t count,
                                                               float* values) {
  std::size_t i = 0;
  while (i + 4 <= count && decodeFourFieldsAvx2(first + i * kFieldWidth, values + i)) i += 4;
  return i;
}

}  // namespace

bool fourFieldsAtOnce() { return __builtin_cpu_supports("avx2"); }

std::size_t decodeFieldRun(const char* first, std::size_t count, float* values) {
  return fourFieldsAtOnce() ? decodeFieldRunAvx2(first, count, values) : 0;
}

#else

bool fourFieldsAtOnce() { return false; }

std::size_t decodeFieldRun(const char*, std::size_t, float*) { return 0; }

#endif

}  // namespace remdb
