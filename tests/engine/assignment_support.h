// Helpers of the assignment tests: chains built from coordinates (an ideal backbone from phi/psi
// values, or the ATOM records of a small PDB file), and the assignment stages of a run applied to
// them in pipeline order.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/hbonds.h"
#include "engine/helices.h"
#include "engine/options.h"
#include "engine/phipsi_maps.h"
#include "engine/records.h"
#include "engine/sheets.h"
#include "engine/turns.h"

namespace kelvorn::engine::testing {

struct Vec {
    double x, y, z;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec unit(Vec a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

// The point d with |cd| = length, angle b-c-d = angle and torsion a-b-c-d = torsion (degrees).
inline Vec place(Vec a, Vec b, Vec c, double length, double angle, double torsion)
{
    const double rad = 3.14159265358979323846 / 180.0;
    const Vec bc = unit(c - b);
    const Vec n = unit(cross(b - a, bc));
    const Vec m = cross(n, bc);
    const double th = angle * rad, ph = torsion * rad;
    const Vec d2{-length * std::cos(th), length * std::sin(th) * std::cos(ph), length * std::sin(th) * std::sin(ph)};
    return c + (d2.x * bc + d2.y * m + d2.z * n);
}

inline void add_atom(Residue& r, const char* name, Vec p)
{
    const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    r.add_atom(name, xyz);
}

inline Chain& add_chain(ChainList& chains, char id)
{
    chains.push_back(new_chain());
    chains.back()->id = id;
    copy_text(chains.back()->file_name, "test.pdb");
    return *chains.back();
}

inline Residue& add_residue(Chain& chain, const char* name)
{
    chain.residues.emplace_back();
    Residue& r = chain.residues.back();
    copy_text(r.name, name);
    std::snprintf(r.pdb_number, sizeof r.pdb_number, "%d", chain.residue_count());
    return r;
}

// An ideal backbone (N, CA, C, O) with the given torsions (omega 180), alanines unless names say
// otherwise; phi of the first and psi of the last residue are unused.
inline Chain& build_backbone(ChainList& chains, char id, const std::vector<double>& phi, const std::vector<double>& psi,
                             Vec origin = {0, 0, 0}, const std::vector<std::string>& names = {})
{
    Chain& chain = add_chain(chains, id);
    const std::size_t n = phi.size();
    Vec N = origin, CA = origin + Vec{1.458, 0, 0};
    Vec C = place(Vec{origin.x, origin.y + 1.0, origin.z}, N, CA, 1.525, 111.2, -60.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            const Vec n1 = place(N, CA, C, 1.329, 116.2, psi[i - 1]);
            const Vec ca1 = place(CA, C, n1, 1.458, 121.7, 180.0);
            const Vec c1 = place(C, n1, ca1, 1.525, 111.2, phi[i]);
            N = n1;
            CA = ca1;
            C = c1;
        }
        Residue& r = add_residue(chain, i < names.size() ? names[i].c_str() : "ALA");
        add_atom(r, "N", N);
        add_atom(r, "CA", CA);
        add_atom(r, "C", C);
        // O in the peptide plane, opposite the next N.
        add_atom(r, "O", place(N, CA, C, 1.231, 120.5, psi[i] + 180.0));
    }
    return chain;
}

// The ATOM records of the first model of a PDB file (alternate locations blank, 'A' or '1'); a
// residue without CA is left out. Enough for the test structures, which are well formed.
inline ChainList load_atoms(const std::string& path)
{
    ChainList chains;
    std::ifstream in(path);
    std::string line, last_key;
    Chain* chain = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("ENDMDL", 0) == 0)
            break;
        if (line.rfind("ATOM", 0) != 0 || line.size() < 54)
            continue;
        const char alt = line[16];
        if (alt != ' ' && alt != 'A' && alt != '1')
            continue;
        const char id = line[21];
        if (!chain || chain->id != id) {
            chain = nullptr;
            for (auto& c : chains)
                if (c->id == id)
                    chain = c.get();
            if (!chain)
                chain = &add_chain(chains, id);
            copy_text(chain->file_name, path);
        }
        auto trim = [](std::string s) {
            const auto a = s.find_first_not_of(' ');
            const auto b = s.find_last_not_of(' ');
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        const std::string number = trim(line.substr(22, 5));
        const std::string key = std::string(1, id) + number;
        if (chain->residues.empty() || key != last_key) {
            Residue& r = chain->residues.emplace_back();
            copy_text(r.name, trim(line.substr(17, 3)));
            copy_text(r.pdb_number, number);
            last_key = key;
        }
        const float xyz[3] = {std::stof(line.substr(30, 8)), std::stof(line.substr(38, 8)),
                              std::stof(line.substr(46, 8))};
        Residue& r = chain->residues.back();
        if (r.atom_count < kMaxReadAtoms)
            r.add_atom(trim(line.substr(12, 4)).c_str(), xyz);
    }
    for (auto& c : chains) {
        std::vector<Residue> kept;
        for (Residue& r : c->residues) {
            bool has_ca = false;
            for (int k = 0; k < r.atom_count; ++k)
                has_ca = has_ca || std::strcmp(r.atom_names[k], "CA") == 0;
            if (has_ca)
                kept.push_back(r);
        }
        c->residues = std::move(kept);
    }
    return chains;
}

// The assignment stages of a run in pipeline order (torsions, maps, hydrogens, bonds, cells,
// helices, sheets, turns) over chains that are all taken as accepted.
struct Assignment {
    EngineOptions options;
    HBondTable table;
    PhiPsiMap helix_map, sheet_map;
    bool beta_turns = true;  // off: a test of gamma turns alone

