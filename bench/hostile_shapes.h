// Hostile input shapes for the engine's cost: PDB text made on the fly, so that no large file
// lives in the repository. Every shape keeps its atom serials and residue numbers inside their
// PDB columns (both wrap; consecutive residue numbers always differ) and its coordinates inside
// the 8-column fields with the decimal point where the reader looks for it.
//
//     nan        2,000 residues of 74 atoms, every coordinate "nan.000"
//     exponent   4,000 backbone residues whose coordinates are exponent texts ("1234.e10"), all
//                atoms far apart
//     stacked    one chain of stacked copies of a small amyloid sheet (chain A of 2BEG), each copy
//                one layer step further along the fibril axis, so that every copy pairs with the
//                next as a parallel strand: many bridges in one chain
//     valines    10 CA-only chains (A-J) of 20,000 valines each
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvorn::bench {

inline constexpr int kShapeChainCapacity = 20000;  // residues the reader takes in one chain

namespace shape_detail {

// Serials run 1..99999 and start again; residue numbers run 1..9999 and start again.
inline int wrapped_serial(long k) { return static_cast<int>(k % 99999) + 1; }
inline int wrapped_residue(long k) { return static_cast<int>(k % 9999) + 1; }

// One ATOM line; `name` is the 4-column atom name field, x y z the 8-column coordinate texts.
inline void atom_line(std::string& out, long serial, const char* name, const char* residue, char chain,
                      long residue_index, const char* x, const char* y, const char* z, const char* element)
{
    char line[96];
    std::snprintf(line, sizeof line, "ATOM  %5d %-4.4s %3.3s %c%4d    %8.8s%8.8s%8.8s  1.00  0.00          %2.2s\n",
                  wrapped_serial(serial), name, residue, chain, wrapped_residue(residue_index), x, y, z, element);
    out += line;
}

inline std::string fixed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%8.3f", v);
    if (std::string(text).size() != 8)
        throw std::runtime_error("coordinate outside the 8.3f columns");
    return text;
}

}  // namespace shape_detail

// 2,000 residues of 74 atoms (N, CA, C, O and 70 carbons), every coordinate the text "nan.000".
inline std::string nan_shape(int residues = 2000, int atoms_per_residue = 74)
{
    static constexpr const char* kBackbone[4] = {" N  ", " CA ", " C  ", " O  "};
    static constexpr const char* kElement[4] = {"N", "C", "C", "O"};
    std::string out;
    long serial = 0;
    for (int r = 0; r < residues; ++r)
        for (int a = 0; a < atoms_per_residue; ++a) {
            char name[8];
            if (a < 4)
                std::snprintf(name, sizeof name, "%s", kBackbone[a]);
            else
                std::snprintf(name, sizeof name, " C%02d", (a - 4) % 100);
            shape_detail::atom_line(out, serial++, name, "ALA", 'A', r, " nan.000", " nan.000", " nan.000",
                                    a < 4 ? kElement[a] : "C");
        }
    out += "END\n";
    return out;
}

// 4,000 residues of N, CA, C and O whose coordinates are exponent texts of 8 columns
// ("1234.e10"): every atom gets its own mantissa and exponent on each axis, so any two atoms lie
// at least 1e10 apart.
inline std::string exponent_shape(int residues = 4000)
{
    static constexpr const char* kBackbone[4] = {" N  ", " CA ", " C  ", " O  "};
    static constexpr const char* kElement[4] = {"N", "C", "C", "O"};
    std::string out;
    long serial = 0;
    auto text = [](long k) {
        char t[16];
        std::snprintf(t, sizeof t, "%4ld.e%02ld", 1000 + k % 9000, 10 + (k / 9000) % 20);
        return std::string(t);
    };
    for (int r = 0; r < residues; ++r)
        for (int a = 0; a < 4; ++a, ++serial) {
            const long k = serial;
            shape_detail::atom_line(out, serial, kBackbone[a], "ALA", 'A', r, text(k).c_str(),
                                    text(k + 3001).c_str(), text(k + 6002).c_str(), kElement[a]);
        }
    out += "END\n";
    return out;
}

