// The object cache over the sample release and its engine update: real ccache, the sample
// compiler, the link and the game run; a broken cache folder; the plain commands when the
// cache is off or missing; units compiled by a real distccd on 127.0.0.1.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/platform_host.h"
#include "prepare/prepare_log.h"
#include "prepare/prepare_pipeline.h"
#include "prepare/process.h"
#include "prepare/sha256.h"
#include "prepare/variables.h"
#include "tests/prepare/handmade_release.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

constexpr int kShards = 3;
// 3 + 2 + 6 = 11 units. The counts of reused units, fallbacks and remote compiles below all derive
// from this, so a unit added to the sample release must be added here.
constexpr int kUnits = kShards + 2 + 6;  // shards, recompiled.cpp, the iop unit, on-machine units

// The name goes into the shell command unquoted, so pass plain program names only.
bool onPath(const std::string& program)
{
    std::string path;
    return runCommand({"/bin/sh", "-c", "command -v " + program}, false, "", &path) == 0;
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one. The lock keeps the
// list from changing during the walk.
std::size_t countLines(const testing::RecordingListener& listener, const std::string& fragment)
{
    std::lock_guard lock(listener.mutex);
    std::size_t count = 0;
    for (const std::string& line : listener.lines)
        count += line.find(fragment) != std::string::npos;
    return count;
}

// Gives the first line that begins with `start`; rfind from position 0 can match nowhere else. An
// empty result means no such line, which callers must check before searching in it.
std::string loggedLine(const testing::RecordingListener& listener, const std::string& start)
{
    std::lock_guard lock(listener.mutex);
    for (const std::string& line : listener.lines)
        if (line.rfind(start, 0) == 0)
            return line;
    return {};
}

// Making the sample release is done once for the suite, and the tests share it through the static
// members. Each test gets its own scratch folder for the game, so no object cache is carried from
// one test to another.
class ObjectCacheRelease : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder comes first, because makeRelease writes into it. A failure is only remembered
        // in made_, and SetUp then fails each test with it.
        folder_ = new ScratchFolder;
        made_ = makeRelease("base", {});
    }
    static void TearDownTestSuite() { delete folder_; }
    // Runs the release maker into a subfolder called `name`. On failure its output goes to stderr,
    // since the caller gets only a bool.
    static bool makeRelease(const std::string& name, std::vector<std::string> extra)
    {
        std::vector<std::string> argv = {VREK_SOURCE_DIR "/sample/make-release",
                                         (*folder_) / name,
                                         "--shards",
                                         std::to_string(kShards),
                                         "--build",
                                         VREK_BINARY_DIR};
        argv.insert(argv.end(), extra.begin(), extra.end());
        std::string output;
        const int code = runCommand(argv, false, "", &output);
        if (code != 0)
            std::fprintf(stderr, "make-release %s failed (%d): %s\n", name.c_str(), code, output.c_str());
        return code == 0;
    }
    void SetUp() override
    {
        // A fatal failure or a skip in SetUp keeps the test body from running, so the bodies need
        // not check for the release or for ccache again.
        ASSERT_TRUE(made_);
        if (!onPath("ccache"))
            GTEST_SKIP() << "ccache is not installed: the object cache cannot be tried here";
    }

    static std::string disc() { return (*folder_) / "base/discs/korvane-sample.iso"; }

    PrepareRequest request(const std::string& game, const std::string& release = "base") const
    {
        PrepareRequest r;
        // The slash binds tighter than the plus, so the path is put together first and the scheme
        // is then set in front of it.
        r.index_url = "file://" + (*folder_) / (release + "/release/releases.json");
        r.iso = disc();
        r.folder = game;
        r.jobs = 4;
        r.keep_work = true;
        r.object_cache = true;
        return r;
    }

    static bool prepare(const PrepareRequest& r, testing::RecordingListener& listener, PrepareResult& result)
    {
        return testing::runPipeline(r, listener, result);
    }

    // The game's output, after checking that it ran to its end.
    static std::string play(const PrepareResult& result)
    {
        // The saves folder sits beside the ini file in the game folder. Failed checks here do not
        // stop the test, and the output is returned in either case, so that a caller can look for
        // its own line.
        std::string output;
        const int code = runCommand({result.binary_path, "--iso", disc(), "--config", result.ini_path, "--saves",
                                     fs::path(result.ini_path).parent_path() / "cache/saves"},
                                    false, "", &output);
        EXPECT_EQ(code, 0) << output;
        EXPECT_NE(output.find("[5/5]"), std::string::npos) << output;
        return output;
    }

    static ScratchFolder* folder_;
    static bool made_;
    // gtest builds a new fixture object for each test, so this folder is new each time, unlike
    // folder_.
    ScratchFolder scratch_;
};

