// Interleaving decoded channel rows into RGBA pixels.
#include "RGBAInterleave.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void interleaveRGBA(const unsigned char* red, const unsigned char* green, const unsigned char* blue,
                    const unsigned char* alpha, std::size_t count, unsigned char* pixels)
{
    // Both loops share this index: the vector loop stops at a multiple of 16 and the scalar loop
    // goes on from there. With a count of 35, the first writes pixels 0 to 31 and the second 32 to
    // 34.
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + i));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + i));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        // Bytes are paired first, r0 g0 r1 g1 and so on, so that interleaving the 16-bit pairs
        // below gives r0 g0 b0 a0. The low halves carry samples 0 to 7 and the high halves 8 to
        // 15, hence the order of the stores.
        const __m128i rgLow = _mm_unpacklo_epi8(r, g);
        const __m128i rgHigh = _mm_unpackhi_epi8(r, g);
        const __m128i baLow = _mm_unpacklo_epi8(b, a);
        const __m128i baHigh = _mm_unpackhi_epi8(b, a);
        __m128i* out = reinterpret_cast<__m128i*>(pixels + 4 * i);
        _mm_storeu_si128(out + 0, _mm_unpacklo_epi16(rgLow, baLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(rgLow, baLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(rgHigh, baHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(rgHigh, baHigh));
    }
#endif
    for (; i < count; ++i) {
        pixels[4 * i + 0] = red[i];
        pixels[4 * i + 1] = green[i];
        pixels[4 * i + 2] = blue[i];
        pixels[4 * i + 3] = alpha[i];
    }
}
