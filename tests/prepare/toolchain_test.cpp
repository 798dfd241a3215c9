#include "prepare/toolchain.h"

#include "prepare/run_context.h"

#include "recording_listener.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace vrek::prepare {
namespace {

using testing::RecordingListener;
using testing::ScratchFolder;

class ToolchainTest : public ::testing::Test {
protected:
    ToolchainTest() : ctx_(PrepareRequest{}, &listener_)
    {
        compiler_ = scratch_ / "cache/compiler";
        ctx_.result.compiler_dir = compiler_;
        ctx_.result.bundle_dir = scratch_ / "bundle";
        std::filesystem::create_directories(ctx_.result.bundle_dir);
    }

    // A toolchain one folder below the unpack root, as release archives are laid out.
    std::string fakeCompiler(const std::string& script = "echo 'fake clang version 18.1'\n")
    {
        const std::string top = compiler_ + "/llvm-18";
        testing::writeScript(top + "/bin/clang++", script);
        return top;
    }

    ScratchFolder scratch_;
    RecordingListener listener_;
    RunContext ctx_;
    std::string compiler_;
    Failure failure_;
};

TEST_F(ToolchainTest, FindsTheDriverBelowTheRootAndSetsTheVariables)
{
    const std::string top = fakeCompiler();
    testing::writeScript(top + "/bin/llvm-ar", "exit 0\n");
    ASSERT_TRUE(discoverToolchain(ctx_, failure_)) << failure_.detail;
    EXPECT_EQ(ctx_.result.compiler_dir, top);
    EXPECT_EQ(ctx_.result.compiler_driver, top + "/bin/clang++");
    EXPECT_EQ(ctx_.variables["cxx"], top + "/bin/clang++");
    EXPECT_EQ(ctx_.variables["ar"], top + "/bin/llvm-ar");
    EXPECT_EQ(ctx_.variables["ranlib"], "ranlib");  // bare names: found on PATH later
    EXPECT_EQ(ctx_.variables["lib"], "lib");
    EXPECT_EQ(ctx_.variables["sysroot"], "");
    EXPECT_TRUE(listener_.logged("compiler: fake clang version 18.1 sysroot: "));
}

TEST_F(ToolchainTest, SysrootPreference)
{
    const std::string top = fakeCompiler();
    std::filesystem::create_directories(top + "/sysroot");
    ASSERT_TRUE(discoverToolchain(ctx_, failure_)) << failure_.detail;
    EXPECT_EQ(ctx_.result.sysroot, top + "/sysroot");

    std::filesystem::create_directories(ctx_.result.bundle_dir + "/sysroot");
    ASSERT_TRUE(discoverToolchain(ctx_, failure_)) << failure_.detail;
    EXPECT_EQ(ctx_.result.sysroot, ctx_.result.bundle_dir + "/sysroot");  // the bundle's wins

    ctx_.request.sysroot = "/given/sysroot";
    ASSERT_TRUE(discoverToolchain(ctx_, failure_)) << failure_.detail;
    EXPECT_EQ(ctx_.variables["sysroot"], "/given/sysroot");
}

TEST_F(ToolchainTest, MissingDriverAndFailingProbeAreDetails)
{
    std::filesystem::create_directories(compiler_ + "/empty/bin");
    EXPECT_FALSE(discoverToolchain(ctx_, failure_));
    EXPECT_EQ(failure_.detail, "no bin/clang++ under " + compiler_);

    const std::string top = fakeCompiler("echo 'macOS SDK not found' >&2\nexit 1\n");
    EXPECT_FALSE(discoverToolchain(ctx_, failure_));
    EXPECT_EQ(failure_.detail, top + "/bin/clang++ does not run: macOS SDK not found");
    EXPECT_EQ(failure_.kind, FailureKind::MissingSdk);
}

}  // namespace
}  // namespace vrek::prepare
