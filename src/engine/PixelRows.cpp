/*
 * Works on rows of RGBA pixels eight at a time with 256-bit AVX2 instructions: blending a row,
 * filling, blending one colour and picking texels. Each function carries its own AVX2 target
 * attribute, so a caller must know the processor has AVX2 before calling, as the header's
 * dispatchers do through hasAvx2(). Whole groups go through the wide loops, and the pixels left
 * over go to narrower or per-pixel code that follows the same arithmetic, so where a group ends
 * never shows in the picture. Loads and stores are the unaligned kind, so rows may start at any
 * address.
 */
#include "engine/PixelRows.h"

#if ENGINE_PIXEL_ROWS_AVX2
#include <immintrin.h>

namespace engine::pixels {

namespace {

// blend4 on two lanes of four pixels: every step works within its 128-bit
// lane, so each lane gets exactly what blend4 gives.
__attribute__((target("avx2"))) inline __m256i blend8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i c128 = _mm256_set1_epi16(128);
    // set_epi16 lists lanes from the highest down, so the 255s land on lanes 3, 7, 11 and 15, the
    // alpha channels. OR with 255 turns any alpha byte into 255.
    const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    // Each pixel's alpha byte spread over its four 16-bit channels, in one shuffle.
    const __m256i alphaLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                                             3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    // Bytes 11 and 15 are the alphas of a lane's upper two pixels, the ones unpackhi widens. An
    // index of -1 writes a zero byte, which makes each alpha a 16-bit value.
    const __m256i alphaHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                                             11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    __m256i sLo = _mm256_unpacklo_epi8(s, zero);
    __m256i sHi = _mm256_unpackhi_epi8(s, zero);
    const __m256i aLo = _mm256_shuffle_epi8(s, alphaLo);
    const __m256i aHi = _mm256_shuffle_epi8(s, alphaHi);
    sLo = _mm256_or_si256(sLo, alphaLanes);
    sHi = _mm256_or_si256(sHi, alphaLanes);
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero);
    const __m256i dHi = _mm256_unpackhi_epi8(d, zero);
    // The two weights add up to 255, so a sum is at most 255 * 255 + 128 = 65153 and fits an
    // unsigned 16-bit lane. Source alpha 128 over destination alpha 0 gives 255 * 128 + 128 =
    // 32768, which the last step turns into 128.
    __m256i tLo = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(sLo, aLo), _mm256_mullo_epi16(dLo, _mm256_sub_epi16(c255, aLo))), c128);
    __m256i tHi = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(sHi, aHi), _mm256_mullo_epi16(dHi, _mm256_sub_epi16(c255, aHi))), c128);
    const __m256i c257 = _mm256_set1_epi16(257);
    // The high half of t * 257 is at most 255, so packus never saturates. It packs within each
    // lane, which undoes the order the unpacks made.
    return _mm256_packus_epi16(_mm256_mulhi_epu16(tLo, c257), _mm256_mulhi_epu16(tHi, c257));
}

}  // namespace

// For n = 45, one block takes 32 pixels, one group takes 8, and blendRowSse2 gets the last 5. With
// n = 0 nothing is read or written.
__attribute__((target("avx2"))) void blendRowAvx2(uint8_t* dst, const uint8_t* src, int n) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    // Reads dst only when the eight alphas need a real blend. The lambda is a function of its own,
    // so it needs the target attribute too.
    auto group = [&](__m256i s, int at) __attribute__((target("avx2"))) {
        const __m256i sa = _mm256_and_si256(s, alpha);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * at), s);
        } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) != -1) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 4 * at));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * at), blend8(s, d));
        }
    };
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 32));
        const __m256i s2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 64));
        const __m256i s3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 96));
        // Thirty-two opaque pixels in a row are a plain copy.
        const __m256i all = _mm256_and_si256(_mm256_and_si256(s0, s1), _mm256_and_si256(s2, s3));
        // A byte of the AND is 0xff only if it is 0xff in all four inputs, so one compare checks
        // 32 alphas.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, alpha), alpha)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), s0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i + 32), s1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i + 64), s2);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i + 96), s3);
            continue;
        }
        group(s0, i);
        group(s1, i + 8);
        group(s2, i + 16);
        group(s3, i + 24);
    }
    for (; i + 8 <= n; i += 8) group(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i)), i);
    blendRowSse2(dst + 4 * i, src + 4 * i, n - i);
}

