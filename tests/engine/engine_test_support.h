// Small helpers shared by the engine tests: temporary PDB files and PDB line builders.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace kelvorn::engine::testing_support {

// Writes content (bytes as given) to a file in the test's temporary directory; returns its path.
inline std::string write_temp_file(const std::string& name, const std::string& content)
{
    const std::string path = ::testing::TempDir() + "kelvorn_engine_" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return path;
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
