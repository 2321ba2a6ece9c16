#pragma once
// Row operations on R, G, B, A pixels (straight alpha), the renderer's inner
// loops. Every one gives the same bytes as the plain per-pixel rules below
// (blendPixel, mul255); the wide versions only do several pixels at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ENGINE_PIXEL_ROWS_SSE2 1
#endif
// Wider rows where the processor has them, chosen when the program runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ENGINE_PIXEL_ROWS_AVX2 1
#endif

namespace engine::pixels {

// x * y / 255 rounded to nearest, for channels.
inline uint8_t mul255(unsigned x, unsigned y) { return static_cast<uint8_t>((x * y + 127) / 255); }

// Source over destination. With a = 255 the result is the source, with a = 0
// the destination, both exactly.
inline void blendPixel(uint8_t* dst, const uint8_t* src) {
    const unsigned a = src[3];
    const unsigned ia = 255 - a;
    for (int c = 0; c < 4; ++c) {
        const unsigned s = c == 3 ? 255u : src[c];
        const unsigned t = s * a + dst[c] * ia + 128;
        dst[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
    }
}

#if ENGINE_PIXEL_ROWS_SSE2
// Four pixels of `s` over four of `d`, in 16-bit lanes: t = s*a + d*(255-a) + 128,
// then (t + t/256) / 256, the exact rounding of blendPixel.
inline __m128i blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    __m128i sLo = _mm_unpacklo_epi8(s, zero);
    __m128i sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
    sLo = _mm_or_si128(sLo, alphaLanes);  // the source's alpha channel counts as 255
    sHi = _mm_or_si128(sHi, alphaLanes);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero);
    const __m128i dHi = _mm_unpackhi_epi8(d, zero);
    __m128i tLo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(c255, aLo))), c128);
    __m128i tHi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(c255, aHi))), c128);
    // (t + t/256) / 256 is (t * 257) / 65536 for every 16-bit t.
    const __m128i c257 = _mm_set1_epi16(257);
    return _mm_packus_epi16(_mm_mulhi_epu16(tLo, c257), _mm_mulhi_epu16(tHi, c257));
}
#endif

// One pixel at a time, the rule itself.
inline void blendRowScalar(uint8_t* dst, const uint8_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        const uint8_t a = src[4 * i + 3];
        if (a == 255) {
            std::memcpy(dst + 4 * i, src + 4 * i, 4);
        } else if (a != 0) {
            blendPixel(dst + 4 * i, src + 4 * i);
        }
    }
}

#if ENGINE_PIXEL_ROWS_AVX2
inline bool hasAvx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
void blendRowAvx2(uint8_t* dst, const uint8_t* src, int n);
void fillRowAvx2(uint8_t* dst, size_t n, const uint8_t rgba[4]);
void blendColourRowAvx2(uint8_t* dst, int n, const uint8_t rgba[4]);
void gatherRowAvx2(uint8_t* out, const uint8_t* texRow, int32_t fu, int32_t du, int n, int minX, int maxX);
#endif

// Four pixels at a time where SSE2 is there, else one.
inline void blendRowSse2(uint8_t* dst, const uint8_t* src, int n) {
    int i = 0;
#if ENGINE_PIXEL_ROWS_SSE2
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i zero = _mm_setzero_si128();
    // One group of four: stored, skipped or blended as its alphas say.
    auto group = [&](__m128i s, int at) {
        const __m128i sa = _mm_and_si128(s, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * at), s);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) != 0xffff) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * at), blend4(s, d));
        }
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 16));
        const __m128i s2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 32));
        const __m128i s3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 48));
        // Sixteen opaque pixels in a row are a plain copy.
        const __m128i all = _mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alpha), alpha)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), s0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 16), s1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 32), s2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 48), s3);
            continue;
        }
        group(s0, i);
        group(s1, i + 4);
        group(s2, i + 8);
        group(s3, i + 12);
    }
    for (; i + 4 <= n; i += 4) group(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i)), i);
