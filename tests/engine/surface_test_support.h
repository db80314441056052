// Atom sets for the surface tests: atoms with their sphere radii (probe included), the heavy atoms
// of a PDB file with the engine's radii, and the plain all-pairs reference of the exposed dots.
#pragma once

#include <array>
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

// Exposed dots per atom by the plain definition: dot u of atom i is buried when u . v > threshold
// for some atom k != i with (ri + rk)^2 >= d^2, v the vector from i to k.
inline std::vector<std::vector<int>> reference_exposed(const UnitSphere& sphere, const Atoms& atoms)
{
    const int n = atoms.size();
    std::vector<std::vector<int>> exposed(n);
    for (int i = 0; i < n; ++i) {
        const double* xi = &atoms.xyz[3 * i];
        const double ri = atoms.radii[i];
        std::vector<std::array<double, 4>> neighbours;
        for (int k = 0; k < n; ++k) {
            if (k == i) continue;
            const double* xk = &atoms.xyz[3 * k];
            const double vx = xk[0] - xi[0], vy = xk[1] - xi[1], vz = xk[2] - xi[2];
            const double d2 = vx * vx + vy * vy + vz * vz;
            const double rk = atoms.radii[k];
            if ((ri + rk) * (ri + rk) >= d2) neighbours.push_back({vx, vy, vz, (d2 + ri * ri - rk * rk) / (2.0 * ri)});
        }
        for (int d = 0; d < sphere.n_dot; ++d) {
            const double* u = &sphere.dots[3 * d];
            bool buried = false;
            for (const auto& v : neighbours) buried = buried || u[0] * v[0] + u[1] * v[1] + u[2] * v[2] > v[3];
            if (!buried) exposed[i].push_back(d);
        }
    }
    return exposed;
}

}  // namespace kelvorn::engine::surface_testing