ScratchFolder* ObjectCacheRelease::folder_ = nullptr;
bool ObjectCacheRelease::made_ = false;

TEST_F(ObjectCacheRelease, AnEngineUpdateRecompilesOnlyWhatChanged)
{
    // Only this test needs the second release, so it is made here and not in SetUpTestSuite.
    ASSERT_TRUE(makeRelease("update", {"--engine-update"}));
    const std::string F = scratch_ / "game";
    testing::RecordingListener first;
    PrepareResult result;
    ASSERT_TRUE(prepare(request(F), first, result)) << result.failure;
    // The cache starts empty, so nothing can be reused yet.
    EXPECT_EQ(result.units_reused, 0);
    EXPECT_TRUE(first.logged("compiler launcher: "));
    // The line checked above would also match a launcher of none, so this check is what proves
    // that a launcher was found.
    EXPECT_FALSE(first.logged("compiler launcher: none"));
    EXPECT_TRUE(fs::is_directory(F + "/cache/objects"));
    EXPECT_NE(play(result).find("fresh start\n"), std::string::npos);

    testing::RecordingListener update;
    PrepareResult updated;
    // Prepares into the same folder, so the update finds the objects of the first build under
    // cache/objects.
    ASSERT_TRUE(prepare(request(F, "update"), update, updated)) << updated.failure;
    EXPECT_EQ(updated.release_tag, "v1.2.0");
    // Two of the 11 units change, which leaves 9 reused. The log's summary and the count of its
    // per-unit lines must give the same number.
    EXPECT_EQ(updated.units_reused, kUnits - 2);
    EXPECT_TRUE(update.logged(std::to_string(kUnits - 2) + " of " + std::to_string(kUnits) + " units reused"));
    // The changed shard and the changed runtime source are compiled, everything else is not.
    for (const char* changed : {"recompiled_shard_000.cpp: ", "main.cpp: "}) {
        const std::string line = loggedLine(update, changed);
        // Needed before the next check: searching an empty line for the reused mark finds nothing
        // and would pass.
        EXPECT_FALSE(line.empty()) << changed;
        EXPECT_EQ(line.find("(reused)"), std::string::npos) << line;
    }
    EXPECT_EQ(countLines(update, " s (reused)"), std::size_t(kUnits - 2));
    EXPECT_NE(play(updated).find("fresh start (engine update 2)"), std::string::npos);
}

// A developer's shell or a CI job may export ccache settings of its own; the launcher's
// cache must behave the same under them: the second build reuses every unit.
TEST_F(ObjectCacheRelease, InheritedCcacheVariablesChangeNothing)
{
    // RECACHE makes ccache ignore stored results and DISABLE turns it off, so either one reaching
    // ccache would bring the reused count to zero. The destructor clears both even when an ASSERT
    // leaves the test early, so later tests do not inherit them.
    struct Inherited {
        Inherited()
        {
            ::setenv("CCACHE_RECACHE", "1", 1);
            ::setenv("CCACHE_DISABLE", "1", 1);
        }
        ~Inherited()
        {
            ::unsetenv("CCACHE_RECACHE");
            ::unsetenv("CCACHE_DISABLE");
        }
    } inherited;
    const std::string F = scratch_ / "game";
    testing::RecordingListener first;
    PrepareResult result;
    ASSERT_TRUE(prepare(request(F), first, result)) << result.failure;
    fs::remove(F + "/cache/prepared.json");  // or the second run would stop before compiling
    testing::RecordingListener again;
    ASSERT_TRUE(prepare(request(F), again, result)) << result.failure;
    EXPECT_EQ(result.units_reused, kUnits);
    play(result);
}