#endif
    blendRowScalar(dst + 4 * i, src + 4 * i, n - i);
}

// n pixels of src over dst. Opaque groups are stored as they are and
// transparent ones skipped, so opaque runs cost a copy.
inline void blendRow(uint8_t* dst, const uint8_t* src, int n) {
#if ENGINE_PIXEL_ROWS_AVX2
    if (hasAvx2()) {
        blendRowAvx2(dst, src, n);
        return;
    }
#endif
    blendRowSse2(dst, src, n);
}

// One colour over n pixels: blendRow with every source pixel the same, its
// share (colour x alpha + 128) worked out once.
inline void blendColourRowSse2(uint8_t* dst, int n, const uint8_t rgba[4]) {
    int i = 0;
#if ENGINE_PIXEL_ROWS_SSE2
    const short a = rgba[3];
    const __m128i share = _mm_set_epi16(static_cast<short>(255 * a + 128), static_cast<short>(rgba[2] * a + 128),
                                        static_cast<short>(rgba[1] * a + 128), static_cast<short>(rgba[0] * a + 128),
                                        static_cast<short>(255 * a + 128), static_cast<short>(rgba[2] * a + 128),
                                        static_cast<short>(rgba[1] * a + 128), static_cast<short>(rgba[0] * a + 128));
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i zero = _mm_setzero_si128();
    const __m128i c257 = _mm_set1_epi16(257);
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), share);
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), share);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i),
                         _mm_packus_epi16(_mm_mulhi_epu16(lo, c257), _mm_mulhi_epu16(hi, c257)));
    }
#endif
    for (; i < n; ++i) blendPixel(dst + 4 * i, rgba);
}

inline void blendColourRow(uint8_t* dst, int n, const uint8_t rgba[4]) {
#if ENGINE_PIXEL_ROWS_AVX2
    if (n >= 8 && hasAvx2()) {
        blendColourRowAvx2(dst, n, rgba);
        return;
    }
#endif
    blendColourRowSse2(dst, n, rgba);
}

// Calls run(at, length) for each run of cells of `allowed` that are not 0.
template <class Run>
inline void forAllowedRuns(const uint8_t* allowed, int n, Run run) {
    int i = 0;
    while (i < n) {
        // Skip the forbidden cells, then take the allowed run after them.
#if ENGINE_PIXEL_ROWS_SSE2
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= n &&
               _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(allowed + i)),
                                                zero)) == 0xffff)
            i += 16;
#endif
        while (i < n && allowed[i] == 0) ++i;
        int end = i;
#if ENGINE_PIXEL_ROWS_SSE2
        while (end + 16 <= n &&
               _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(allowed + end)),
                                                zero)) == 0)
            end += 16;
#endif
        while (end < n && allowed[end] != 0) ++end;
        if (end > i) run(i, end - i);
        i = end;
    }
}

// blendColourRow on the pixels whose mask cell is not 0, the rest left as
// they are: what maskRow then blendRow give for a row of one colour, run by run.
inline void blendColourMaskedRow(uint8_t* dst, const uint8_t* allowed, int n, const uint8_t rgba[4]) {
    forAllowedRuns(allowed, n, [&](int at, int length) { blendColourRow(dst + 4 * at, length, rgba); });
}

// blendRow on the pixels whose mask cell is not 0, the rest left as they
// are: what maskRow then blendRow give, run by run and without a copy.
inline void blendMaskedRow(uint8_t* dst, const uint8_t* src, const uint8_t* allowed, int n) {
    forAllowedRuns(allowed, n, [&](int at, int length) { blendRow(dst + 4 * at, src + 4 * at, length); });
}

