/*
 * Stores a whole machine in one checksummed file and brings it back. serialise lays out a fixed
 * header, the two processors and a trailing checksum; readSaveState walks the same layout with a
 * moving offset and refuses the file at the first mismatch. writeSaveState adds a picture and a
 * small text file, and gives the state its final name only after the three writes have succeeded.
 * The put and get helpers have to keep the same field order and widths.
 */
#include "save_state.h"

#include "png_writer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace korvane {
namespace {

constexpr char kMagic[4] = {'K', 'V', 'S', 'T'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kShaLength = 64;
constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 48;

// Writes the lowest byte first whatever the host's byte order: 0x0102 in 4 bytes becomes 02 01 00
// 00.
void putLittle(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xff);
}

// Moves at past the bytes it read, so successive calls walk the file. It does no bounds check;
// readSaveState compares the file's size first.
std::uint64_t getLittle(const std::string& in, std::size_t& at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(std::uint8_t(in[at + std::size_t(i)])) << (8 * i);
    at += std::size_t(bytes);
    return value;
}

// getCpu reads in this same order, registers, memory, then the operation count. A change here
// needs the same change there.
void putCpu(std::string& out, const Cpu& cpu) {
    for (std::uint32_t reg : cpu.r)
        putLittle(out, reg, 4);
    for (std::uint32_t word : cpu.mem)
        putLittle(out, word, 4);
    putLittle(out, cpu.ops, 8);
}

void getCpu(const std::string& in, std::size_t& at, Cpu& cpu) {
    for (std::uint32_t& reg : cpu.r)
        reg = std::uint32_t(getLittle(in, at, 4));
    for (std::uint32_t& word : cpu.mem)
        word = std::uint32_t(getLittle(in, at, 4));
    cpu.ops = getLittle(in, at, 8);
}

// The multiplication wraps modulo 2^64. Since each byte is mixed into the running value before it,
// swapped bytes change the result as well as altered ones.
std::uint64_t checksum(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char ch : bytes)
        hash = (hash ^ std::uint8_t(ch)) * 0x100000001b3ull;
    return hash;
}

// The magic is at 0, the version at 4, the frame at 8 and the source hash at 16; the processors
// start at 80 and the checksum takes the last 8 bytes.
std::string serialise(const Machine& machine) {
    std::string out(kMagic, 4);
    putLittle(out, kVersion, 4);
    putLittle(out, machine.frame, 8);
    out.append(kRecompSourceSha256, kShaLength);
    putCpu(out, machine.ee);
    putCpu(out, machine.iop);
    // The argument is evaluated before putLittle appends, so the checksum covers the bytes before
    // it and not itself.
    putLittle(out, checksum(out), 8);
    return out;
}

std::size_t serialisedSize() { return serialise(Machine{}).size(); }

bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the stream's
    // state.
    out.close();
    return bool(out);
}

std::string stateFileName(std::uint64_t frame) {
    char name[48];
    // Six digits are a minimum, not a limit: frame 42 gives korvane-000042.ps2st, and the longest
    // 64-bit number still fits in the buffer.
    std::snprintf(name, sizeof name, "korvane-%06llu.ps2st", static_cast<unsigned long long>(frame));
    return name;
}

}  // namespace

bool writeSaveState(const std::string& folder, const Machine& machine, std::string* path,
                    std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string state = (fs::path(folder) / stateFileName(machine.frame)).string();
    auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
    std::string meta = "frame=" + std::to_string(machine.frame) + "\nwall_ms=" +
                       std::to_string(wallMs) + "\n";
    std::string picture = encodePng(kPictureWidth, kPictureHeight,
                                    renderPicture(machine, kPictureWidth, kPictureHeight));
    std::string temporary = state + ".part";
    if (!writeFile(state + ".png", picture) || !writeFile(state + ".meta", meta) ||
        !writeFile(temporary, serialise(machine))) {
        *error = "cannot write a save state in " + folder;
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, state, ec);
    if (ec) {
        *error = "cannot place " + state + ": " + ec.message();
        return false;
    }
    *path = state;
    return true;
}

bool readSaveState(const std::string& path, Machine* machine, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is compared first, which keeps the fixed-offset reads below inside the string.
    if (bytes.size() != serialisedSize() || bytes.compare(0, 4, kMagic, 4) != 0) {
        *error = path + " is not a save state of this game";
        return false;
    }
    std::size_t at = bytes.size() - 8;
    if (getLittle(bytes, at, 8) != checksum(bytes.substr(0, bytes.size() - 8))) {
        *error = path + " is damaged";
        return false;
    }
    // Back to just after the magic, since reading the checksum left the offset at the end of the
    // file.
    at = 4;
    if (getLittle(bytes, at, 4) != kVersion) {
        *error = path + " has an unknown version";
        return false;
    }
    // Filled separately, so a refused file leaves the caller's machine as it was.
    Machine loaded;
    loaded.frame = getLittle(bytes, at, 8);
    if (bytes.compare(at, kShaLength, kRecompSourceSha256, kShaLength) != 0) {
        *error = path + " was saved by another build of the game";
        return false;
    }
    at += kShaLength;
    getCpu(bytes, at, loaded.ee);
    getCpu(bytes, at, loaded.iop);
    *machine = loaded;
    return true;
}

}  // namespace korvane