// Keeps names and folders and spoils only the contents, so ccache still finds its entries and has
// to reject what is in them.
void replaceEveryFileWithGarbage(const std::string& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            writeFile(entry.path().string(), "not what ccache wrote\n");
}

// A plain file in the folder's place stops even root from creating anything below it, which
// removing write permission would not do.
void turnIntoAFile(const std::string& folder)
{
    fs::remove_all(folder);
    writeFile(folder, "a file where the cache folder should be\n");
}

TEST_F(ObjectCacheRelease, ABrokenCacheFolderStillGivesAWorkingGame)
{
    struct Damage {
        const char* name;
        void (*apply)(const std::string&);
        bool afterABuild;       // damages a cache that holds every unit
        std::size_t fallbacks;  // units and pch that fall back to the plain command
    };
    // With spoiled entries ccache itself still works and simply compiles again, so there are no
    // fallbacks. With a file in the folder's place it fails on each call: 11 units and the pch
    // make 12 fallbacks to the plain command.
    const Damage cases[] = {
        {"corrupted", replaceEveryFileWithGarbage, true, 0},
        {"unwritable", turnIntoAFile, false, kUnits + 1},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder game;
        const std::string F = game / "game";
        PrepareResult result;
        if (c.afterABuild) {
            testing::RecordingListener first;
            ASSERT_TRUE(prepare(request(F), first, result)) << result.failure;
        } else {
            // No build has run in this case, so the parent folder must be made before
            // turnIntoAFile can write into it.
            fs::create_directories(F + "/cache");
        }
        c.apply(F + "/cache/objects");
        PrepareRequest again = request(F);
        // The corrupted case already holds a finished game of this release; force makes the second
        // run build it again.
        again.force = true;
        testing::RecordingListener damaged;
        ASSERT_TRUE(prepare(again, damaged, result)) << result.failure;
        EXPECT_EQ(result.units_reused, 0);
        // Counts the logged fallbacks, which tells a miss inside ccache apart from a failure of
        // ccache. Both damages reuse nothing, so the count above could not.
        EXPECT_EQ(countLines(damaged, "object cache failed (ccache: error:"), c.fallbacks);
        play(result);
    }
}

// The bundle's pch command as Part of the plain build would run it.
std::string plainPchEcho(const PrepareResult& result)
{
    nlohmann::json bundle = nlohmann::json::parse(readFile(result.bundle_dir + "/BUNDLE.json"));
    // The values come from the finished run's own result, so the expanded command can be compared
    // with the log word for word.
    const Variables variables = {{"cxx", result.compiler_driver},
                                 {"bundle", result.bundle_dir},
                                 {"gen_root", result.work_dir + "/gen"},
                                 {"obj", result.work_dir + "/obj"}};
    std::vector<std::string> argv;
    std::string detail;
    EXPECT_TRUE(expandList(bundle["pch"]["command"], variables, argv, detail, "pch.command")) << detail;
    return "$ " + commandEcho(argv);
}