// Stacked copies of chain A of a two-layer amyloid file (`sheet` holds its PDB text, chains A and
// B one layer apart) in one chain A of at most `max_residues` residues. The layer step is the mean
// displacement of the CA atoms from chain A to chain B (in residue order); copy k is chain A moved
// by k steps, so copies k and k+1 stand as chains A and B do. The stack is then moved so that every
// coordinate is positive and fits its columns.
inline std::string stacked_shape(const std::string& sheet, int max_residues = kShapeChainCapacity)
{
    struct Atom {
        std::string line;
        double xyz[3];
        int residue;  // index within chain A
    };
    std::vector<Atom> atoms;
    std::vector<std::array<double, 3>> ca_a, ca_b;
    std::istringstream in(sheet);
    std::string line, last_number;
    int residues = 0;
    while (std::getline(in, line)) {
        if (line.rfind("ATOM", 0) != 0 || line.size() < 54)
            continue;
        const char chain = line[21];
        double xyz[3];
        for (int k = 0; k < 3; ++k)
            xyz[k] = std::stod(line.substr(30 + 8 * k, 8));
        if (line.substr(12, 4) == " CA ")
            (chain == 'A' ? ca_a : ca_b).push_back({xyz[0], xyz[1], xyz[2]});
        if (chain != 'A')
            continue;
        const std::string number = line.substr(22, 5);
        if (number != last_number) {
            ++residues;
            last_number = number;
        }
        atoms.push_back({line, {xyz[0], xyz[1], xyz[2]}, residues - 1});
    }
    if (ca_a.empty() || ca_a.size() != ca_b.size())
        throw std::runtime_error("stacked shape: chains A and B need the same CA atoms");
    double step[3] = {0, 0, 0};
    for (std::size_t i = 0; i < ca_a.size(); ++i)
        for (int k = 0; k < 3; ++k)
            step[k] += (ca_b[i][k] - ca_a[i][k]) / static_cast<double>(ca_a.size());

    const int copies = max_residues / residues;
    double low[3] = {1e300, 1e300, 1e300};
    for (const Atom& a : atoms)
        for (int k = 0; k < 3; ++k)
            for (const int c : {0, copies - 1})
                low[k] = std::min(low[k], a.xyz[k] + c * step[k]);

    std::string out;
    long serial = 0;
    for (int c = 0; c < copies; ++c)
        for (const Atom& a : atoms) {
            std::string xyz[3];
            for (int k = 0; k < 3; ++k)
                xyz[k] = shape_detail::fixed(a.xyz[k] + c * step[k] - low[k] + 1.0);
            const std::string name = a.line.substr(12, 4);
            const std::string residue = a.line.substr(17, 3);
            const std::string element = a.line.size() >= 78 ? a.line.substr(76, 2) : "  ";
            shape_detail::atom_line(out, serial++, name.c_str(), residue.c_str(), 'A',
                                    static_cast<long>(c) * residues + a.residue, xyz[0].c_str(), xyz[1].c_str(),
                                    xyz[2].c_str(), element.c_str());
        }
    out += "END\n";
    return out;
}

// `chains` CA-only chains (A, B, ...) of `residues` valines each. A chain runs in rows of 1,000
// residues 3.8 apart along x; rows lie 10 apart along y and chains 10 apart along z.
inline std::string valines_shape(int chains = 10, int residues = kShapeChainCapacity)
{
    std::string out;
    long serial = 0;
    for (int c = 0; c < chains; ++c)
        for (int r = 0; r < residues; ++r) {
            const std::string x = shape_detail::fixed(3.8 * (r % 1000));
            const std::string y = shape_detail::fixed(10.0 * (r / 1000));
            const std::string z = shape_detail::fixed(10.0 * c);
            shape_detail::atom_line(out, serial++, " CA ", "VAL", static_cast<char>('A' + c), r, x.c_str(), y.c_str(),
                                    z.c_str(), "C");
        }
    out += "END\n";
    return out;
}

// The shape of the given name ("nan", "exponent", "stacked", "valines"); `sheet` is the PDB text
// the stacked shape copies. An unknown name gives an empty text.
inline std::string hostile_shape(const std::string& name, const std::string& sheet)
{
    if (name == "nan")
        return nan_shape();
    if (name == "exponent")
        return exponent_shape();
    if (name == "stacked")
        return stacked_shape(sheet);
    if (name == "valines")
        return valines_shape();
    return {};
}

inline constexpr const char* kHostileShapeNames[] = {"nan", "exponent", "stacked", "valines"};

}  // namespace kelvorn::bench
