/*
 * Computes SHA-256 over data that arrives in pieces of any size. update gathers bytes into 64-byte
 * blocks and compress folds them into state_, through either the portable loop or the x86 SHA
 * instructions; the constructor makes that choice once per object. Both paths read and write the
 * state in the same layout, so they give the same digest. finish pads the message through update
 * and prints the state, after which the object must not be fed again.
 */
#include "prepare/sha256.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
// Guards the code that needs x86 headers and intrinsics. On other processors it stays undefined,
// which #if reads as 0, and only the portable path is built.
#define VREK_SHA_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace vrek::prepare {

namespace {

// The 16-byte alignment is required: fourRounds loads four constants at a time with an aligned
// load, which faults on a misaligned address.
alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must lie between 1 and 31, because a shift by 32 is undefined for a 32-bit value.
inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// bytes 61 62 63 80 give 0x61626380.
inline std::uint32_t loadBigEndian(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

void compressPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t w[64];
    for (; blocks > 0; --blocks, data += 64) {
        for (int t = 0; t < 16; ++t)
            w[t] = loadBigEndian(data + 4 * t);
        // Each word depends on those 2, 7, 15 and 16 places back, so the schedule has to be filled
        // in ascending order.
        for (int t = 16; t < 64; ++t) {
            const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; ++t) {
            const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const std::uint32_t choose = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + s1 + choose + kRound[t] + w[t];
            const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = s0 + majority;
            // The variables shift from h down to a, so each is copied before it is overwritten. t1
            // and t2 are computed beforehand because they need the old values.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adds the block's result to the state it started from, modulo 2 to the power 32; the next
        // block starts from the sum.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#if VREK_SHA_X86

bool detectShaExtensions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // Both flags are taken out now because the second query overwrites c. SSSE3 covers the byte
    // shuffle and alignr, SSE4.1 the blend.
    const bool ssse3 = c & (1u << 9);
    const bool sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const bool sha = b & (1u << 29);
    return ssse3 && sse41 && sha;
}

// Four rounds: the two sha256rnds2 halves over one group of message words plus constants.
__attribute__((target("sha,sse4.1"))) inline void fourRounds(__m128i& abef, __m128i& cdgh, __m128i words, int group)
{
    __m128i mixed = _mm_add_epi32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * group])));
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, mixed);
    // sha256rnds2 reads only the two low words, so the upper two are moved down for the second
    // half. The first call leaves the new ABEF in cdgh while abef serves as the new CDGH; the
    // second call swaps the roles back.
    mixed = _mm_shuffle_epi32(mixed, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, mixed);
}

// The next four schedule words from the previous sixteen (oldest first).
__attribute__((target("sha,sse4.1"))) inline __m128i nextWords(__m128i w0, __m128i w1, __m128i w2, __m128i w3)
{
    // alignr picks the four words that lie 7 to 4 places back. msg1 adds the terms from 16 and 15
    // back, and msg2 those from 2 back, including the two words it has just produced itself.
    const __m128i partial = _mm_add_epi32(_mm_sha256msg1_epu32(w0, w1), _mm_alignr_epi8(w3, w2, 4));
    return _mm_sha256msg2_epu32(partial, w3);
}

// The target attribute lets this build without SHA flags for the whole program. Call it only when
// hardwareAvailable is true, since other processors fault on these instructions.
__attribute__((target("sha,sse4.1"))) void compressHardware(std::uint32_t state[8], const std::uint8_t* data,
                                                            std::size_t blocks)
{
    // Reverses the bytes within each 32-bit lane, as the message words are big-endian and x86 is
    // not.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The instructions keep the state as {A,B,E,F} and {C,D,G,H}.
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
    // The names list lanes from highest to lowest: loading a, b, c, d from memory puts a in the
    // lowest lane, hence dcba.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i w[4];
        for (int i = 0; i < 4; ++i) {
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
            fourRounds(abef, cdgh, w[i], i);
        }
#if defined(__clang__)
#pragma clang loop unroll(full)
#endif
        for (int group = 4; group < 16; ++group) {
            // w is a ring of the last sixteen words. For group 5 the oldest four are in slot 1,
            // followed by slots 2, 3 and 0; the new words replace the oldest.
            const int slot = group & 3;
            w[slot] = nextWords(w[slot], w[(group + 1) & 3], w[(group + 2) & 3], w[(group + 3) & 3]);
            fourRounds(abef, cdgh, w[slot], group);
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }

    // Undoes the repacking done on entry, so state is back in plain a to h order for the next call
    // or for finish.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

#endif

}  // namespace

bool Sha256::hardwareAvailable()
{
#if VREK_SHA_X86
    // A function-local static, so the processor is queried once and concurrent first calls are
    // safe.
    static const bool available = detectShaExtensions();
    return available;
#else
    return false;
#endif
}

Sha256::Sha256(Engine engine)
{
    std::memcpy(state_, kInitial, sizeof state_);
    // Automatic and Hardware are treated alike here; usesHardware tells which path was taken.
    hardware_ = engine != Engine::Portable && hardwareAvailable();
}

void Sha256::compress(const std::uint8_t* blocks, std::size_t count)
{
#if VREK_SHA_X86
    if (hardware_) {
        compressHardware(state_, blocks, count);
        return;
    }
#endif
    compressPortable(state_, blocks, count);
}

// Between calls buffered_ stays below 64. Feeding 100 bytes to a new object compresses one block
// and keeps 36; 30 more fill the block with 28, compress it and keep 2.
void Sha256::update(const void* data, std::size_t size)
{
    auto bytes = static_cast<const std::uint8_t*>(data);
    length_ += size;
    if (buffered_ > 0) {
        const std::size_t take = std::min(size, sizeof buffer_ - buffered_);
        std::memcpy(buffer_ + buffered_, bytes, take);
        buffered_ += take;
        bytes += take;
        size -= take;
        if (buffered_ < sizeof buffer_)
            return;
        compress(buffer_, 1);
        buffered_ = 0;
    }
    // Whole blocks are compressed straight from the caller's memory, without a copy through
    // buffer_.
    const std::size_t whole = size / 64;
    if (whole > 0)
        compress(bytes, whole);
    bytes += whole * 64;
    size -= whole * 64;
    if (size > 0) {
        std::memcpy(buffer_, bytes, size);
        buffered_ = size;
    }
}

std::string Sha256::finish()
{
    // Taken before the padding goes through update, which would add the padding to length_.
    const std::uint64_t bits = length_ * 8;
    std::uint8_t tail[72] = {0x80};
    // Pads with 0x80 and zeros until 8 bytes are left in a block for the length. With 3 bytes
    // buffered, 53 + 8 complete one block; with 60, 60 + 8 run into a second. The longest case, 56
    // buffered, needs 64 + 8 = 72 bytes, the size of tail.
    const std::size_t padding = (buffered_ < 56 ? 56 : 120) - buffered_;
    for (int i = 0; i < 8; ++i)
        tail[padding + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    update(tail, padding + 8);

    static const char digits[] = "0123456789abcdef";
    std::string hex(64, '0');
    // Each state word is written from its highest four bits down, which gives the digest's usual
    // big-endian order on every host.
    for (int i = 0; i < 8; ++i) {
        for (int nibble = 0; nibble < 8; ++nibble)
            hex[8 * i + nibble] = digits[(state_[i] >> (28 - 4 * nibble)) & 0xf];
    }
    return hex;
}

std::string sha256Hex(std::string_view data, Sha256::Engine engine)
{
    Sha256 hash(engine);
    hash.update(data.data(), data.size());
    return hash.finish();
}

}  // namespace vrek::prepare