// n copies of one pixel.
inline void fillRow(uint8_t* dst, size_t n, const uint8_t rgba[4]) {
#if ENGINE_PIXEL_ROWS_AVX2
    if (n >= 64 && hasAvx2()) {
        fillRowAvx2(dst, n, rgba);
        return;
    }
#endif
    size_t i = 0;
#if ENGINE_PIXEL_ROWS_SSE2
    uint32_t word;
    std::memcpy(&word, rgba, 4);
    const __m128i v = _mm_set1_epi32(static_cast<int>(word));
    for (; i + 16 <= n; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 16), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 32), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 48), v);
    }
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), v);
#else
    if (rgba[0] == rgba[1] && rgba[1] == rgba[2] && rgba[2] == rgba[3]) {
        std::memset(dst, rgba[0], n * 4);
        return;
    }
    // Doubling copies: a handful of memcpy calls however long the row.
    if (n > 0) {
        std::memcpy(dst, rgba, 4);
        size_t done = 1;
        while (done < n) {
            const size_t step = std::min(done, n - done);
            std::memcpy(dst + 4 * done, dst, 4 * step);
            done += step;
        }
    }
    i = n;
#endif
    for (; i < n; ++i) std::memcpy(dst + 4 * i, rgba, 4);
}

// Every channel of n pixels multiplied by the tint's (mul255).
inline void tintRow(uint8_t* px, int n, const uint8_t tint[4]) {
    int i = 0;
#if ENGINE_PIXEL_ROWS_SSE2
    // (x*t + 127) / 255 == (v + v/256) / 256 with v = x*t + 128, for all bytes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i t = _mm_set_epi16(tint[3], tint[2], tint[1], tint[0], tint[3], tint[2], tint[1], tint[0]);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 4 * i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), t), c128);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), t), c128);
        const __m128i c257 = _mm_set1_epi16(257);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 4 * i),
                         _mm_packus_epi16(_mm_mulhi_epu16(lo, c257), _mm_mulhi_epu16(hi, c257)));
    }
#endif
    for (; i < n; ++i)
        for (int c = 0; c < 4; ++c) px[4 * i + c] = mul255(px[4 * i + c], tint[c]);
}

// Texels of one row picked for n pixels: pixel i takes texel
// clamp((fu + i*du) >> 16, minX, maxX), fu and du in 16.16 fixed point.
inline void gatherRowScalar(uint8_t* out, const uint8_t* texRow, int64_t fu, int64_t du, int n, int minX, int maxX) {
    for (int i = 0; i < n; ++i, fu += du) {
        const int tx = std::clamp(static_cast<int>(fu >> 16), minX, maxX);
        std::memcpy(out + 4 * i, texRow + static_cast<size_t>(tx) * 4, 4);
    }
}

inline void gatherRow(uint8_t* out, const uint8_t* texRow, int64_t fu, int64_t du, int n, int minX, int maxX) {
#if ENGINE_PIXEL_ROWS_AVX2
    // Eight at a time while every position fits 32 bits.
    const int64_t last = fu + du * (n > 0 ? n - 1 : 0);
    constexpr int64_t kMin = INT32_MIN, kMax = INT32_MAX;
    if (n >= 8 && hasAvx2() && fu >= kMin && fu <= kMax && last >= kMin && last <= kMax && du * 8 >= kMin &&
        du * 8 <= kMax) {
        gatherRowAvx2(out, texRow, static_cast<int32_t>(fu), static_cast<int32_t>(du), n, minX, maxX);
        return;
    }
#endif
    gatherRowScalar(out, texRow, fu, du, n, minX, maxX);
}

// Stencil coverage: each cell keeps the largest alpha drawn over it.
inline void coverRow(uint8_t* coverage, const uint8_t* src, int n) {
    for (int i = 0; i < n; ++i) coverage[i] = std::max(coverage[i], src[4 * i + 3]);
}

// Pixels whose mask cell is 0 become transparent (drawing them changes nothing).
inline void maskRow(uint8_t* px, const uint8_t* allowed, int n) {
    for (int i = 0; i < n; ++i) px[4 * i + 3] = allowed[i] ? px[4 * i + 3] : 0;
}

}  // namespace engine::pixels
