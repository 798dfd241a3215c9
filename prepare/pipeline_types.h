#pragma once
// The pipeline's input, outcome, phases and progress interface. Plain data: the launcher
// copies these across threads, so nothing here holds a lock or a handle.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vrek::prepare {

// Ceiling for an asset a release lists without a size (the pipeline's downloads and the
// self-update's archive): a hostile or broken server must not fill the disk. Archives are a
// few hundred MiB; 8 GiB leaves ample room.
inline constexpr std::uint64_t kUnlistedAssetMaxBytes = std::uint64_t{8} << 30;

// Texts are UTF-8. Paths are native strings.
struct PrepareRequest {
    std::string index_url;    // http(s)://, file:// or a plain path
    std::string release_tag;  // empty = the newest full release
    std::string platform;     // "os-arch"; empty = this computer's
    std::string iso;
    // The containers the game's engine reads, as extensions (".iso", ".cue"); empty: ".iso".
    // Another container is given to the game as a plain ISO copy, checked by the boot file.
    std::vector<std::string> disc_extensions;
    std::string boot_file;    // the disc's boot file in its root directory
    std::string boot_sha256;  // its digest as identify found it; empty = read from the image
    std::string folder;       // the game folder; everything written lies inside it
    int jobs = 0;             // <= 0: hardware threads
    bool force = false;
    bool keep_work = false;
    std::string compiler_dir;  // an already unpacked toolchain; empty = download it
    std::string sysroot;       // overrides the sysroot search
    std::string curl;          // program instead of "curl" on the search path
    std::string tar;           // program instead of "tar" on the search path
    // The publisher's minisign public key; empty = the release's checksums are unsigned.
    std::string minisign_public_key;
    int stall_seconds = 30;  // a transfer without a byte for this long is given up; tests shorten it
    // A transfer without a byte for this long says "Waiting for the server…" until bytes come
    // again; tests shorten it.
    int quiet_seconds = 10;
    std::uint64_t unlisted_asset_max_bytes = kUnlistedAssetMaxBytes;
    // Reuse compiled units through ccache (cache in F/cache/objects) and order units by the
    // times they took last time; false = the bundle's commands, heaviest weight first.
    bool object_cache = false;
    std::string ccache;  // program instead of "ccache" on the search path
    // Words ccache puts before the compiler (CCACHE_PREFIX), e.g. "distcc"; only with the
    // object cache. Units then compile without the precompiled header, which other
    // machines do not have.
    std::string compile_prefix;
    // The release API's base URL (scheme and host); URLs on it get the GitHub JSON "Accept"
    // header. Empty = "https://api.github.com".
    std::string api_base_url;
};

// Phase values are stable: the report and the log use their names.
enum class Phase : int {
    Index = 0,
    Download = 1,
    Unpack = 2,
    Disc = 3,
    Generate = 4,
    Compile = 5,
    Link = 6,
    Write = 7,
    Done = 8,
    Failed = 9,
};

inline const char* phaseName(int phase)
{
    static const char* const names[] = {"index",   "download", "unpack", "disc", "generate",
                                        "compile", "link",     "write",  "done", "failed"};
    if (phase < 0 || phase > 9)
        return "?";
    return names[phase];
}

inline const char* phaseName(Phase phase) { return phaseName(static_cast<int>(phase)); }

// Field names are the keys of the launcher's JSON report.
struct PrepareResult {
    std::string release_tag;
    std::string platform;
    std::string bundle_dir;
    std::string compiler_dir;
    std::string sysroot;
    std::string compiler_driver;
    std::string binary_path;
    std::string ini_path;
    std::string log_path;
    std::string work_dir;
    std::string elf_sha256;
    std::string disc_image;  // the image the game was given: the player's own or its plain copy
    std::string build_id;
    std::string vu1_aot_abi_key;
    std::uint64_t bytes_downloaded = 0;
    std::uint64_t bytes_total = 0;
    bool cache_hit = false;
    bool manifest_ok = false;
    int units_reused = 0;  // compile units taken from the object cache
    std::map<std::string, double> phase_seconds;
    double total_seconds = 0.0;
    int failed_phase = static_cast<int>(Phase::Done);
    std::string failure;
};

// A progress text: its English source, marked for translation, and the values of its %1, %2
// in order (none for most texts). The source must outlive the run (a literal).
struct PhaseText {
    PhaseText() = default;
    PhaseText(const char* text) : source(text) {}  // NOLINT: a plain text is a PhaseText
    PhaseText(const char* text, std::vector<std::string> values) : source(text), arguments(std::move(values)) {}

    const char* source = "";
    std::vector<std::string> arguments;

    // The source with %1, %2, ... replaced by the values: what an English listener shows.
    std::string english() const
    {
        std::string text;
        for (const char* c = source; *c; ++c) {
            const bool placeholder = c[0] == '%' && c[1] >= '1' && c[1] <= '9';
            if (placeholder && std::size_t(c[1] - '1') < arguments.size())
                text += arguments[std::size_t(*++c - '1')];
            else
                text += *c;
        }
        return text;
    }
};

// Implemented by the launcher. Calls never overlap, but may come from threads other than
// the one that started the run.
class Listener {
public:
    virtual ~Listener() = default;
    // fraction in [0, 1]; etaSeconds -1 when unknown.
    virtual void progress(double fraction, double etaSeconds, const std::string& phaseText) = 0;
    // The pipeline's own call: the text with its source and values apart, so that a launcher
    // can show it in the player's language. By default it reaches progress() in English.
    virtual void phaseProgress(double fraction, double etaSeconds, const PhaseText& text)
    {
        progress(fraction, etaSeconds, text.english());
    }
    virtual void failed(const std::string& userMessage, const std::string& logPath) = 0;
    virtual void finished(const std::string& binaryPath) = 0;
    // Every log entry, without the time prefix.
    virtual void logLine(const std::string& line) { (void)line; }
};

}  // namespace vrek::prepare
