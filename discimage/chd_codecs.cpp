/*
 * Decodes one CHD hunk with the codec its four-letter code names, and fails unless exactly the
 * expected number of bytes comes out. decompressHunk picks the decoder. The general codecs fill
 * the output directly; the CD codecs decode sector data and subcode as two streams into a scratch
 * buffer, and interleaveFrames weaves them into frames. FLAC data passes through FlacHunk, which
 * feeds libFLAC by callbacks and reports how much input it used. No state outlives a call.
 */
#include "discimage/chd_codecs.h"

#include "discimage/huffman.h"

#include <FLAC/stream_decoder.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace vrek::discimage {

namespace {

constexpr std::uint32_t kZlib = tag("zlib");
constexpr std::uint32_t kLzma = tag("lzma");
constexpr std::uint32_t kHuff = tag("huff");
constexpr std::uint32_t kFlac = tag("flac");
constexpr std::uint32_t kZstd = tag("zstd");
constexpr std::uint32_t kCdZlib = tag("cdzl");
constexpr std::uint32_t kCdLzma = tag("cdlz");
constexpr std::uint32_t kCdFlac = tag("cdfl");
constexpr std::uint32_t kCdZstd = tag("cdzs");

bool inflateFull(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize)
{
    std::size_t produced = 0;
    // A stream that ends early counts as damage, even where zlib itself is content.
    return inflateRaw(in, inSize, out, outSize, produced) && produced == outSize;
}

// Raw LZMA1 as the format writes it: lc 3, lp 0, pb 2, no end mark; any dictionary at
// least as large as the hunk decodes it.
bool lzmaRaw(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize)
{
    lzma_options_lzma options{};
    // Returns true on failure, unlike most calls here. The preset fills all options, so the
    // format's own values must be set after it.
    if (lzma_lzma_preset(&options, 6))
        return false;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    std::uint32_t dictionary = LZMA_DICT_SIZE_MIN;
    // Doubles from the 4096-byte minimum until the hunk fits: 19584 bytes lead to 32768.
    while (dictionary < outSize && dictionary < (1u << 30))
        dictionary <<= 1;
    options.dict_size = dictionary;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
        return false;
    stream.next_in = in;
    stream.avail_in = inSize;
    stream.next_out = out;
    stream.avail_out = outSize;
    lzma_ret rc = LZMA_OK;
    // Each call makes progress or fails; input and output are both finite.
    while (rc == LZMA_OK && stream.avail_out > 0) {
        const std::size_t before = stream.avail_in + stream.avail_out;
        // LZMA_FINISH tells the decoder that no more input will come; it may still have output to
        // give.
        rc = lzma_code(&stream, stream.avail_in ? LZMA_RUN : LZMA_FINISH);
        if (stream.avail_in + stream.avail_out == before)
            break;
    }
    // Without an end mark, a full output buffer is the only sign of success, so rc is not asked.
    const bool full = stream.avail_out == 0;
    lzma_end(&stream);
    return full;
}

bool zstdFrame(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize)
{
    const std::size_t got = ZSTD_decompress(out, outSize, in, inSize);
    // The return value is either a size or an error code in the same type, so the error test has
    // to come first.
    return !ZSTD_isError(got) && got == outSize;
}

// The code tree stands at the front of the data, followed by one symbol for each output byte. With
// 256 symbols each fits a byte.
bool huffman8(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize)
{
    BitReader bits(in, inSize);
    HuffmanDecoder decoder(256, 16);
    if (!decoder.importTreeHuffman(bits))
        return false;
    for (std::size_t i = 0; i < outSize; ++i) {
        std::uint32_t symbol = 0;
        if (!decoder.decode(bits, symbol))
            return false;
        out[i] = std::uint8_t(symbol);
    }
    return !bits.overflowed();
}

// FLAC frames without a stream header: the format leaves STREAMINFO out (44.1 kHz, two
// 16-bit channels, a fixed block size) and the reader puts it back in front.
class FlacHunk {
public:
    // Keeps only pointers, so both buffers must outlive the object. One object decodes one hunk,
    // as the counters and the failure flag are not reset.
    FlacHunk(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize, bool bigEndian)
        : m_in(in), m_inSize(inSize), m_out(out), m_outSize(outSize), m_bigEndian(bigEndian)
    {
    }

