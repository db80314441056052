// Atom sets for the surface tests: atoms with their sphere radii (probe included), and the heavy
// atoms of a PDB file with the engine's radii.
#pragma once

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "engine/surface.h"

namespace kelvorn::engine::surface_testing {

struct Atoms {
    std::vector<double> xyz;
    std::vector<double> radii;
    void add(double x, double y, double z, double r)
    {
        xyz.insert(xyz.end(), {x, y, z});
        radii.push_back(r);
    }
    int size() const { return int(radii.size()); }
};

// Heavy atoms of the first model of a PDB file, with the engine's radii plus the probe; at most
// `limit` atoms.
inline Atoms read_heavy_atoms(const std::string& path, int limit = 1 << 30)
{
    Atoms atoms;
    std::ifstream in(path);
    std::string line;
    while (atoms.size() < limit && std::getline(in, line)) {
        if (line.rfind("ENDMDL", 0) == 0) break;
        if (line.rfind("ATOM", 0) != 0 || line.size() < 54) continue;
        std::string name = line.substr(12, 4);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        const char c0 = name[0];
        const bool hydrogen = c0 == 'H' || c0 == 'D' || c0 == 'T' || c0 == 'Q' ||
                              (std::isdigit(static_cast<unsigned char>(c0)) && name.size() > 1 &&
                               std::string("HDTQ").find(name[1]) != std::string::npos);
        if (hydrogen) continue;
        atoms.add(std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8)),
                  atom_radius(name.c_str()) + kProbeRadius);
    }
    return atoms;
}

}  // namespace kelvorn::engine::surface_testing