TEST_F(ObjectCacheRelease, OffOrWithoutCcacheTheCommandsAreTheBundlesOwn)
{
    struct Case {
        const char* name;
        bool objectCache;
        const char* ccache;
        const char* launcherLine;
        bool timesKept;
    };
    // Both rows must build without a cache, but for different reasons: one by the player's choice,
    // the other because the named ccache does not exist. Only the second still keeps the unit
    // times.
    const Case cases[] = {
        {"turned off", false, "", "compiler launcher: none (object cache turned off)", false},
        {"no ccache", true, "/nonexistent/ccache", "compiler launcher: none (no ccache at /nonexistent/ccache)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder game;
        const std::string F = game / "game";
        PrepareRequest r = request(F);
        r.object_cache = c.objectCache;
        r.ccache = c.ccache;
        testing::RecordingListener listener;
        PrepareResult result;
        ASSERT_TRUE(prepare(r, listener, result)) << result.failure;
        EXPECT_TRUE(listener.logged(c.launcherLine));
        // The log line must begin with the bundle's own pch command, so a launcher put in front of
        // it would fail this check.
        EXPECT_FALSE(loggedLine(listener, plainPchEcho(result)).empty()) << plainPchEcho(result);
        // The line for the missing ccache names it twice but counts once; the line for the cache
        // turned off does not contain the word.
        EXPECT_EQ(countLines(listener, "ccache"), c.objectCache ? 1u : 0u);  // the launcher line alone
        EXPECT_EQ(countLines(listener, "(reused)"), 0u);
        EXPECT_FALSE(fs::exists(F + "/cache/objects"));
        EXPECT_FALSE(fs::exists(F + "/cache/build"));
        EXPECT_EQ(fs::exists(F + "/cache/unit-times.json"), c.timesKept);
        play(result);
    }
}

// A toolchain folder holding `driver` as bin/clang++, packed with one fixed time as a
// release maker packs it, and the index pointed at it.
void releaseCompiler(const testing::HandmadeRelease& release, const std::string& name, const std::string& driver)
{
    const std::string source = release.root + "/" + name;
    testing::writeScript(source + "/toolchain/bin/clang++", driver);
    testing::writeScript(source + "/toolchain/bin/llvm-ar", "exec ar \"$@\"\n");
    const std::string archive = source + "/compiler-" + release.platform + ".tar.xz";
    std::string output;
    // Runs inside `source`, so that the archive's paths begin with toolchain. Every time stamp is
    // set to one value before packing, which leaves the driver's content as the difference between
    // two compilers.
    ASSERT_EQ(runCommand({"/bin/sh", "-c",
                          "find toolchain -exec touch -h -d @1700000000 {} + && tar --sort=name --mtime=@1700000000 "
                          "--owner=0 --group=0 -cJf '" +
                              archive + "' toolchain",
                          },
                         false, source, &output),
              0)
        << output;
    const std::string indexPath = release.root + "/release/releases.json";
    nlohmann::json index = nlohmann::json::parse(readFile(indexPath));
    // The asset is found by the archive's file name. Its address, size and digest change together,
    // since they must all describe the new archive for the download to be accepted.
    for (nlohmann::json& asset : index[0]["assets"])
        if (asset["name"] == fs::path(archive).filename().string()) {
            asset["browser_download_url"] = "file://" + archive;
            asset["size"] = fs::file_size(archive);
            asset["digest"] = "sha256:" + sha256File(archive);
        }
    writeFile(indexPath, index.dump());
}

// A new compiler whose driver has the old one's size and time stamps (the release maker
// fixes them) is still another compiler: nothing the old one compiled may be reused.
TEST(ObjectCacheCompilerCheck, ANewCompilerArchiveReusesNoUnitOfTheOld)
{
    if (!onPath("ccache"))
        GTEST_SKIP() << "ccache is not installed: the object cache cannot be tried here";
    ScratchFolder scratch;
    const testing::HandmadeRelease release = testing::makeHandmadeRelease(scratch / "release");
    // The new driver compiles every source with the iop module's 40 made 41: the game then
    // says "ran 43" instead of "ran 42".
    const std::string newDriver =
        "for a; do\n"
        "  shift\n"
        "  case $a in *.cpp) sed 's/return 40;/return 41;/' \"$a\" > \"$a.new.cpp\"; a=$a.new.cpp ;; esac\n"
        "  set -- \"$@\" \"$a\"\n"
        "done\n"
        "exec clang++ \"$@\"\n";
    // Ends in an open shell comment that the next line fills with # signs and a newline up to the
    // new driver's length. The new driver must be the longer one, or the unsigned subtraction
    // wraps around.
    std::string oldDriver = "exec clang++ \"$@\"\n#";
    oldDriver += std::string(newDriver.size() - oldDriver.size() - 1, '#') + "\n";
    ASSERT_EQ(oldDriver.size(), newDriver.size());

    const std::string F = scratch / "game";
    PrepareRequest r;
    r.index_url = release.index;
    r.iso = release.disc;
    r.folder = F;
    r.jobs = 2;
    r.object_cache = true;
    r.force = true;  // the same release again, built by another compiler
    const char* const expected[] = {"ran 42\n", "ran 43\n"};
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build == 0 ? "old compiler" : "new compiler");
        releaseCompiler(release, build == 0 ? "old" : "new", build == 0 ? oldDriver : newDriver);
        testing::RecordingListener listener;
        PrepareResult result;
        ASSERT_TRUE(testing::runPipeline(r, listener, result)) << result.failure;
        // Zero for two reasons: the first build has an empty cache, and the second must not accept
        // objects of the other compiler.
        EXPECT_EQ(result.units_reused, 0);
        std::string output;
        EXPECT_EQ(runCommand({result.binary_path}, false, "", &output), 0) << output;
        EXPECT_EQ(output, expected[build]);
    }
    const std::string driver = F + "/cache/compiler/toolchain/bin/clang++";
    // writeScript puts the 10 bytes of the shell line in front. Both drivers have equal text
    // lengths, so the installed file's size is the same for either and cannot tell them apart.
    EXPECT_EQ(fs::file_size(driver), newDriver.size() + std::string("#!/bin/sh\n").size());

    // The same compiler again reuses every unit: the check tells compilers apart, nothing more.
    testing::RecordingListener listener;
    PrepareResult result;
    ASSERT_TRUE(testing::runPipeline(r, listener, result)) << result.failure;
    // The index still names the new compiler, so all 5 units of this small release come from the
    // build before.
    EXPECT_EQ(result.units_reused, 5);

    // A compiler folder of the player's own has no archive: its driver's content decides.
    const std::string own = scratch / "own/bin/clang++";
    // From here on the compiler comes from this folder and not from the release's archive.
    r.compiler_dir = scratch / "own";
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build == 0 ? "own old compiler" : "own new compiler");
        testing::writeScript(own, build == 0 ? oldDriver : newDriver);
        testing::writeScript(scratch / "own/bin/llvm-ar", "exec ar \"$@\"\n");
        std::string output;
        // Gives both drivers the same time as well as the same size, so that neither can reveal
        // the change.
        ASSERT_EQ(runCommand({"/bin/sh", "-c", "touch -d @1700000000 bin/clang++"}, false, scratch / "own", &output), 0);
        testing::RecordingListener ownListener;
        ASSERT_TRUE(testing::runPipeline(r, ownListener, result)) << result.failure;
        // Holds for the first round too, although its driver has the same text as the one in the
        // first archive.
        EXPECT_EQ(result.units_reused, 0);
        EXPECT_EQ(runCommand({result.binary_path}, false, "", &output), 0) << output;
        EXPECT_EQ(output, expected[build]);
    }
}

