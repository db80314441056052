// Where a run's messages go: the run's own sink, in the order they were written, and nothing
// straight to the console; the surface warning names its source file inside the tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/assign_engine.h"
#include "engine/messages.h"
#include "engine/surface.h"
#include "engine_test_support.h"

namespace ke = kelvorn::engine;
using kelvorn::engine::testing_support::data_path;

// err and out format printf-style and add to one shared buffer; text reads back a single stream of
// it, and replay hands the pieces on in the order of writing. The two text calls leave the
// contents in place, as the replay after them still delivers everything.
TEST(Messages, BufferedSinkReplaysBothStreamsInTheirOrder)
{
    ke::BufferedSink first;
    first.err("IGNORED %s %c ", "a.pdb", 'B');
    first.err("(%s)\n", "less than 5 residues");
    first.out("Cycle Anti%s%c i = %d \n", "a.pdb", 'A', 0);
    // An empty write must leave no mark: the log expected below has one [err] tag before the run
    // of x, not two.
    first.write(ke::Stream::err, "");
    first.err("%s", std::string(1000, 'x').c_str());  // longer than the formatting buffer
    EXPECT_EQ(first.text(ke::Stream::err), "IGNORED a.pdb B (less than 5 residues)\n" + std::string(1000, 'x'));
    EXPECT_EQ(first.text(ke::Stream::out), "Cycle Antia.pdbA i = 0 \n");

    struct Recorder final : ke::MessageSink {
        std::string log;
        void write(ke::Stream s, std::string_view text) override
        {
            // One tag per write call makes the grouping visible. The first two err calls share a
            // single [err], so neighbouring text of one stream has to arrive as one piece.
            log += s == ke::Stream::out ? "[out]" : "[err]";
            log += text;
        }
    } recorder;
    first.replay(recorder);
    EXPECT_EQ(recorder.log, "[err]IGNORED a.pdb B (less than 5 residues)\n[out]Cycle Antia.pdbA i = 0 \n[err]" +
                                std::string(1000, 'x'));
    EXPECT_TRUE(first.empty());
}

// Runs through the run's sink print nothing themselves, and give the sink exactly what a run on
// the console prints: the screening's lines on the error stream, the ladder walk's on the output.
TEST(Messages, EngineRunsWriteToTheirOwnSink)
{
    // Braces stand for the full path, which is known only at run time. In the second file the two
    // blanks before "i" are the blank chain id and the blank that always follows the id.
    const struct {
        const char* file;
        const char* out;
        const char* err;
    } cases[] = {
        {"1LCD.pdb", "", "IGNORED {} B (less than 5 residues)\nIGNORED {} C (less than 5 residues)\n"},
        {"prot4.pdb", "Cycle Anti{}  i = 0 \nCycle Anti{}  i = 6 \n", ""},  // a blank chain id
    };
    // Each search resumes where the path was just put in, so the path itself must not contain {}.
    auto with_path = [](std::string text, const std::string& path) {
        for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at))
            text.replace(at, 2, path);
        return text;
    };
    for (const auto& c : cases) {
        const std::string path = data_path(c.file);
        ke::AssignEngine engine;
        ke::BufferedSink sink;
        // Captured although a sink is given: a line printed past the sink would show up here.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(engine.run(path, sink), 1) << c.file;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.file;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.file;
        EXPECT_EQ(sink.text(ke::Stream::out), with_path(c.out, path)) << c.file;
        EXPECT_EQ(sink.text(ke::Stream::err), with_path(c.err, path)) << c.file;

        // A copy, not a reference: the second run uses the same engine, and a reference would
        // compare its results with themselves.
        const std::vector<std::string> results = engine.results;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Without a sink the same lines reach the console, which also shows that the engine does
        // not go on writing to the sink of its previous run.
        EXPECT_EQ(engine.run(path), 1) << c.file;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), with_path(c.out, path)) << c.file;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), with_path(c.err, path)) << c.file;
        EXPECT_EQ(engine.results, results) << c.file;
    }
}

