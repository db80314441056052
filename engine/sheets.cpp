/*
 * Finds the beta bridges and strands between two chains, or within one, and writes them as E, B or
 * b into the residues' assigned letters. assign_sheets pairs each residue with the neighbours of
 * its hydrogen-bond partners and lets test_bridge_pattern collect antiparallel and parallel
 * patterns in two lists. The lists are thinned and linked, ladders are filled into per-chain
 * letter buffers, and mark_bridges adds the patterns left without neighbours. Only then are the
 * buffers merged into the chains, so the order of these steps matters.
 */
#include "engine/sheets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/hbonds.h"
#include "engine/phipsi_maps.h"

namespace kelvorn::engine {

// Tests for a bond from r1 to r2 and one from r3 to r4, where r1 and r4 lie in chain c1 and r2 and
// r3 in chain c2. Returns 1 when both exist and their weighted energies lie below the threshold.
// With test_only the pattern is not stored, but the detailed listing is still written.
int test_bridge_pattern(const HBondTable& table, const ChainList& chains, int c1, int c2, int r1, int r2, int r3,
                        int r4, const Residue* m1, const Residue* m2, const PhiPsiMap& map, PatternList& patterns,
                        int& count, const char* name, float threshold, const EngineOptions& options, int test_only)
{
    const Chain& first = *chains[static_cast<std::size_t>(c1)];
    const Chain& second = *chains[static_cast<std::size_t>(c2)];
    auto in_first = [&](int r) { return r >= 0 && r < first.residue_count(); };
    auto in_second = [&](int r) { return r >= 0 && r < second.residue_count(); };
    // Checked before any residue is read, so r1 to r4 may fall off a chain. That does not cover m1
    // and m2: the caller must make sure that those residues exist before it forms the pointers.
    if (!in_first(r1) || !in_second(r2) || !in_second(r3) || !in_first(r4))
        return 0;
    const int b1 = find_energy_hbond(table, first.residues[r1], second.residues[r2]);
    if (b1 < 0)
        return 0;
    const int b2 = find_energy_hbond(table, second.residues[r3], first.residues[r4]);
    if (b2 < 0)
        return 0;

    // The map term is the mean of both residues, the value of the single one given, or 0 for none:
    // values 0.2 and 0.6 give 0.4. A given residue without map cells rules the pattern out.
    float p = 0.0f;
    if (m1 && m2) {
        if (!has_map_cells(m1->props, map) || !has_map_cells(m2->props, map))
            return 0;
        p = (map_value(map, m1->props) + map_value(map, m2->props)) * 0.5f;
    } else if (m1 || m2) {
        const Residue* m = m1 ? m1 : m2;
        if (!has_map_cells(m->props, map))
            return 0;
        p = map_value(map, m->props);
    }
    // The map value scales both energies. With weights c = 0 and d = 1 and p = 0.5 the factor is
    // 1.5, so a bond of -2.0 counts as -3.0 and passes a threshold of -2.5.
    const float conf = (1.0f + options.sheet_weight_c) + p * options.sheet_weight_d;
    const float e1 = table.bonds[static_cast<std::size_t>(b1)].energy;
    const float e2 = table.bonds[static_cast<std::size_t>(b2)].energy;
    // Each bond must pass by itself; a strong one does not make up for a weak one. Written as a
    // negation, the test also rejects NaN.
    if (!(conf * e1 < threshold && conf * e2 < threshold))
        return 0;

    // A full list stores nothing more, yet the function still returns 1 because the pattern holds.
    if (!test_only && count < kMaxBridgePatterns) {
        auto pattern = std::make_unique<BridgePattern>();
        // The pattern only points into the bond table, so the table must outlive the list and its
        // bonds must not move meanwhile.
        pattern->first_bond = const_cast<HBond*>(&table.bonds[static_cast<std::size_t>(b1)]);
        pattern->second_bond = const_cast<HBond*>(&table.bonds[static_cast<std::size_t>(b2)]);
        copy_text(pattern->name, name);
        patterns.push_back(std::move(pattern));
        ++count;
    }

    if (options.detailed_info) {
        const std::string first_id = printable(first.id), second_id = printable(second.id);
        messages_of(options).out("%s %s: %3s %s: %3s | %s: %3s %s: %3s | ", name, first_id.c_str(), first.residues[r1].pdb_number,
                    second_id.c_str(), second.residues[r2].pdb_number, second_id.c_str(), second.residues[r3].pdb_number,
                    first_id.c_str(), first.residues[r4].pdb_number);
        messages_of(options).out("%8.6f %6.4f | ", conf * e1, e1);
        messages_of(options).out("%8.6f %6.4f | ", conf * e2, e2);
        for (const Residue* m : {m1, m2}) {
            if (m && has_map_cells(m->props, map))
                messages_of(options).out("%6.4f %2d %2d | ", map_value(map, m->props), m->props.phi_cell, m->props.psi_cell);
            else
                messages_of(options).out("000000 00 00 | ");
        }
        messages_of(options).out(" YES \n");
    }
    return 1;
}

namespace {

// Writes only over 'C', so the first letter given to a residue stays. An index outside the chain
// is ignored, which lets callers pass neighbours of end residues.
void mark(std::string& buffer, int k, char letter)
{
    if (k >= 0 && k < static_cast<int>(buffer.size()) && buffer[static_cast<std::size_t>(k)] == 'C')
        buffer[static_cast<std::size_t>(k)] = letter;
}

bool named(const BridgePattern& p, const char* name) { return std::strcmp(p.name, name) == 0; }

}  // namespace

// Marks the residue pair of each pattern that has no neighbour; patterns with one belong to
// ladders. For a chain against itself the donor test is always true, so one residue goes to
// buffer_i and its partner to buffer_j, which are separate buffers even then.
void mark_bridges(std::string& buffer_i, std::string& buffer_j, const ChainList& chains, int i, int j,
                  const PatternList& patterns, int count)
{
    const char id_i = chains[static_cast<std::size_t>(i)]->id;
    const bool same = i == j;
    for (int k = 0; k < count; ++k) {
        const BridgePattern& p = *patterns[static_cast<std::size_t>(k)];
        if (p.neighbour1 || p.neighbour2)
            continue;
        const PatternResidues r = pattern_residues(p);
        const bool donor_in_i = r.cd1 == id_i;
        // The residue beside d1 towards a2, and beside d2 towards a1.
        const int next1 = r.d1 > r.a2 ? r.d1 - 1 : r.d1 + 1;
        // For d1 = 20, a1 = 10, d2 = 12 and a2 = 18 this gives next1 = 19 and next2 = 11, the
        // residues enclosed by the two bonds.
        const int next2 = r.d2 > r.a1 ? r.d2 - 1 : r.d2 + 1;
        // Both bonds join the same two residues, so these are marked themselves. Within one chain
        // they must be at least 3 apart.
        if (named(p, "1331")) {
            if (!(!same || std::abs(r.d1 - r.a1) >= 3))
                continue;
            mark(donor_in_i ? buffer_i : buffer_j, r.d1, 'B');
            mark(donor_in_i ? buffer_j : buffer_i, r.a1, 'B');
        } else if (named(p, "3124")) {
            if (!(!same || (std::abs(r.d1 - r.a1) >= 2 && std::abs(r.d2 - r.a2) >= 2)))
                continue;
            mark(donor_in_i ? buffer_i : buffer_j, next1, 'B');
            mark(donor_in_i ? buffer_j : buffer_i, next2, 'B');
        } else if (named(p, "3123") || named(p, "1341")) {
            if (!(!same || (std::abs(r.d1 - r.a1) > 3 && std::abs(r.d2 - r.a2) > 3)))
                continue;
            std::string& x = donor_in_i ? buffer_i : buffer_j;
            std::string& y = donor_in_i ? buffer_j : buffer_i;
            // When both bonds meet at one residue, it pairs with the residue between the two
            // others: d1 = a2 = 10, a1 = 30 and d2 = 32 mark 10 and 31.
            if (r.d1 == r.a2) {
                mark(x, r.d1, 'B');
                mark(y, next2, 'B');
            } else {
                if (r.d2 == r.a1)
                    mark(y, r.d2, 'B');
                mark(x, next1, 'B');
            }
        } else if (named(p, "13B1") || named(p, "133A")) {
            // These patterns are taken only when the first donor lies in chain i. For 10 and 20,
            // "13B1" (10 to 20, 19 to 10) marks 10 and 20 with 'B', while "133A" (10 to 20, 20 to
            // 11) marks 20 and 11 with 'b'. The names "1-BB1" and "A3+3A" need no branch, since
            // assign_sheets uses them with test_only alone.
            if (!(!same || (std::abs(r.d1 - r.a1) > 4 && std::abs(r.d2 - r.a2) > 4)) || !donor_in_i)
                continue;
            if (r.d1 == r.a2) {
                mark(buffer_i, r.d1, 'B');
                mark(buffer_j, next2, 'B');
            } else {
                if (r.d2 == r.a1)
                    mark(buffer_j, r.d2, 'b');
                mark(buffer_i, next1, 'b');
            }
        }
    }
}

void list_bridge_patterns(MessageSink& messages, const PatternList& patterns, int count, const ChainList& chains, int i,
                          int j)
{
    const Chain& ci = *chains[static_cast<std::size_t>(i)];
    const Chain& cj = *chains[static_cast<std::size_t>(j)];
    auto residues = [&](const BridgePattern& p) {
        const PatternResidues r = pattern_residues(p);
        const Chain& first = r.cd1 == ci.id ? ci : cj;
        const Chain& other = r.cd1 == ci.id ? cj : ci;
        auto number = [](const Chain& c, int k) {
            // An index outside the chain prints as "?" in place of a residue number, while the raw
            // index still appears in the parentheses.
            return k >= 0 && k < c.residue_count() ? c.residues[static_cast<std::size_t>(k)].pdb_number : "?";
        };
        messages.out("%3s(%3d) %3s(%3d) %3s(%3d) %3s(%3d)", number(first, r.d1), r.d1, number(other, r.a1), r.a1,
                    number(other, r.d2), r.d2, number(first, r.a2), r.a2);
    };
    for (int k = 0; k < count; ++k) {
        const BridgePattern& p = *patterns[static_cast<std::size_t>(k)];
        // Skipped patterns keep their place in the count, so the printed k remains the index in
        // the list.
        if (!p.exists)
            continue;
        const PatternResidues r = pattern_residues(p);
        messages.out("%3d %c %c ", k, r.cd1, r.cd2);
        residues(p);
        const BridgePattern* neighbours[2] = {p.neighbour1, p.neighbour2};
        for (int n = 0; n < 2; ++n) {
            if (!neighbours[n])
                continue;
            const PatternResidues nr = pattern_residues(*neighbours[n]);
            messages.out(" N%d %c %c ", n + 1, nr.cd1, nr.cd2);
            residues(*neighbours[n]);
            messages.out(" ");
        }
        messages.out("\n");
    }
}

// Here a runs over chain i and b over chain j. For i == j only b > a is visited, so that a pair is
// not met twice. Without any pattern the function returns with all letters untouched.
void assign_sheets(ChainList& chains, int i, int j, const HBondTable& table, const EngineOptions& options,
                   const PhiPsiMap& sheet_map)
{
    Chain& ci = *chains[static_cast<std::size_t>(i)];
    Chain& cj = *chains[static_cast<std::size_t>(j)];
    const int ni = ci.residue_count();
    const int nj = cj.residue_count();
    const bool same = i == j;
    PatternList anti, par;
    int anti_count = 0, par_count = 0;

    // Between different chains a residue also needs its interchain flag; bonds within its own
    // chain are not enough.
    auto in_use = [&](const Residue& r) {
        return (r.bonds.donor_count > 0 || r.bonds.acceptor_count > 0) && (same || r.bonds.interchain);
    };
    auto ri = [&](int k) { return &ci.residues[static_cast<std::size_t>(k)]; };
    auto rj = [&](int k) { return &cj.residues[static_cast<std::size_t>(k)]; };
    const float ta = options.antiparallel_threshold;
    const float tp = options.parallel_threshold;
    auto test = [&](int c1, int c2, int r1, int r2, int r3, int r4, const Residue* m1, const Residue* m2,
                    PatternList& list, int& count, const char* name, float threshold, int test_only) {
        return test_bridge_pattern(table, chains, c1, c2, r1, r2, r3, r4, m1, m2, sheet_map, list, count, name,
                                   threshold, options, test_only);
    };

    std::vector<int> candidates;
    for (int a = 0; a < ni; ++a) {
        // Leaving out the last two residues keeps the reads of a + 1 and a + 2 below inside the
        // chain.
        if (!in_use(*ri(a)) || a + 2 >= ni)
            continue;
        if (!has_map_cells(ri(a)->props, sheet_map) || !has_map_cells(ri(a + 1)->props, sheet_map)
            || !has_map_cells(ri(a + 2)->props, sheet_map))
            continue;
        // Every test below starts with a bond between one of a-1, a, a+1 and one of b-1, b, b+1
        // (through the residues' bond slots); residues b without such a bond give no pattern and no
        // listing, so only the neighbours of a's bond partners in chain j are visited, ascending.
        candidates.clear();
        // A bond from residue 11 to residue 40 of chain j, seen at a = 10, makes 39, 40 and 41
        // candidates. Values such as -1 or nj can get in here and are filtered out in the loop
        // over b.
        for (int x = a - 1; x <= a + 1; ++x) {
            if (x < 0 || x >= ni)
                continue;
            const ResidueBonds& rb = ri(x)->bonds;
            for (int k = 0; k < rb.donor_count; ++k) {
                const HBondAcceptor& acc = *table.bonds[static_cast<std::size_t>(rb.donor_bonds[k])].acceptor;
                if (acc.chain == &cj)
                    candidates.insert(candidates.end(), {acc.residue - 1, acc.residue, acc.residue + 1});
            }
            for (int k = 0; k < rb.acceptor_count; ++k) {
                const HBondDonor& don = *table.bonds[static_cast<std::size_t>(rb.acceptor_bonds[k])].donor;
                if (don.chain == &cj)
                    candidates.insert(candidates.end(), {don.residue - 1, don.residue, don.residue + 1});
            }
        }
        // Several bonds can propose the same b. Without the removal of duplicates its patterns
        // would be stored more than once; the sorting also fixes the order of the pattern lists.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const int b : candidates) {
            if (b < (same ? a + 1 : 0) || b >= nj || !in_use(*rj(b)))
                continue;
            // 1. a -> b and b -> a.
            if (!same || b - a >= 3)
                test(i, j, a, b, b, a, ri(a), rj(b), anti, anti_count, "1331", ta, 0);
            // 2. b -> a and a+2 -> b-2.
            if (a + 2 < ni && ((!same && b >= 2) || (same && b - a >= 6)))
                test(j, i, b, a, a + 2, b - 2, rj(b - 1), ri(a + 1), anti, anti_count, "3124", ta, 0);
            // 3. a -> b and b-1 -> a, unless "133A" or "1-BB1" holds.
            if ((!same && b >= 1) || (same && b - a >= 6)) {
                // For a = 10 and b = 20, "13B1" needs 10 to 20 and 19 to 10. "133A" shares the
                // first of these bonds and "1-BB1" (9 to 19, 19 to 10) the second, so either one
                // blocks it.
                bool other = false;
                if (a + 1 < ni && (!same || b - a >= 6))
                    other = test(i, j, a, b, b, a + 1, rj(b), nullptr, anti, anti_count, "133A", ta, 1);
                if (!other && a >= 1)
                    other = test(i, j, a - 1, b - 1, b - 1, a, rj(b - 1), nullptr, anti, anti_count, "1-BB1", ta, 1);
                if (!other)
                    test(i, j, a, b, b - 1, a, ri(a), nullptr, anti, anti_count, "13B1", ta, 0);
            }
            // 4. a -> b and b -> a+1, unless "13B1" or "A3+3A" holds.
            if (a + 1 < ni && (!same || b - a >= 6)) {
                // The mirror case: "133A" needs 10 to 20 and 20 to 11, and "A3+3A" (11 to 21, 20
                // to 11) shares the second bond. When "13B1" and "133A" both hold for the same a
                // and b, each blocks the other and neither is stored.
                bool other = false;
                if (b >= 1)
                    other = test(i, j, a, b, b - 1, a, ri(a), nullptr, anti, anti_count, "13B1", ta, 1);
                if (!other && b + 1 < nj)
                    other = test(i, j, a + 1, b + 1, b, a + 1, ri(a + 1), nullptr, anti, anti_count, "A3+3A", ta, 1);
                if (!other)
                    test(i, j, a, b, b, a + 1, rj(b), nullptr, anti, anti_count, "133A", ta, 0);
            }
            // 5. Parallel: b -> a and a+2 -> b; a -> b and b+2 -> a.
            if ((!same || std::abs(b - a) > 3) && b + 2 < nj) {
                // For a = 10 and b = 30 this looks for 30 to 10 and 12 to 30, which pairs 30 with
                // 11; the next test looks for 10 to 30 and 32 to 10, which pairs 10 with 31.
                if (a + 2 < ni && (!same || std::abs(a + 2 - b) > 3))
                    test(j, i, b, a, a + 2, b, rj(b), ri(a + 1), par, par_count, "3123", tp, 0);
                if (!same || std::abs(b + 2 - a) > 3)
                    test(i, j, a, b, b + 2, a, ri(a), rj(b + 1), par, par_count, "1341", tp, 0);
            }
        }
    }