    std::string run(ChainList& chains)
    {
        default_options(options);
        const int count = static_cast<int>(chains.size());
        compute_torsions(chains, count);
        helix_map = builtin_helix_map(options);
        sheet_map = builtin_sheet_map(options);
        for (auto& c : chains)
            add_amide_hydrogens(*c);
        find_hbonds(chains, count, table, options);
        drop_weak_duplicate_hbonds(table, table.count());
        assign_map_cells(chains, count, options);
        for (int i = 0; i < count; ++i) {
            assign_helices(chains, i, table, options, helix_map);
            for (int j = 0; j < count; ++j)
                assign_sheets(chains, i, j, table, options, sheet_map);
            if (beta_turns)
                assign_beta_turns(chains, i);
            assign_gamma_turns(chains, i, table);
        }
        std::string letters;
        for (auto& c : chains)
            for (const Residue& r : c->residues)
                letters.push_back(r.props.assigned_letter);
        return letters;
    }
};

// Chains of alanines with hand-made hydrogen bonds in their residues' slots (energy flag set, the
// angular flag on request), and a 2 x 2 sheet map whose phi cell 1 holds 1.0 and phi cell 0 holds
// 0.0; every residue sits in cell 0 unless moved.
struct BondFixture {
    ChainList chains;
    HBondTable table;
    float map_cells[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    PhiPsiMap map;

    explicit BondFixture(int chain_count, int residues = 30)
    {
        for (int c = 0; c < chain_count; ++c) {
            Chain& chain = add_chain(chains, static_cast<char>('A' + c));
            for (int k = 0; k < residues; ++k) {
                Residue& r = add_residue(chain, "ALA");
                r.props.phi_cell = 0;
                r.props.psi_cell = 0;
            }
        }
        map.size = 2;
        map.cells = map_cells;
    }
    Residue& res(int chain, int k)
    {
        return chains[static_cast<std::size_t>(chain)]->residues[static_cast<std::size_t>(k)];
    }
    void bond(int dc, int d, int ac, int a, float energy, bool angular = false)
    {
        auto& donor = table.donors.emplace_back(std::make_unique<HBondDonor>());
        donor->chain = chains[static_cast<std::size_t>(dc)].get();
        donor->residue = d;
        auto& acceptor = table.acceptors.emplace_back(std::make_unique<HBondAcceptor>());
        acceptor->chain = chains[static_cast<std::size_t>(ac)].get();
        acceptor->residue = a;
        HBond& b = table.bonds.emplace_back();
        b.donor = donor.get();
        b.acceptor = acceptor.get();
        b.energy_flag = 1;
        b.angular_flag = angular ? 1 : 0;
        b.energy = energy;
        const int index = table.count() - 1;
        ResidueBonds& db = res(dc, d).bonds;
        ResidueBonds& ab = res(ac, a).bonds;
        db.donor_bonds[db.donor_count++] = index;
        ab.acceptor_bonds[ab.acceptor_count++] = index;
        if (dc != ac)
            db.interchain = ab.interchain = 1;
    }
};

// Writes chains as ATOM records (for checking a fixture against other programs by eye).
inline void write_pdb(const ChainList& chains, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return;
    int serial = 1;
    for (const auto& c : chains)
        for (const Residue& r : c->residues)
            for (int k = 0; k < r.atom_count; ++k)
                std::fprintf(f, "ATOM  %5d  %-3s %3s %c%4s    %8.3f%8.3f%8.3f  1.00  0.00\n", serial++,
                             r.atom_names[k], r.name, c->id, r.pdb_number, r.coordinates[k][0], r.coordinates[k][1],
                             r.coordinates[k][2]);
    std::fprintf(f, "END\n");
    std::fclose(f);
}

}  // namespace kelvorn::engine::testing
