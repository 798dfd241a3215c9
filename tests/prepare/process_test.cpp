#include "prepare/process.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <thread>

namespace vrek::prepare {
namespace {

using testing::ScratchFolder;

const std::string kChild = VREK_CHILD_HELPER;

int runChild(std::vector<std::string> args, std::string* output, const std::string& folder = {})
{
    args.insert(args.begin(), kChild);
    return runCommand(args, false, folder, output);
}

TEST(RunCommand, ExitCodesFollowTheConvention)
{
    struct Case {
        std::vector<std::string> argv;
        bool searchPath;
        int expected;
    };
    const std::vector<Case> cases = {
        {{kChild, "exit", "0"}, false, 0},
        {{kChild, "exit", "3"}, false, 3},
        {{kChild, "exit", "255"}, false, 255},
        {{kChild, "exit", "256"}, false, 0},  // only the low 8 bits survive
        {{kChild, "crash"}, false, -2},
        {{"/nonexistent/program"}, false, -1},
        {{"true"}, false, -1},  // without the search path a bare name is not looked up
        {{"no-such-program-vrek"}, true, -1},
        {{"sh", "-c", "exit 7"}, true, 7},
        {{}, false, -1},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(runCommand(c.argv, c.searchPath, {}, &output), c.expected)
            << (c.argv.empty() ? "(empty)" : c.argv.front()) << " " << (c.argv.size() > 1 ? c.argv[1] : "");
    }
}

TEST(RunCommand, OnlyTheThreeStandardDescriptorsReachTheChild)
{
    // A descriptor the launcher opened without close-on-exec must not leak either.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 3);
    std::string output;
    EXPECT_EQ(runChild({"fds"}, &output), 0);
    EXPECT_EQ(output, "0\n1\n2\n");
    ::close(leaky);
}

TEST(RunCommand, StandardInputIsTheNullDevice)
{
    std::string output;
    EXPECT_EQ(runChild({"stdin"}, &output), 0);
    EXPECT_EQ(output, "0\n");
}

TEST(RunCommand, ChildStartsWithCleanSignalState)
{
    // As from a worker thread that blocks signals in a program that ignores SIGPIPE.
    std::string output;
    std::thread worker([&] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::signal(SIGPIPE, SIG_IGN);
        runChild({"signals"}, &output);
        std::signal(SIGPIPE, SIG_DFL);
    });
    worker.join();
    EXPECT_EQ(output, "clean\n");
}

TEST(RunCommand, MergesStandardOutputAndErrorInOrder)
{
    std::string output;
    EXPECT_EQ(runChild({"interleave"}, &output), 0);
    EXPECT_EQ(output, "out1\nerr\nout2\n");
}

TEST(RunCommand, ArgumentsArriveUnchanged)
{
    std::string output;
    EXPECT_EQ(runChild({"args", "a\\\"b", "two words", "", "\xc3\xa9t\xc3\xa9"}, &output), 0);
    EXPECT_EQ(output, "<a\\\"b>\n<two words>\n<>\n<\xc3\xa9t\xc3\xa9>\n");
}

TEST(RunCommand, WorkingFolderIsTheChildsOnly)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "work dir";
    std::filesystem::create_directories(folder);
    const auto before = std::filesystem::current_path();

    std::string output;
    EXPECT_EQ(runChild({"cwd"}, &output, folder), 0);
    EXPECT_EQ(output, std::filesystem::canonical(folder).string() + "\n");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(RunCommand, RelativeProgramIsTakenFromTheLaunchersFolder)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "elsewhere";
    std::filesystem::create_directories(folder);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(kChild).parent_path());
    std::string output;
    const int code =
        runCommand({"./" + std::filesystem::path(kChild).filename().string(), "cwd"}, false, folder, &output);
    std::filesystem::current_path(before);
    EXPECT_EQ(code, 0) << output;
}

