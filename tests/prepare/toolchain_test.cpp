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
    ToolchainTest() : ctx(PrepareRequest{}, &listener)
    {
        compiler = scratch / "cache/compiler";
        ctx.result.compiler_dir = compiler;
        ctx.result.bundle_dir = scratch / "bundle";
        std::filesystem::create_directories(ctx.result.bundle_dir);
    }

    // A toolchain one folder below the unpack root, as release archives are laid out.
    std::string fakeCompiler(const std::string& script = "echo 'fake clang version 18.1'\n")
    {
        const std::string top = compiler + "/llvm-18";
        testing::writeScript(top + "/bin/clang++", script);
        return top;
    }

    ScratchFolder scratch;
    RecordingListener listener;
    RunContext ctx;
    std::string compiler;
    std::string detail;
};

TEST_F(ToolchainTest, FindsTheDriverBelowTheRootAndSetsTheVariables)
{
    const std::string top = fakeCompiler();
    testing::writeScript(top + "/bin/llvm-ar", "exit 0\n");
    ASSERT_TRUE(discoverToolchain(ctx, detail)) << detail;
    EXPECT_EQ(ctx.result.compiler_dir, top);
    EXPECT_EQ(ctx.result.compiler_driver, top + "/bin/clang++");
    EXPECT_EQ(ctx.variables["cxx"], top + "/bin/clang++");
    EXPECT_EQ(ctx.variables["ar"], top + "/bin/llvm-ar");
    EXPECT_EQ(ctx.variables["ranlib"], "ranlib");  // bare names: found on PATH later
    EXPECT_EQ(ctx.variables["lib"], "lib");
    EXPECT_EQ(ctx.variables["sysroot"], "");
    EXPECT_TRUE(listener.logged("compiler: fake clang version 18.1 sysroot: "));
}

TEST_F(ToolchainTest, SysrootPreference)
{
    const std::string top = fakeCompiler();
    std::filesystem::create_directories(top + "/sysroot");
    ASSERT_TRUE(discoverToolchain(ctx, detail)) << detail;
    EXPECT_EQ(ctx.result.sysroot, top + "/sysroot");

    std::filesystem::create_directories(ctx.result.bundle_dir + "/sysroot");
    ASSERT_TRUE(discoverToolchain(ctx, detail)) << detail;
    EXPECT_EQ(ctx.result.sysroot, ctx.result.bundle_dir + "/sysroot");  // the bundle's wins

    ctx.request.sysroot = "/given/sysroot";
    ASSERT_TRUE(discoverToolchain(ctx, detail)) << detail;
    EXPECT_EQ(ctx.variables["sysroot"], "/given/sysroot");
}

TEST_F(ToolchainTest, MissingDriverAndFailingProbeAreDetails)
{
    std::filesystem::create_directories(compiler + "/empty/bin");
    EXPECT_FALSE(discoverToolchain(ctx, detail));
    EXPECT_EQ(detail, "no bin/clang++ under " + compiler);

    const std::string top = fakeCompiler("echo 'macOS SDK not found' >&2\nexit 1\n");
    EXPECT_FALSE(discoverToolchain(ctx, detail));
    EXPECT_EQ(detail, top + "/bin/clang++ does not run: macOS SDK not found");
}

}  // namespace
}  // namespace vrek::prepare
