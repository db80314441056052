#include "engine/helices.h"

#include <cstdio>
#include <vector>

#include "engine/hbonds.h"
#include "engine/phipsi_maps.h"

namespace kelvorn::engine {

void assign_helices(ChainList& chains, int chain_index, const HBondTable& table, const EngineOptions& options,
                    const PhiPsiMap& helix_map)
{
    Chain& chain = *chains[static_cast<std::size_t>(chain_index)];
    std::vector<Residue>& res = chain.residues;
    const int n = chain.residue_count();
    auto has_cells = [&](int r) { return has_map_cells(res[r].props, helix_map); };
    auto p = [&](int r) { return map_value(helix_map, res[r].props); };
    auto letter = [&](int r) -> char& { return res[r].props.assigned_letter; };

    // Weighted energies of the i+4 -> i bonds.
    std::vector<float> w(static_cast<std::size_t>(n > 0 ? n : 0), 0.0f);
    for (int i = 0; i + 5 < n; ++i) {
        bool cells = true;
        for (int k = i; k <= i + 4 && cells; ++k)
            cells = has_cells(k);
        if (!cells)
            continue;
        const int bond = find_energy_hbond(table, res[i + 4], res[i]);
        if (bond < 0)
            continue;
        w[i] = ((options.helix_weight_a + 1.0f) + options.helix_weight_b * 0.5f * (p(i) + p(i + 4)))
               * table.bonds[bond].energy;
    }

    // Alpha helices: two consecutive strong windows, with caps where the map allows.
    const float threshold = options.helix_energy_threshold;
    for (int i = 0; i + 5 < n; ++i) {
        if (!(w[i] < threshold && w[i + 1] < threshold))
            continue;
        for (int k = i + 1; k <= i + 4; ++k)
            letter(k) = 'H';
        if (has_cells(i) && p(i) > options.helix_start_probability)
            letter(i) = 'H';
        if (has_cells(i + 5) && p(i + 5) > options.helix_end_probability)
            letter(i + 5) = 'H';
    }

    // 3-10 helices: angular bonds i+3 -> i and i+4 -> i+1, not across an alpha helix.
    for (int i = 0; i + 4 < n; ++i) {
        if (find_geometric_hbond(table, res[i + 3], res[i]) < 0
            || find_geometric_hbond(table, res[i + 4], res[i + 1]) < 0)
            continue;
        if ((letter(i + 1) != 'H' && letter(i + 2) != 'H') || (letter(i + 2) != 'H' && letter(i + 3) != 'H'))
            for (int k = i + 1; k <= i + 3; ++k)
                letter(k) = 'G';
    }

    // Pi helices: angular bonds i+5 -> i and i+6 -> i+1 over coil only.
    for (int i = 0; i + 6 < n; ++i) {
        if (find_geometric_hbond(table, res[i + 5], res[i]) < 0
            || find_geometric_hbond(table, res[i + 6], res[i + 1]) < 0)
            continue;
        bool coil = true;
        for (int k = i + 1; k <= i + 5 && coil; ++k)
            coil = letter(k) == 'C';
        if (coil)
            for (int k = i + 1; k <= i + 5; ++k)
                letter(k) = 'I';
    }

    if (options.detailed_info) {
        messages_of(options).out("%s%s\n", printable(chain.file_name).c_str(), printable(chain.id).c_str());
        for (int i = 0; i + 4 < n; ++i) {
            if (!has_cells(i) || !has_cells(i + 4))
                continue;
            messages_of(options).out("%s (%d) %c %10.7f %8.5f %8.5f | %4d %4d\n", res[i].pdb_number, i, letter(i), w[i], p(i),
                        p(i + 4), res[i + 4].props.phi_cell, res[i + 4].props.psi_cell);
        }
    }
}

}  // namespace kelvorn::engine
