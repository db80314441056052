/*
 * Checks square grids of phi/psi values, both the two built into the engine and those read from
 * text files. The built-in maps are compared exactly in chosen rows and zero areas. The file tests
 * write small maps to the temporary directory and read them through read_error, which turns a
 * stopped run into a string, so one comparison covers success and failure. A map that loads also
 * sets the grid size and step in the options.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/phipsi_maps.h"
#include "engine/run_failure.h"

using namespace kelvorn::engine;

TEST(PhiPsiMaps, BuiltinMapsCarryTheirFixedValues)
{
    EngineOptions options;
    const PhiPsiMap helix = builtin_helix_map(options);
    // The options are an output here: 18 cells a side give a step of 360 / 18 = 20.
    EXPECT_EQ(options.map_size, 18);
    EXPECT_EQ(options.map_step, 20.0f);
    const PhiPsiMap sheet = builtin_sheet_map(options);
    EXPECT_EQ(options.map_size, 18);

    const float helix_row6[18] = {0, 0, 0.0246f, 0.1396f, 0.3595f, 0.5710f, 0.633711f, 0.5134f, 0.3055f,
                                  0.1403f, 0.0584f, 0.0229f, 0.0059f, 0.0005f, 0, 0, 0, 0};
    const float helix_row17[18] = {0, 0, 0, 0, 0, 0, 0, 0.0007f, 0.0036f, 0.0081f, 0.0102f, 0.0076f, 0.0032f,
                                   0.0006f, 0, 0, 0, 0};
    const float sheet_row2[18] = {0.4286f, 0.2678f, 0.1283f, 0.0529f, 0.0221f, 0.0055f, 0, 0, 0, 0.0086f,
                                  0.0445f, 0.1198f, 0.2487f, 0.4370f, 0.6242f, 0.716046f, 0.6829f, 0.5717f};
    for (int c = 0; c < 18; ++c) {
        EXPECT_EQ(helix.value(6, c), helix_row6[c]) << c;
        EXPECT_EQ(helix.value(17, c), helix_row17[c]) << c;
        EXPECT_EQ(sheet.value(2, c), sheet_row2[c]) << c;
    }
    for (int r = 0; r < 18; ++r) {
        for (int c = 0; c < 18; ++c) {
            const float h = helix.value(r, c), s = sheet.value(r, c);
            // Row 17 is left out on purpose: it holds small values again in columns 7 to 13.
            const bool helix_zero = (r >= 11 && r <= 16) || c <= 1 || c >= 14;
            EXPECT_TRUE(!helix_zero || h == 0.0f) << r << " " << c;
            EXPECT_TRUE(!(r >= 10 && r <= 15) || s == 0.0f) << r << " " << c;
            // The peak cell is exempt because it equals the bound; a second cell of that height
            // would fail.
            EXPECT_TRUE((r == 6 && c == 6) || h < 0.633711f) << r << " " << c;  // the peaks are the maxima
            EXPECT_TRUE((r == 2 && c == 15) || s < 0.716046f) << r << " " << c;
            EXPECT_GE(helix.value(r, c), 0.0f);
            EXPECT_GE(sheet.value(r, c), 0.0f);
        }
    }
}

namespace {

std::string write_map(const std::string& name, const std::string& text)
{
    const std::string path = (std::filesystem::temp_directory_path() / ("kelvorn_map_" + name)).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << text;
    return path;
}

// The message of a map file that stops the run, or "" when it was read.
std::string read_error(const std::string& path, PhiPsiMap& map, EngineOptions& options)
{
    ::testing::internal::CaptureStderr();
    // Both ways out must call GetCapturedStderr, because it ends the capture and GoogleTest allows
    // only one at a time.
    try {
        read_phipsi_map(path.c_str(), map, options);
    } catch (const RunStopped& stop) {
        std::fputs(stop.message().c_str(), stderr);  // as the catching command writes it
        EXPECT_EQ(stop.exit_status(), 1);
        return ::testing::internal::GetCapturedStderr();
    }
    ::testing::internal::GetCapturedStderr();
    return "";
}

}  // namespace

TEST(PhiPsiMaps, MapFileIsReadRowAfterRow)
{
    // Keywords match in either case and the first size stands, so npixel 7 changes nothing. The
    // two words before the value need not be numbers.
    const std::string path = write_map("good", "comment line\nNPIXEL 2\nnpixel 7\nother\n"
                                               "pixel 0 0 x x 0.5\npixel 0 1 x x 0.25\npixel 1 0 x x 1\n");
    PhiPsiMap map;
    EngineOptions options;
    EXPECT_EQ(read_error(path, map, options), "");
    EXPECT_EQ(map.size, 2);
    EXPECT_EQ(options.map_size, 2);
    EXPECT_EQ(options.map_step, 180.0f);
    EXPECT_EQ(map.value(0, 0), 0.5f);
    EXPECT_EQ(map.value(0, 1), 0.25f);
    EXPECT_EQ(map.value(1, 0), 1.0f);
    EXPECT_EQ(map.value(1, 1), 0.0f);  // a cell the file leaves out
    std::remove(path.c_str());
}

TEST(PhiPsiMaps, BadMapFilesStopTheRun)
{
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // Cells must follow in order from 0 0, so a file that starts at 0 1 stops the run; with size
    // 2, column 2 is out of range. A file without a size gets the same message as one that cannot
    // be opened.
    const Case cases[] = {
        {"size0", "npixel 0\n", "Wrong number of pixels in the PhiPsi Map file "},
        {"size1001", "npixel 1001\n", "Wrong number of pixels in the PhiPsi Map file "},
        {"order", "npixel 2\npixel 0 1 x x 0.5\n", "Error in the PhiPsi Map file "},
        {"range", "npixel 2\npixel 0 0 x x 1\npixel 0 2 x x 1\n", "Error in the PhiPsi Map file "},
        {"novalue", "npixel 2\npixel 0 0 x x\n", "Error in the PhiPsi Map file "},
        {"nosize", "pixel 0 0 x x 1\n", "Error reading PhiPsiMap file "},
    };
    for (const Case& c : cases) {
        const std::string path = write_map(c.name, c.text);
        PhiPsiMap map;
        EngineOptions options;
        EXPECT_EQ(read_error(path, map, options), std::string(c.message) + path + "\n") << c.name;
        std::remove(path.c_str());
    }
    PhiPsiMap map;
    EngineOptions options;
    EXPECT_EQ(read_error("/nonexistent/map", map, options), "Error reading PhiPsiMap file /nonexistent/map\n");
}