// A port that was free a moment ago on 127.0.0.1.
int freePort()
{
    // The port field stays zero, so bind lets the system choose a free port and getsockname reads
    // it back. Any failure gives 0, which LoopbackDistccd takes as a reason not to start.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// distccd on 127.0.0.1 only, allowed to run the game folder's compiler and nothing else.
class LoopbackDistccd {
public:
    // Starts the daemon and waits for it, but reports no failure itself: the caller must check
    // listening(). The log and the command list are written first, because the daemon needs both
    // from its start.
    LoopbackDistccd(const ScratchFolder& folder, const std::string& compiler) : folder_(folder)
    {
        port_ = freePort();
        // Written by nobody when the test runs as root.
        writeFile(folder / "distccd.log", "");
        fs::permissions(folder / "distccd.log", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                    fs::perms::group_write | fs::perms::others_read |
                                                    fs::perms::others_write);
        writeFile(folder / "commands", compiler + "\n");
        // --no-detach keeps the daemon in the process the shell started, so the id printed by the
        // shell is the one to signal later.
        std::string command = "distccd --daemon --no-detach --allow 127.0.0.1 --listen 127.0.0.1 --port " +
                              std::to_string(port_) + " --log-file '" + (folder / "distccd.log") + "' --log-level info";
        if (::geteuid() == 0)
            command += " --user nobody";
        ChildEnvironment environment;
        // The daemon runs only the commands listed in this file. The variable goes to the child's
        // environment alone, not to the test's own.
        environment.added = {"DISTCC_CMDLIST=" + folder / "commands"};
        // In the background with its own streams, so that only its id comes back through the pipe.
        std::string pid;
        if (port_ > 0 && runCommand({"/bin/sh", "-c", command + " </dev/null >/dev/null 2>&1 & echo $!"}, false, "",
                                    &pid, environment) == 0)
            pid_ = std::atoi(pid.c_str());
        // Waits at most 200 times 25 ms, five seconds, and ends as soon as the log says that the
        // daemon listens. Without a process id there is nothing to wait for.
        for (int i = 0; pid_ > 0 && i < 200 && !listening(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~LoopbackDistccd()
    {
        // The check matters: kill with an id of 0 would signal the test's own process group.
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
    }
    bool listening() const { return readFile(folder_ / "distccd.log").find("listening on") != std::string::npos; }
    int port() const { return port_; }
    std::string log() const { return readFile(folder_ / "distccd.log"); }

private:
    // Only a reference, so the folder must outlive the daemon. In the test below it belongs to the
    // fixture, which is destroyed after the test's local objects.
    const ScratchFolder& folder_;
    int port_ = 0;
    int pid_ = 0;
};

std::size_t occurrences(const std::string& text, const std::string& fragment)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

TEST_F(ObjectCacheRelease, UnitsCompileOnADistccHost)
{
    if (!onPath("distccd") || !onPath("distcc"))
        GTEST_SKIP() << "distcc and distccd are not installed: distributed compilation cannot be tried here";
    // distccd runs as nobody, who must reach the game folder's compiler.
    fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    const std::string F = scratch_ / "game";
    // The compiler is not there yet: the preparation puts it at this path later. The daemon
    // compares commands with this text, so it must be exactly the path that the build uses.
    const std::string compiler = F + "/cache/compiler/korvane-toolchain-" + hostPlatform() + "/bin/clang++";
    LoopbackDistccd daemon(scratch_, compiler);
    ASSERT_TRUE(daemon.listening()) << daemon.log();
    // Gives distcc a state folder of its own inside the scratch folder, instead of the one in the
    // user's home.
    fs::create_directories(scratch_ / "distcc-state");
    ::setenv("DISTCC_HOSTS", ("127.0.0.1:" + std::to_string(daemon.port())).c_str(), 1);
    ::setenv("DISTCC_DIR", (scratch_ / "distcc-state").c_str(), 1);

    PrepareRequest r = request(F);
    r.compile_prefix = "distcc";
    r.jobs = 8;
    testing::RecordingListener listener;
    PrepareResult result;
    // The outcome is kept and asserted only after the two variables are cleared, since a failing
    // ASSERT would return first and leave them set for later tests.
    const bool ok = prepare(r, listener, result);
    ::unsetenv("DISTCC_HOSTS");
    ::unsetenv("DISTCC_DIR");
    ASSERT_TRUE(ok) << result.failure;
    // The prefix is named in the launcher line, so ccache and distcc are used together here.
    EXPECT_TRUE(listener.logged(", prefix distcc)"));
    EXPECT_TRUE(listener.logged("pch not built: units include "));
    const std::string log = daemon.log();
    // One success per unit, 11 in all, read from the daemon's own log. A unit that was compiled
    // locally instead would be missing from this count even though the game still works.
    EXPECT_EQ(occurrences(log, "COMPILE_OK"), std::size_t(kUnits)) << log;
    EXPECT_EQ(occurrences(log, "COMPILE_ERROR"), 0u) << log;
    play(result);
}

}  // namespace
}  // namespace vrek::prepare