// A fatal condition's message reaches the run's sink; the run fails alone.
TEST(Messages, RunStopMessageGoesToTheRunsSink)
{
    const std::string path = kelvorn::engine::testing_support::write_temp_file("stop_message.pdb", "HEADER\n");
    ke::EngineOptions options;
    std::vector<std::string> arguments{path, "-$", "-phnonexistent.map"};
    ke::parse_options(arguments, options);
    ke::BufferedSink sink;
    // run_with_options takes no sink parameter; the run finds it through the options.
    options.messages = &sink;
    ke::AssignEngine engine;
    testing::internal::CaptureStderr();
    engine.run_with_options(options);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Even a stopped run leaves its two strings, so a caller can index both.
    EXPECT_EQ(engine.results.size(), 2u);
    EXPECT_NE(sink.text(ke::Stream::err).find("nonexistent.map"), std::string::npos) << sink.text(ke::Stream::err);
}

TEST(Messages, SurfaceWarningNamesItsSourceFileInsideTheTree)
{
    ke::UnitSphere sphere;
    ke::SurfaceResult out;
    ke::BufferedSink sink;
    EXPECT_EQ(ke::nsc_dclm(sphere, nullptr, nullptr, 0, 600, ke::kSurfaceAtomAreas, out, sink), 1);
    const std::string err = sink.text(ke::Stream::err);
    // Between this head and " in file " stands a line number that moves with edits to the surface
    // code, so the comparison steps over it.
    const std::string head = "\n---> WARNING : line ";
    ASSERT_EQ(err.substr(0, head.size()), head) << err;
    const std::size_t file = err.find(" in file ");
    ASSERT_NE(file, std::string::npos) << err;
    EXPECT_EQ(err.substr(file), " in file engine/surface.cpp\nnsc_dclm: no surface atoms selected ...!\n\n");
    // A path outside the tree comes back whole, although it ends like the one inside.
    EXPECT_STREQ(ke::source_tree_path("/elsewhere/engine/surface.cpp"), "/elsewhere/engine/surface.cpp");
}

TEST(Messages, PrintableNamesEscapeControlBytesAndBackslashesOnly)
{
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable, while 0x7F counts as a
    // control byte. Backslashes are doubled so that a name holding a backslash and an n stays
    // distinct from one holding a line feed. The explicit length 6 is needed because that string
    // starts with a NUL.
    const struct {
        std::string in, out;
    } cases[] = {
        {"1abc.pdb", "1abc.pdb"},
        {"", ""},
        {"/data/\xE8\x9B\x8B\xE7\x99\xBD \"x\" ~.pdb", "/data/\xE8\x9B\x8B\xE7\x99\xBD \"x\" ~.pdb"},  // UTF-8 as it is
        {"evil\nfake_entry.pdb", "evil\\nfake_entry.pdb"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"E:\\data\\1abc.pdb", "E:\\\\data\\\\1abc.pdb"},
        {std::string("\x00\x01\x1F\x7F\x80\xFF", 6), "\\x00\\x01\\x1F\\x7F\x80\xFF"},
        {"\\n", "\\\\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ke::printable(c.in), c.out) << c.out;
}

// The engine's messages name the file with its control bytes escaped, so that a line stays a line.
TEST(Messages, EngineMessagesEscapeThePath)
{
    const std::string path = ::testing::TempDir() + "kelvorn_engine_ev\nil.pdb";
    {
        // The inner block closes both streams, so the copy is completely written before the engine
        // opens it.
        std::ifstream in(data_path("1LCD.pdb"), std::ios::binary);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    }
    ke::AssignEngine engine;
    ke::BufferedSink sink;
    EXPECT_EQ(engine.run(path, sink), 1);
    // Built with printable itself, so this test shows only that the messages apply it; the escapes
    // are pinned by the test above.
    const std::string shown = ke::printable(path);
    EXPECT_EQ(sink.text(ke::Stream::err),
              "IGNORED " + shown + " B (less than 5 residues)\nIGNORED " + shown + " C (less than 5 residues)\n");
    std::remove(path.c_str());
}