TEST(RunCommand, FolderThatCannotBeEnteredIsReported)
{
    ScratchFolder scratch;
    const std::string missing = scratch / "missing";
    std::string output;
    EXPECT_EQ(runChild({"cwd"}, &output, missing), -1);
    EXPECT_EQ(output, "cannot enter " + missing + ": No such file or directory");

    const std::string file = scratch / "a-file";
    testing::writeFile(file, "x");
    EXPECT_EQ(runChild({"cwd"}, &output, file), -1);
    EXPECT_EQ(output, "cannot enter " + file + ": Not a directory");
}

TEST(RunCommand, WithoutOutputTheChildSharesOurStreams)
{
    ScratchFolder scratch;
    const std::string capture = scratch / "stdout.txt";
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int file = ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, 1);
    ::close(file);
    const int code = runChild({"lines", "2"}, nullptr);
    ::dup2(saved, 1);
    ::close(saved);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::readFile(capture), "line 1\nline 2\n");
}

TEST(RunCommand, ParallelCallsKeepTheirOwnOutput)
{
    constexpr int kThreads = 8;
    std::vector<std::string> outputs(kThreads);
    std::vector<int> codes(kThreads, -9);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { codes[i] = runChild({"lines", std::to_string(i + 1)}, &outputs[i]); });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(codes[i], 0);
        EXPECT_EQ(std::count(outputs[i].begin(), outputs[i].end(), '\n'), i + 1);
    }
}

TEST(RunCommand, LargeOutputIsReadWhole)
{
    std::string output;
    EXPECT_EQ(runChild({"lines", "20000"}, &output), 0);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 20000);
    EXPECT_NE(output.find("line 20000\n"), std::string::npos);
}

TEST(RunCommand, TheChildEnvironmentLosesThePrefixedNamesAndGetsTheAddedOnes)
{
    ::setenv("VREK_TEST_LEAK_ME", "developer's own", 1);
    ::setenv("VREK_TEST_KEPT", "kept", 1);
    ChildEnvironment changes;
    changes.removedPrefixes = {"VREK_TEST_LEAK"};
    changes.added = {"VREK_TEST_KEPT=replaced", "VREK_TEST_NEW=a=b"};
    std::string output;
    ASSERT_EQ(runCommand({"/bin/sh", "-c", "env | grep '^VREK_TEST_' | sort"}, false, "", &output, changes), 0);
    EXPECT_EQ(output, "VREK_TEST_KEPT=replaced\nVREK_TEST_NEW=a=b\n");
    // Without changes the child has ours.
    ASSERT_EQ(runCommand({"/bin/sh", "-c", "echo $VREK_TEST_LEAK_ME"}, false, "", &output), 0);
    EXPECT_EQ(output, "developer's own\n");
    ::unsetenv("VREK_TEST_LEAK_ME");
    ::unsetenv("VREK_TEST_KEPT");
}

TEST(ChildEnvironment, WindowsNamesCompareWithoutCase)
{
    ChildEnvironment changes;
    changes.removedPrefixes = {"CCACHE_"};
    changes.added = {"Path=C:\\bin"};
    const std::vector<std::string> current = {"ccache_dir=x", "PATH=old", "CCACHEX=y", "HOME=h"};
    EXPECT_EQ(childEnvironmentEntries(current, changes, true),
              (std::vector<std::string>{"CCACHEX=y", "HOME=h", "Path=C:\\bin"}));
    EXPECT_EQ(childEnvironmentEntries(current, changes, false),
              (std::vector<std::string>{"ccache_dir=x", "PATH=old", "CCACHEX=y", "HOME=h", "Path=C:\\bin"}));
}

TEST(WindowsCommandLine, QuotesAsTheCRuntimeSplits)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"v\vtab", "\"v\vtab\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},  // a\"b -> "a\\\"b"
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "C:\\dir\\"},              // unquoted: backslashes stay single
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // before the closing quote: doubled
        {"a\\\\b c", "\"a\\\\b c\""},            // not before a quote: kept
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(quoteWindowsArgument(argument), quoted) << argument;
    EXPECT_EQ(windowsCommandLine({"C:\\bin\\tool.exe", "-o", "out dir\\", ""}),
              "C:\\bin\\tool.exe -o \"out dir\\\\\" \"\"");
}

}  // namespace
}  // namespace vrek::prepare