    // Bytes of `in` the frames took, or 0 when they did not decode to the output size.
    std::size_t decode(std::uint32_t blockSize)
    {
        static const unsigned char kTemplate[42] = {
            'f', 'L', 'a', 'C', 0x80, 0x00, 0x00, 0x22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0xC4, 0x42,
            0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(m_header, kTemplate, sizeof m_header);
        // STREAMINFO starts with the smallest and the largest block size, 16 bits each; equal
        // values declare a fixed size. 2352 is written as 09 30 09 30.
        m_header[8] = m_header[10] = std::uint8_t(blockSize >> 8);
        m_header[9] = m_header[11] = std::uint8_t(blockSize);
        std::unique_ptr<FLAC__StreamDecoder, decltype(&FLAC__stream_decoder_delete)> decoder(
            FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
        // libFLAC needs the tell callback to answer the position query below; seeking, length and
        // end-of-file callbacks are optional for reading straight through.
        if (!decoder || FLAC__stream_decoder_init_stream(decoder.get(), &FlacHunk::read, nullptr, &FlacHunk::tell,
                                                         nullptr, nullptr, &FlacHunk::write, nullptr,
                                                         &FlacHunk::error, this) !=
                            FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return 0;
        // Each round decodes a frame or ends the stream; the input is finite.
        while (m_written < m_outSize && !m_failed) {
            const std::size_t before = m_written;
            const std::uint64_t consumed = m_served;
            if (!FLAC__stream_decoder_process_single(decoder.get()))
                break;
            const auto state = FLAC__stream_decoder_get_state(decoder.get());
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
                break;
            // A round may rightly write nothing, as when it takes in the header, so only a round
            // that also reads nothing ends the loop.
            if (m_written == before && m_served == consumed)
                break;
        }
        FLAC__uint64 position = 0;
        // m_served will not do here, since libFLAC reads ahead of the frame it decodes. The
        // position has to be asked before finish, which resets the decoder.
        const bool known = FLAC__stream_decoder_get_decode_position(decoder.get(), &position);
        FLAC__stream_decoder_finish(decoder.get());
        if (m_failed || m_written != m_outSize || !known || position < sizeof m_header)
            return 0;
        // The position counts the 42 header bytes put in front: 5042 means that 5000 bytes of the
        // input were used.
        return std::size_t(position - sizeof m_header);
    }

private:
    // Presents the header and the input as one stream, so byte 42 of it is m_in[0]. On entry
    // *bytes is the room in the buffer, on return the number of bytes given.
    static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                              void* self)
    {
        auto* h = static_cast<FlacHunk*>(self);
        const std::uint64_t total = sizeof h->m_header + h->m_inSize;
        if (h->m_served >= total) {
            *bytes = 0;
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        }
        std::size_t given = 0;
        while (given < *bytes && h->m_served < total) {
            const std::uint64_t at = h->m_served++;
            buffer[given++] = at < sizeof h->m_header ? h->m_header[at] : h->m_in[at - sizeof h->m_header];
        }
        *bytes = given;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self)
    {
        *offset = static_cast<FlacHunk*>(self)->m_served;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const channels[], void* self)
    {
        auto* h = static_cast<FlacHunk*>(self);
        // The output layout holds for two 16-bit channels only, whatever a frame's own header
        // claims.
        if (frame->header.channels != 2 || frame->header.bits_per_sample != 16) {
            h->m_failed = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        for (unsigned i = 0; i < frame->header.blocksize; ++i) {
            for (int c = 0; c < 2; ++c) {
                // A frame that would run past the hunk is damage; the check before each sample
                // also keeps the writes inside the buffer.
                if (h->m_written + 2 > h->m_outSize) {
                    h->m_failed = true;
                    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
                }
                // The cast keeps the low 16 bits of a negative sample, so -2 becomes 0xFFFE. The
                // sample 0x1234 is stored as 12 34 in big-endian order and as 34 12 otherwise.
                const auto sample = std::uint16_t(channels[c][i]);
                h->m_out[h->m_written++] = std::uint8_t(h->m_bigEndian ? sample >> 8 : sample);
                h->m_out[h->m_written++] = std::uint8_t(h->m_bigEndian ? sample : sample >> 8);
            }
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    // libFLAC would look for the next frame and carry on after an error, which would shift the
    // output, so one error fails the whole hunk.
    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self)
    {
        static_cast<FlacHunk*>(self)->m_failed = true;
    }

    const unsigned char* m_in;
    std::size_t m_inSize;
    unsigned char* m_out;
    std::size_t m_outSize;
    bool m_bigEndian;
    unsigned char m_header[42];
    // Counts bytes handed to libFLAC, the header included.
    std::uint64_t m_served = 0;
    std::size_t m_written = 0;
    bool m_failed = false;
};

// The block size is not stored, so it is derived from the hunk: 4 bytes per stereo sample, halved
// until it is within the ceiling. 18816 bytes give 4704, then 2352 with a ceiling of 2352.
std::uint32_t flacBlockSize(std::size_t bytes, std::uint32_t ceiling)
{
    std::uint32_t size = std::uint32_t(bytes / 4);
    while (size > ceiling)
        size /= 2;
    return size;
}

bool flacRaw(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize)
{
    // The first byte names the byte order of the samples, and the frames start after it. Whole
    // stereo samples need a size divisible by 4.
    if (inSize < 1 || (in[0] != 'L' && in[0] != 'B') || outSize % 4 != 0)
        return false;
    FlacHunk hunk(in + 1, inSize - 1, out, outSize, in[0] == 'B');
    return hunk.decode(flacBlockSize(outSize, 2048)) != 0;
}

using BaseDecoder = bool (*)(const unsigned char*, std::size_t, unsigned char*, std::size_t);

// Spreads sector data and subcode, decoded apart, back into frames. Sync and error
// correction bytes the writer left out are not rebuilt: user data never needs them.
void interleaveFrames(const std::vector<unsigned char>& parts, std::size_t frames, unsigned char* out)
{
    for (std::size_t f = 0; f < frames; ++f) {
        // Frame 1 takes its sector data to output byte 2448 and its 96 subcode bytes to 4800,
        // right behind that data.
        std::memcpy(out + f * kCdFrameBytes, parts.data() + f * kCdSectorBytes, kCdSectorBytes);
        std::memcpy(out + f * kCdFrameBytes + kCdSectorBytes, parts.data() + frames * kCdSectorBytes + f * kCdSubcodeBytes,
                    kCdSubcodeBytes);
    }
}

// The input holds one bit per frame rounded up to bytes, the length of the sector stream, that
// stream, and the subcode stream up to the end. Both streams must decode to their full size.
bool cdCodec(BaseDecoder base, BaseDecoder subcode, const unsigned char* in, std::size_t inSize, unsigned char* out,
             std::size_t outSize)
{
    if (outSize % kCdFrameBytes != 0)
        return false;
    const std::size_t frames = outSize / kCdFrameBytes;
    // The width of the length field depends on the hunk size. Eight frames make 19584 bytes, so
    // the field takes 2 bytes and, with 1 byte of frame bits, the streams start at byte 3.
    const std::size_t lengthBytes = outSize < 65536 ? 2 : 3;
    const std::size_t eccBytes = (frames + 7) / 8;
    const std::size_t headerBytes = eccBytes + lengthBytes;
    if (inSize < headerBytes)
        return false;
    std::size_t baseSize = std::size_t(in[eccBytes]) << 8 | in[eccBytes + 1];
    if (lengthBytes > 2)
        baseSize = baseSize << 8 | in[eccBytes + 2];
    // Also keeps the subcode length, which is what remains after the sector stream, from wrapping
    // round.
    if (baseSize > inSize - headerBytes)
        return false;
    std::vector<unsigned char> parts(frames * (kCdSectorBytes + kCdSubcodeBytes));
    if (!base(in + headerBytes, baseSize, parts.data(), frames * kCdSectorBytes) ||
        !subcode(in + headerBytes + baseSize, inSize - headerBytes - baseSize, parts.data() + frames * kCdSectorBytes,
                 frames * kCdSubcodeBytes))
        return false;
    interleaveFrames(parts, frames, out);
    return true;
}

// Unlike cdCodec's input, this has no length field: the subcode starts where the FLAC frames end,
// so the audio must be decoded first. Samples are always big-endian and no byte-order letter
// precedes them.
bool cdFlac(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize)
{
    if (outSize % kCdFrameBytes != 0)
        return false;
    const std::size_t frames = outSize / kCdFrameBytes;
    std::vector<unsigned char> parts(frames * (kCdSectorBytes + kCdSubcodeBytes));
    FlacHunk audio(in, inSize, parts.data(), frames * kCdSectorBytes, true);
    const std::size_t used = audio.decode(flacBlockSize(frames * kCdSectorBytes, kCdSectorBytes));
    if (used == 0 || used > inSize ||
        !inflateFull(in + used, inSize - used, parts.data() + frames * kCdSectorBytes, frames * kCdSubcodeBytes))
        return false;
    interleaveFrames(parts, frames, out);
    return true;
}

}  // namespace

bool inflateRaw(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize,
                std::size_t& produced)
{
    z_stream z{};
    // Negative window bits select raw deflate data, without zlib's header and checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = uInt(inSize);
    z.next_out = out;
    z.avail_out = uInt(outSize);
    const int rc = inflate(&z, Z_FINISH);
    // Set even when decoding fails, so callers can see how far it got; it stays untouched only if
    // zlib cannot start.
    produced = outSize - z.avail_out;
    inflateEnd(&z);
    // A full output buffer ends the hunk even where the stream would go on.
    return rc == Z_STREAM_END || (z.avail_out == 0 && (rc == Z_OK || rc == Z_BUF_ERROR));
}

// Has to name the same codecs as the switch in decompressHunk, because the header check relies on
// it to refuse an image early.
bool isKnownCodec(std::uint32_t codec)
{
    for (std::uint32_t known : {kZlib, kLzma, kHuff, kFlac, kZstd, kCdZlib, kCdLzma, kCdFlac, kCdZstd}) {
        if (codec == known)
            return true;
    }
    return false;
}

std::string codecName(std::uint32_t codec)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(codec >> shift);
        name += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return name;
}

// On failure the output may be partly written and must not be used.
bool decompressHunk(std::uint32_t codec, const unsigned char* in, std::size_t inSize, unsigned char* out,
                    std::size_t outSize, std::string& error)
{
    bool ok = false;
    switch (codec) {
    case kZlib:
        ok = inflateFull(in, inSize, out, outSize);
        break;
    case kLzma:
        ok = lzmaRaw(in, inSize, out, outSize);
        break;
    case kHuff:
        ok = huffman8(in, inSize, out, outSize);
        break;
    case kFlac:
        ok = flacRaw(in, inSize, out, outSize);
        break;
    case kZstd:
        ok = zstdFrame(in, inSize, out, outSize);
        break;
    case kCdZlib:
        ok = cdCodec(inflateFull, inflateFull, in, inSize, out, outSize);
        break;
    case kCdLzma:
        // The subcode is deflated here as well; among the CD codecs only the zstd one packs it
        // with its own method.
        ok = cdCodec(lzmaRaw, inflateFull, in, inSize, out, outSize);
        break;
    case kCdZstd:
        ok = cdCodec(zstdFrame, zstdFrame, in, inSize, out, outSize);
        break;
    case kCdFlac:
        ok = cdFlac(in, inSize, out, outSize);
        break;
    default:
        error = "codec " + codecName(codec) + " is not read";
        return false;
    }
    if (!ok)
        error = codecName(codec) + " data does not decode";
    return ok;
}

}  // namespace vrek::discimage