__attribute__((target("avx2"))) void fillRowAvx2(uint8_t* dst, size_t n, const uint8_t rgba[4]) {
    uint32_t word;
    // Copying the bytes keeps the channel order in memory whatever the word's numeric value.
    std::memcpy(&word, rgba, 4);
    const __m256i v = _mm256_set1_epi32(static_cast<int>(word));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i + 32), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i + 64), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i + 96), v);
    }
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), v);
    for (; i < n; ++i) std::memcpy(dst + 4 * i, rgba, 4);
}

__attribute__((target("avx2"))) void blendColourRowAvx2(uint8_t* dst, int n, const uint8_t rgba[4]) {
    const int a = rgba[3];
    // c * a + 128 can reach 65153, beyond a signed short. The cast keeps the same 16 bits (65153
    // becomes -383), and mulhi_epu16 later reads them as unsigned.
    const auto part = [a](int c) { return static_cast<short>(c * a + 128); };
    const __m256i share = _mm256_setr_epi16(part(rgba[0]), part(rgba[1]), part(rgba[2]), part(255), part(rgba[0]),
                                            part(rgba[1]), part(rgba[2]), part(255), part(rgba[0]), part(rgba[1]),
                                            part(rgba[2]), part(255), part(rgba[0]), part(rgba[1]), part(rgba[2]),
                                            part(255));
    // Alpha 0 and 255 need no case of their own: with 0 the sum is d * 255 + 128, which comes back
    // as d, and with 255 the destination's weight is 0 and the colour remains.
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(255 - a));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c257 = _mm256_set1_epi16(257);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 4 * i));
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep), share);
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep), share);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i),
                            _mm256_packus_epi16(_mm256_mulhi_epu16(lo, c257), _mm256_mulhi_epu16(hi, c257)));
    }
    for (; i < n; ++i) blendPixel(dst + 4 * i, rgba);
}

// fu, the last pixel's position and du * 8 must all fit 32 bits, which gatherRow checks before it
// calls. minX and maxX must lie within the texel row, since they are what bounds the reads.
__attribute__((target("avx2"))) void gatherRowAvx2(uint8_t* out, const uint8_t* texRow, int32_t fu, int32_t du,
                                                   int n, int minX, int maxX) {
    const __m256i steps = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    // Lane i starts at fu + i * du. With fu = du = 32768, half a texel, the first eight pixels
    // take texels 0, 1, 1, 2, 2, 3, 3, 4.
    __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(fu), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du)));
    const __m256i stride = _mm256_set1_epi32(du * 8);
    const __m256i lo = _mm256_set1_epi32(minX), hi = _mm256_set1_epi32(maxX);
    const int* texels = reinterpret_cast<const int*>(texRow);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // The arithmetic shift rounds down for negative positions as well, so a position just left
        // of texel 0 becomes -1 and is then held to minX.
        const __m256i tx = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(pos, 16), lo), hi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_i32gather_epi32(texels, tx, 4));
        // After the last whole group this may step past the checked range and wrap, but that value
        // is not used: the leftover pixels get their start from fu again, in 64 bits.
        pos = _mm256_add_epi32(pos, stride);
    }
    gatherRowScalar(out + 4 * i, texRow, static_cast<int64_t>(fu) + static_cast<int64_t>(du) * i, du, n - i, minX,
                    maxX);
}

}  // namespace engine::pixels
#endif
