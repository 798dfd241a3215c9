#include "prepare/prepare_log.h"

#include "recording_listener.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

namespace vrek::prepare {
namespace {

using testing::RecordingListener;
using testing::ScratchFolder;

std::string numberedLines(int count, bool finalLineBreak = true)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "l" + std::to_string(i);
        if (i < count || finalLineBreak)
            text += '\n';
    }
    return text;
}

std::vector<std::string> fileLines(const std::string& path)
{
    std::istringstream in(testing::readFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(CommandEcho, QuotesOnlyArgumentsWithSpaces)
{
    EXPECT_EQ(commandEcho({"a", "b c", "d"}), "a \"b c\" d");
    EXPECT_EQ(commandEcho({"x\"y", "tab\tnot-space"}), "x\"y tab\tnot-space");
    EXPECT_EQ(commandEcho({}), "");
}

TEST(WithoutUrlPassword, RemovesOnlyTheSecretOfTheAuthority)
{
    const std::pair<std::string, std::string> cases[] = {
        {"https://al:s3cret@mirror.example/releases.json", "https://al@mirror.example/releases.json"},
        {"http://al:p@ss:w@127.0.0.1:8080/x", "http://al@127.0.0.1:8080/x"},
        {"http://127.0.0.1:8080/a@b", "http://127.0.0.1:8080/a@b"},
        {"https://TOKEN@mirror.example/x", "https://***@mirror.example/x"},
        {"http://a@b:c@host/x", "http://***@host/x"},
        {"git+https://:only-secret@h", "git+https://@h"},
        {"1://u:p@h", "1://u:p@h"},
        {"https://host/path?user=a:b@c", "https://host/path?user=a:b@c"},
        {"/plain/path:with@signs", "/plain/path:with@signs"},
        {"-H", "-H"},
        {"error fetching http://a:1@x/y and https://b:2@z:9/w", "error fetching http://a@x/y and https://b@z:9/w"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(withoutUrlPassword(in), out) << in;
}

// Outside texts of a megabyte: answered at once, without recursion per character.
TEST(WithoutUrlPassword, LongTextsStayLinear)
{
    const std::size_t mib = 1 << 20;
    const std::string longUser = "https://" + std::string(mib, 'u') + ":" + std::string(mib, 'p') + "@h/x";
    EXPECT_EQ(withoutUrlPassword(longUser), "https://" + std::string(mib, 'u') + "@h/x");
    const std::string longToken = "http://" + std::string(mib, 't') + "@h";
    EXPECT_EQ(withoutUrlPassword(longToken), "http://***@h");
    std::string manyMarkers;
    for (std::size_t i = 0; i < mib / 8; ++i)
        manyMarkers += "a://b:c ";  // every one a URL without a user: nothing to mask
    EXPECT_EQ(withoutUrlPassword(manyMarkers), manyMarkers);
    const std::string noAt = "http://" + std::string(mib, 'h');
    EXPECT_EQ(withoutUrlPassword(noAt), noAt);
}

TEST(LogPrefix, IsWidthEightWithTwoDecimals)
{
    EXPECT_EQ(logPrefix(0.0), "[    0.00] ");
    EXPECT_EQ(logPrefix(3.14159), "[    3.14] ");
    EXPECT_EQ(logPrefix(123456.789), "[123456.79] ");
}

TEST(ShortenOutput, KeepsFortyAndSixtyLinesAroundTheOmission)
{
    const std::string shortened = shortenOutput(numberedLines(121));
    std::string expected = numberedLines(40) + "... (21 lines not shown) ...\n";
    for (int i = 62; i <= 121; ++i)
        expected += "l" + std::to_string(i) + "\n";
    EXPECT_EQ(shortened, expected);

    // A final line without a line break still counts as a line.
    EXPECT_NE(shortenOutput(numberedLines(121, false)).find("(21 lines not shown)"), std::string::npos);
    // 120 lines, with or without the last line break, stay as captured.
    for (const std::string& whole : {numberedLines(120), numberedLines(120, false), std::string()})
        EXPECT_EQ(shortenOutput(whole), whole);
}

TEST(PrepareLog, AppendsPrefixedFlushedEntriesAndTellsTheListener)
{
    ScratchFolder scratch;
    const std::string path = scratch / "cache/logs/prepare.log";
    testing::writeFile(path, "earlier run\n");
    RecordingListener listener;
    PrepareLog log(&listener);
    ASSERT_TRUE(log.open(path));
    log.logLine("first");
    log.logLine("two\nlines");
    log.logCommand({"tar", "-xf", "my archive.tar.xz"});
    log.logOutput("");  // nothing at all

    // Read while still open: every entry is flushed.
    const std::vector<std::string> lines = fileLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "earlier run");
    const std::regex prefixed(R"(\[ {3,}\d+\.\d\d\] (.*))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[1], match, prefixed));
    EXPECT_EQ(match[1], "first");
    ASSERT_TRUE(std::regex_match(lines[2], match, prefixed));
    EXPECT_EQ(match[1], "two");
    EXPECT_EQ(lines[3], "lines");  // only the first line carries the prefix
    ASSERT_TRUE(std::regex_match(lines[4], match, prefixed));
    EXPECT_EQ(match[1], "$ tar -xf \"my archive.tar.xz\"");

    EXPECT_EQ(listener.lines, (std::vector<std::string>{"first", "two\nlines", "$ tar -xf \"my archive.tar.xz\""}));
}

// Outside text (a server's tag, a program's output, a file name) reaches the log through
// every writer, so the writer itself escapes; tabs and line ends stay as they are.
TEST(PrepareLog, ControlCharactersAreWrittenAsVisibleEscapes)
{
    ScratchFolder scratch;
    const std::string path = scratch / "prepare.log";
    RecordingListener listener;
    PrepareLog log(&listener);
    ASSERT_TRUE(log.open(path));
    log.logLine("release v1\x1b]0;owned\x07\x1b[2J: refused");
    log.logOutput(std::string("a\tb\r\nover\rwritten\x7f") + '\0' + "end\n");
    log.logCommand({"curl", "-o", "x\x1b[1m"});

    const std::string written = testing::readFile(path);
    EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
    const std::vector<std::string> expected = {"release v1\\x1b]0;owned\\x07\\x1b[2J: refused",
                                               "a\tb\r\nover\\x0dwritten\\x7f\\x00end\n", "$ curl -o x\\x1b[1m"};
    EXPECT_EQ(listener.lines, expected);
    for (const std::string& entry : expected)
        EXPECT_NE(written.find(entry), std::string::npos) << entry;
    EXPECT_EQ(escapeControlCharacters("C:\\Users\\n\x01"), "C:\\Users\\n\\x01");
}

TEST(PrepareLog, ALogThatCannotBeOpenedStillReachesTheListener)
{
    ScratchFolder scratch;
    testing::writeFile(scratch / "blocker", "a file where the logs folder should be");
    RecordingListener listener;
    PrepareLog log(&listener);
    EXPECT_FALSE(log.open(scratch / "blocker/logs/prepare.log"));
    log.logLine("still heard");
    EXPECT_EQ(listener.lines, std::vector<std::string>{"still heard"});
}

TEST(PrepareLog, ConcurrentEntriesNeverInterleave)
{
    ScratchFolder scratch;
    const std::string path = scratch / "prepare.log";
    RecordingListener listener;
    PrepareLog log(&listener);
    ASSERT_TRUE(log.open(path));
    constexpr int kThreads = 6, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                log.logLine("worker " + std::to_string(t) + " entry " + std::to_string(i) + " " +
                            std::string(200, 'x'));
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> lines = fileLines(path);
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kLines));
    const std::regex entry(R"(\[ *\d+\.\d\d\] worker \d entry \d+ x{200})");
    for (const std::string& line : lines)
        ASSERT_TRUE(std::regex_match(line, entry)) << line;
    EXPECT_EQ(listener.lines.size(), std::size_t(kThreads * kLines));
}

}  // namespace
}  // namespace vrek::prepare