    // No pattern: nothing to link, list, fill or mark, and every letter stays as it is.
    if (anti_count == 0 && par_count == 0)
        return;
    // 'C' stands for unmarked. Antiparallel and parallel results stay apart until the merge, which
    // ranks them against each other.
    std::string anti_i(static_cast<std::size_t>(ni), 'C'), par_i(static_cast<std::size_t>(ni), 'C');
    std::string anti_j(static_cast<std::size_t>(nj), 'C'), par_j(static_cast<std::size_t>(nj), 'C');

    // Dropping comes before linking, so that dropped patterns do not take part in ladders. Linking
    // comes before the listing and mark_bridges, which both read the neighbour pointers.
    drop_nested_antiparallel(anti, anti_count);
    drop_nested_parallel(par, par_count);
    link_antiparallel_patterns(anti, anti_count);
    link_parallel_patterns(par, par_count);
    if (options.detailed_info) {
        list_bridge_patterns(messages_of(options), anti, anti_count, chains, i, j);
        list_bridge_patterns(messages_of(options), par, par_count, chains, i, j);
    }
    fill_antiparallel_ladders(anti_i, anti_j, chains, i, j, anti, anti_count, options);
    fill_parallel_ladders(par_i, par_j, chains, i, j, par, par_count, options);
    // Runs after the ladders are filled: mark leaves letters other than 'C' alone, so a bridge
    // cannot replace a ladder residue.
    mark_bridges(anti_i, anti_j, chains, i, j, anti, anti_count);
    mark_bridges(par_i, par_j, chains, i, j, par, par_count);

    // Ladder residues ('N' or 'P') outrank 'B', and 'B' outranks 'b': 'B' in one buffer and 'P' in
    // the other give 'E'. A residue unmarked in both keeps the letter it had.
    auto apply = [](Chain& chain, const std::string& anti_buf, const std::string& par_buf, bool keep_strands) {
        for (int k = 0; k < chain.residue_count(); ++k) {
            char& letter = chain.residues[static_cast<std::size_t>(k)].props.assigned_letter;
            if (keep_strands && letter == 'E')
                continue;
            const char an = anti_buf[static_cast<std::size_t>(k)];
            const char pa = par_buf[static_cast<std::size_t>(k)];
            if (an == 'N' || pa == 'P')
                letter = 'E';
            else if (an == 'B' || pa == 'B')
                letter = 'B';
            else if (an == 'b')
                letter = 'b';
            else if (pa == 'b')
                letter = 'b';
        }
    };
    apply(ci, anti_i, par_i, false);
    // Strands are kept in this second pass. For i == j it visits the same residues again, and a
    // bridge in the j buffers would otherwise turn an 'E' from the first pass into 'B'.
    apply(cj, anti_j, par_j, true);
}

}  // namespace kelvorn::engine
