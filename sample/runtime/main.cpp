// korvane --iso IMAGE --config INI [--saves DIR] [--state FILE]
// Without --saves, states go to paths.savestate_dir, else to saves/ beside the settings.
// Starts the game: reads the settings, checks the disc, resumes from a save state when
// asked, runs the recompiled code for a number of frames and leaves a save state.

#include "disc_sheet.h"
#include "machine.h"
#include "save_state.h"
#include "settings_file.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

namespace fs = std::filesystem;
using namespace korvane;

namespace {

// The total shown in each progress line; run numbers its calls 1 to 5 by hand, so a new step
// changes both.
constexpr int kSteps = 5;
// Exit code for a bad command line, kept apart from the 1 that failWith returns for failures at
// work.
constexpr int kUsage = 2;
constexpr long long kDefaultFrames = 240;
// What this engine release says about itself; sample/make-release --engine-update sets it.
constexpr const char* kEngineNote = "";

// endl flushes, so a progress line gets out before the long work that follows even when the output
// is a pipe.
void step(int n, const std::string& text) {
    std::cout << "[" << n << "/" << kSteps << "] " << text << std::endl;
}

int failWith(const std::string& text) {
    std::cerr << "korvane: " << text << std::endl;
    return 1;
}

int usage(const std::string& why) {
    std::cerr << "korvane: " << why << "\n"
              << "usage: korvane --iso IMAGE --config INI [--saves DIR] [--state FILE]\n";
    return kUsage;
}

// Walks the arguments in pairs and stores names without their dashes: "--iso a.iso" becomes
// options["iso"] = "a.iso". A repeated option keeps its last value.
bool parseOptions(int argc, char** argv, std::map<std::string, std::string>* options,
                  std::string* error) {
    static const char* kKnown[] = {"--iso", "--config", "--saves", "--state"};
    for (int i = 1; i < argc; i += 2) {
        bool known = false;
        for (const char* name : kKnown)
            known = known || std::strcmp(argv[i], name) == 0;
        if (!known) {
            *error = std::string("unknown option ") + argv[i];
            return false;
        }
        // Reached when the last name stands alone; without this test argv[i + 1] would be the null
        // that ends argv.
        if (i + 1 >= argc) {
            *error = std::string(argv[i]) + " needs a value";
            return false;
        }
        (*options)[argv[i] + 2] = argv[i + 1];
    }
    return true;
}

// The game only needs to know that the image is a readable ISO 9660 volume here;
// the code itself was recompiled from it at preparation time.
bool checkDisc(const std::string& disc, std::uintmax_t* size, std::string* error) {
    // A sheet that cannot be followed gives an empty path, which then fails below as unreadable.
    // Messages name the disc as the player gave it, not the file behind the sheet.
    const std::string path = discDataFile(disc);
    std::error_code ec;
    *size = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    char signature[5] = {};
    // Sector 16 starts at byte 32768 and its first byte is the descriptor type, so the signature
    // begins at 32769. A file too short for it fails in the read.
    if (ec || !in.seekg(16 * 2048 + 1) || !in.read(signature, 5)) {
        *error = "cannot read the disc image " + disc;
        return false;
    }
    // The five bytes have no terminator, so they are compared by length and not as a string.
    if (std::memcmp(signature, "CD001", 5) != 0) {
        *error = disc + " is not a disc image";
        return false;
    }
    return true;
}

// Sixteen digits and the terminator fill the 17 bytes. Zero padding keeps the width fixed: 255
// gives 00000000000000ff.
std::string hex64(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Settings and disc are checked before the machine is set up, so a wrong path fails before any
// frame runs or any state is written.
int run(int argc, char** argv) {
    std::map<std::string, std::string> options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error))
        return usage(error);
    if (!options.count("iso") || !options.count("config"))
        return usage("--iso and --config are needed");

    SettingsFile settings;
    // A missing file is not fatal, because each lookup below brings its own fallback value.
    if (!settings.load(options["config"]))
        std::cerr << "korvane: no settings file at " << options["config"] << "; using defaults\n";
    step(1, "settings: " + options["config"] + " (" + std::to_string(settings.size()) + " keys; renderer " +
                settings.value("video.renderer", "vulkan") + ", resolution " +
                settings.value("video.resolution", "2") + "x, vsync " +
                (settings.isOn("video.vsync", true) ? "on" : "off") + ")");

    std::uintmax_t discSize = 0;
    if (!checkDisc(options["iso"], &discSize, &error))
        return failWith(error);
    step(2, "disc: " + options["iso"] + " (" + std::to_string(discSize) + " bytes)");

    Machine machine;
    // Done before the branch, so a fresh start needs no further setup.
    resetMachine(machine);
    if (options.count("state")) {
        // A state that cannot be read ends the run instead of falling back to a fresh start, which
        // would save a game the player did not ask for.
        if (!readSaveState(options["state"], &machine, &error))
            return failWith("cannot resume: " + error);
        step(3, "resumed from state " + options["state"] + " at frame " + std::to_string(machine.frame));
    } else {
        step(3, std::string("fresh start") + kEngineNote);
    }

    // Counts the frames of this run alone, whether or not a state was resumed.
    long long frames = settings.number("engine.frames", kDefaultFrames, 1, 1000000);
    // The steady clock keeps the measured time right when the system time is changed during the
    // run.
    auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames; ++i)
        runFrame(machine);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    step(4, "ran " + std::to_string(frames) + " frames of recompiled code (" +
                std::to_string(kRecompFunctionCount) + " functions, " + std::to_string(machine.ee.ops) +
                " ops, " + std::to_string(int(ms)) + " ms, digest " + hex64(machineDigest(machine)) + ")");

    // With --config conf/game.ini the last fallback is conf/saves; a bare game.ini has no parent
    // folder, so it is saves in the working directory.
    std::string saves = options.count("saves")
                            ? options["saves"]
                            : settings.value("paths.savestate_dir",
                                             (fs::path(options["config"]).parent_path() / "saves").string());
    std::string statePath;
    // Fills statePath for the last progress line. A failure here makes the exit code 1 even though
    // the frames have run.
    if (!writeSaveState(saves, machine, &statePath, &error))
        return failWith(error);
    step(5, "saved state " + statePath + " at frame " + std::to_string(machine.frame));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
