/*
 * Tests for RunConsole and SplitCommandLine. RunShell builds a "/bin/sh -c" command line for a
 * script, feeds it input from a string and returns the exit code with both output streams. The
 * other tests pass their own streams to RunConsole to check where it reads input from and where it
 * writes output. The large-data cases send much more than a pipe holds in both directions at once.
 * Other cases check how runs end: background helpers that keep the pipes open, a child killed by a
 * signal, and programs that cannot be launched.
 */
#include "foundation/console_runner.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

struct RunResult {
    uint32_t code = 0;
    std::string out, err;
};

// The script is placed inside double quotes, so SplitCommandLine keeps it as a single argument to
// sh -c.
RunResult RunShell(const std::string& script, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    RunResult r;
    r.code = RunConsole("/bin/sh -c \"" + script + "\"", in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace

// Quotes are removed, tabs and runs of spaces separate words, and "" becomes an empty argument
// rather than nothing.
TEST(SplitCommandLine, QuotesGroupWords) {
    EXPECT_EQ(SplitCommandLine("fsck.vfat -n /dev/sdb1"), (std::vector<std::string>{"fsck.vfat", "-n", "/dev/sdb1"}));
    EXPECT_EQ(SplitCommandLine("  \"/media/my ipod/x\"\targ  "), (std::vector<std::string>{"/media/my ipod/x", "arg"}));
    EXPECT_EQ(SplitCommandLine("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST(RunConsole, CollectsBothStreamsAndTheExitCode) {
    RunResult r = RunShell("printf out; printf err >&2; exit 3");
    EXPECT_EQ(r.code, 3u);
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
}

TEST(RunConsole, OnlyStandardErrorLeavesOutputEmpty) {
    RunResult r = RunShell("echo problem >&2");
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "problem\n");
}

TEST(RunConsole, EmptyInputIsAtItsEndAtOnce) {
    // cat sees end of input at once on an empty stream, so only the echo produces output.
    RunResult r = RunShell("cat; echo done");
    EXPECT_EQ(r.out, "done\n");
}

TEST(RunConsole, InputReachesTheChildFromTheStreamPosition) {
    std::istringstream in("skipped|fed to the child");
    // "skipped|" is 8 characters, so the child is fed only what follows it.
    in.seekg(8);
    std::ostringstream out, err;
    EXPECT_EQ(RunConsole("cat", in, out, err), 0u);
    EXPECT_EQ(out.str(), "fed to the child");
}

TEST(RunConsole, OutputIsAppendedAtTheStreamPosition) {
    std::istringstream in;
    // std::ios::ate puts the write position at the end of "before:", so the child's output goes
    // after it.
    std::ostringstream out("before:", std::ios::ate), err;
    RunConsole("echo after", in, out, err);
    EXPECT_EQ(out.str(), "before:after\n");
}

TEST(RunConsole, LargeOutputOnBothPipesAndLargeInputAreNotLost) {
    // Far more than a pipe holds, on both pipes at once, then an immediate exit.
    RunResult r = RunShell(
        "head -c 3000000 /dev/zero | tr '\\0' o; head -c 2000000 /dev/zero | tr '\\0' e >&2; "
        "head -c 1500000 /dev/zero | tr '\\0' O; exit 7");
    // The 3,000,000 'o' bytes come before the 1,500,000 'O' bytes, so the first byte that is not
    // 'o' is at offset 3,000,000.
    EXPECT_EQ(r.code, 7u);
    EXPECT_EQ(r.out.size(), 4500000u);
    EXPECT_EQ(r.err.size(), 2000000u);
    EXPECT_EQ(r.out.find_first_not_of('o'), 3000000u);
    EXPECT_EQ(r.err.find_first_not_of('e'), std::string::npos);

    // A child that echoes a big input while it reads it: input and output pass together.
    std::string big(3 * 1024 * 1024, 'x');
    // A newline every 4096 bytes gives 768 lines in 3 MiB, so cat echoes output while RunConsole
    // is still writing input.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = '\n';
    RunResult echo = RunShell("cat", big);
    EXPECT_EQ(echo.out, big);
}

TEST(RunConsole, ChildThatIgnoresItsInputDoesNotStall) {
    std::string big(2 * 1024 * 1024, 'i');
    // The child exits without reading 2 MiB of input; the run must still finish with its output
    // and code 0.
    RunResult r = RunShell("echo quick", big);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.out, "quick\n");
}

TEST(RunConsole, ABackgroundHelperHoldingThePipesDoesNotBlockTheEnd) {
    // The background sleep still holds the pipes after the shell exits; the run returns with the
    // shell's output and does not wait the five seconds.
    RunResult r = RunShell("(sleep 5 &) ; echo parent");
    EXPECT_EQ(r.out, "parent\n");
    EXPECT_EQ(r.code, 0u);
}

TEST(RunConsole, AHelperThatNeverStopsWritingDoesNotHoldTheEnd) {
    // The child leaves a writer behind on both pipes and ends: the run ends with the child,
    // and what the child itself wrote last is still collected. Each writer has written and
    // says so through a pipe of its own before the child goes on.
    RunResult r = RunShell(
        "d=$(mktemp -d) && mkfifo $d/o $d/e && { (printf o; echo > $d/o; exec yes) & "
        "(printf e >&2; echo > $d/e; exec yes >&2) & read x < $d/o; read y < $d/e; rm -r $d; "
        "echo parent-done; exit 4; }");
    // Both yes processes keep writing forever; the run ends with the shell's exit code 4 and still
    // contains its last line.
    EXPECT_EQ(r.code, 4u);
    EXPECT_NE(r.out.find("parent-done\n"), std::string::npos);
    EXPECT_FALSE(r.err.empty());
}

TEST(RunConsole, ChildEndedBySignal) {
    RunResult r = RunShell("kill -9 $$");
    // A child killed by signal 9 is reported as 128 + 9 = 137.
    EXPECT_EQ(r.code, 128u + 9u);
}

TEST(RunConsole, MissingProgramRaisesLaunchFailed) {
    std::istringstream in;
    std::ostringstream out, err;
    try {
        RunConsole("no-such-program-anywhere-xyz --flag", in, out, err);
        FAIL() << "no exception";
    } catch (const ELaunchFailed& e) {
        // The fixed message is the same whatever program is missing.
        EXPECT_EQ(e.Message(), "CreateProcess() failed!");
    }
    EXPECT_THROW(RunConsole("", in, out, err), ELaunchFailed);
    TempDir dir;
    std::string not_executable = dir.Write("script.sh", "#!/bin/sh\necho hi\n");
    // A file without execute permission fails to launch just as a missing program does; nothing
    // reaches either stream.
    EXPECT_THROW(RunConsole(not_executable, in, out, err), ELaunchFailed);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}
