// Small helpers shared by the engine tests: temporary files, reading back what was written, and
// PDB line builders.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace kelvorn::engine::testing_support {

// This test process's own folder in the temporary directory (the suites' tests may run in
// parallel processes), made on first use and removed with everything in it when the process
// ends, whatever became of its tests. A child forked by a test leaves it to its parent.
inline const std::string& scratch_folder()
{
    struct Folder {
        const pid_t owner = getpid();
        const std::string path = ::testing::TempDir() + "kelvorn_engine_" + std::to_string(owner) + "/";
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ec;
            if (getpid() == owner) std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A scratch file of this test process.
inline std::string scratch_path(const std::string& name) { return scratch_folder() + name; }

// Writes content (bytes as given) to a scratch file of this test process; returns its path.
inline std::string write_temp_file(const std::string& name, const std::string& content)
{
    const std::string path = scratch_path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return path;
}

// The whole file, as bytes; empty when it cannot be read.
inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a writer puts into a C stream, as text.
inline std::string written(const std::function<void(FILE*)>& writer)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    writer(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs kelvorn-assign with the arguments in the fixture folder, as a user runs it; standard output
// and error are kept apart. stdout_redirect, when given, sends the standard output where the shell
// text says instead (">/dev/full", ">&-", ...), and out stays empty.
inline CommandOutcome run_assign_command(const std::string& arguments, const std::string& stdout_redirect = "")
{
    const std::string out_path = scratch_path("stdout"), err_path = scratch_path("stderr");
    const std::string to_out = stdout_redirect.empty() ? ">'" + out_path + "'" : stdout_redirect;
    const std::string command = "cd '" + std::string(KELVORN_TEST_DATA) + "' && '" + KELVORN_ASSIGN_BIN + "' " +
                                arguments + " " + to_out + " 2>'" + err_path + "' </dev/null";
    const int status = std::system(command.c_str());
    CommandOutcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = read_file(out_path);
    outcome.err = read_file(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return outcome;
}

inline std::string data_path(const std::string& name)
{
    return std::string(KELVORN_TEST_DATA) + "/" + name;
}

// One ATOM line in the PDB column layout (80 columns with the line end).
// number is the residue number (columns 23-26), icode the insertion code (column 27).
inline std::string atom_line(int serial, const char* atom, const char* residue, char chain, const char* number,
                             float x, float y, float z, char altloc = ' ', char icode = ' ',
                             float occupancy = 1.0f, float bfactor = 20.0f)
{
    char name[5];
    // Atom names of up to three characters start in column 14, four-character names in column 13.
    std::snprintf(name, sizeof name, std::string(atom).size() < 4 ? " %-3s" : "%-4s", atom);
    char line[128];
    std::snprintf(line, sizeof line, "ATOM  %5d %4s%c%3s %c%4s%c   %8.3f%8.3f%8.3f%6.2f%6.2f           %c  \n",
                  serial, name, altloc, residue, chain, number, icode, x, y, z, occupancy, bfactor, atom[0]);
    return line;
}

// The backbone of one residue (N, CA, C, O) at a position along x.
inline std::string residue_lines(int& serial, const char* residue, char chain, const char* number, float at)
{
    std::string text;
    text += atom_line(serial++, "N", residue, chain, number, at, 0.0f, 0.0f);
    text += atom_line(serial++, "CA", residue, chain, number, at + 1.0f, 1.0f, 0.0f);
    text += atom_line(serial++, "C", residue, chain, number, at + 2.0f, 0.0f, 0.0f);
    text += atom_line(serial++, "O", residue, chain, number, at + 2.0f, -1.0f, 0.0f);
    return text;
}

}  // namespace kelvorn::engine::testing_support
