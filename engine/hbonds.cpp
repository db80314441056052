#include "engine/hbonds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/atom_grid.h"
#include "engine/geometry.h"

namespace kelvorn::engine {

namespace {

const float* xyz(const Chain& chain, int residue, int atom) { return chain.residues[residue].coordinates[atom]; }

int atom_index(const Chain& chain, int residue, const char* name)
{
    int index = -1;
    find_atom(chain, residue, name, index);
    return index;
}

// A side-chain group: residue name, group code, hybridisation, radius, and the names of the donor
// or acceptor atom and its two antecedents (nullptr: none).
struct SideChainGroup {
    const char* residue;
    int group;
    int hybridisation;
    float radius;
    const char* atom;
    const char* antecedent1;
    const char* antecedent2;
};

constexpr SideChainGroup kSideChainDonors[] = {
    {"TRP", 1, 0, 1.9f, "NE1", "CE2", "CD1"}, {"ASN", 2, 0, 1.9f, "ND2", "CG", "CB"},
    {"GLN", 3, 0, 1.9f, "NE2", "CD", "CG"},   {"ARG", 4, 0, 1.9f, "NE", "CZ", "CD"},
    {"ARG", 4, 0, 1.9f, "NH1", "CZ", "NE"},   {"ARG", 4, 0, 1.9f, "NH2", "CZ", "NE"},
    {"HIS", 5, 0, 1.9f, "ND1", "CG", "CE1"},  {"HIS", 5, 0, 1.9f, "NE2", "CE1", "CD2"},
    {"LYS", 6, 1, 2.1f, "NZ", "CE", nullptr}, {"SER", 7, 3, 1.7f, "OG", "CB", nullptr},
    {"THR", 8, 3, 1.7f, "OG1", "CB", nullptr}, {"TYR", 9, 2, 1.7f, "OH", "CZ", "CE1"},
};

constexpr SideChainGroup kSideChainAcceptors[] = {
    {"HIS", 5, 0, 1.6f, "ND1", "CG", "CE1"},   {"HIS", 5, 0, 1.6f, "NE2", "CE1", "CD2"},
    {"SER", 7, 3, 1.7f, "OG", "CB", nullptr},  {"THR", 8, 3, 1.7f, "OG1", "CB", nullptr},
    {"ASN", 2, 2, 1.6f, "OD1", "CG", "CB"},    {"GLN", 3, 2, 1.6f, "OE1", "CD", "CG"},
    {"ASP", 10, 2, 1.6f, "OD1", "CG", "CB"},   {"ASP", 10, 2, 1.6f, "OD2", "CG", "CB"},
    {"GLU", 11, 2, 1.6f, "OE1", "CD", "CG"},   {"GLU", 11, 2, 1.6f, "OE2", "CD", "CG"},
    {"TYR", 9, 2, 1.7f, "OH", "CZ", "CE1"},    {"MET", 12, 4, 1.95f, "SD", "CG", nullptr},
    {"CYS", 13, 4, 1.7f, "SG", "CB", nullptr},
};

// Antecedent 2 may be missing only for these hybridisations.
bool needs_antecedent2(int hybridisation) { return hybridisation != 1 && hybridisation != 3 && hybridisation != 4; }

void add_donor(Chain& chain, DonorList& donors, int residue, int ante1_residue, int ante2_residue, const char* atom,
               const char* ante1, const char* ante2, const char* hydrogen, int hybridisation, int group,
               float radius)
{
    auto d = std::make_unique<HBondDonor>();
    d->chain = &chain;
    d->residue = residue;
    d->antecedent1_residue = ante1_residue;
    d->antecedent2_residue = ante2_residue;
    d->atom = atom_index(chain, residue, atom);
    d->antecedent1_atom = atom_index(chain, ante1_residue, ante1);
    d->antecedent2_atom = ante2 ? atom_index(chain, ante2_residue, ante2) : -1;
    d->hydrogen_atom = hydrogen ? atom_index(chain, residue, hydrogen) : -1;
    d->hybridisation = hybridisation;
    d->group = group;
    d->radius = radius;
    if (d->atom < 0 || d->antecedent1_atom < 0)
        return;
    if (needs_antecedent2(hybridisation) && d->antecedent2_atom < 0)
        return;
    if (group == 0 && d->hydrogen_atom < 0)
        return;
    donors.push_back(std::move(d));
}

void add_acceptor(Chain& chain, AcceptorList& acceptors, int residue, const char* atom, const char* ante1,
                  const char* ante2, int hybridisation, int group, float radius)
{
    auto a = std::make_unique<HBondAcceptor>();
    a->chain = &chain;
    a->residue = a->antecedent1_residue = a->antecedent2_residue = residue;
    a->atom = atom_index(chain, residue, atom);
    a->antecedent1_atom = atom_index(chain, residue, ante1);
    a->antecedent2_atom = ante2 ? atom_index(chain, residue, ante2) : -1;
    a->hybridisation = hybridisation;
    a->group = group;
    a->radius = radius;
    if (a->atom < 0 || a->antecedent1_atom < 0)
        return;
    if (needs_antecedent2(hybridisation) && a->antecedent2_atom < 0)
        return;
    acceptors.push_back(std::move(a));
}

bool in_window(float value, float low, float high) { return low <= value && value <= high; }

// |torsion| folded onto 0..90 degrees (a value of 90 to 270 is mirrored about 180).
float plane_angle(float t)
{
    float x = std::fabs(t);
    if (x > 90.0f && x < 270.0f)
        x = std::fabs(180.0f - x);
    return x;
}

// The tests of one donor-acceptor pair whose distance has passed the cut-off. Returns true when the
// bond is kept.
bool test_pair(const HBondDonor& d, const HBondAcceptor& a, float r, const EngineOptions& options, HBond& bond)
{
    const Chain& dc = *d.chain;
    const Chain& ac = *a.chain;
    const float* donor = xyz(dc, d.residue, d.atom);
    const float* acceptor = xyz(ac, a.residue, a.atom);
    const float* acc_ante1 = xyz(ac, a.antecedent1_residue, a.antecedent1_atom);
    const float* hydrogen = d.hydrogen_atom >= 0 ? xyz(dc, d.residue, d.hydrogen_atom) : nullptr;
    bond.donor_acceptor_distance = r;

    if (options.energy_criterion && d.group == 0 && a.group == 0 && hydrogen) {
        dssp_energy(xyz(ac, a.antecedent2_residue, a.antecedent2_atom), acc_ante1, acceptor, hydrogen, donor,
                    options, bond);
        if (bond.energy < -10.0f)
            bond.energy_flag = 1;
    }

    if (options.angle_criteria) {
        if (hydrogen) {
            bond.hydrogen_acceptor_distance = distance(hydrogen, acceptor);
            if (bond.hydrogen_acceptor_distance <= 2.5f) {
                bond.angle_at_hydrogen = vertex_angle(donor, hydrogen, acceptor);
                if (in_window(bond.angle_at_hydrogen, 90.0f, 180.0f)) {
                    bond.angle_at_acceptor_hydrogen = vertex_angle(acc_ante1, acceptor, hydrogen);
                    if (in_window(bond.angle_at_acceptor_hydrogen, 90.0f, 180.0f))
                        bond.distance_angle_flag = 1;
                }
            }
        }
        if (d.radius + a.radius >= r) {
            bool ok = false;
            bond.acceptor_angle = vertex_angle(donor, acceptor, acc_ante1);
            if (a.hybridisation == 0 || a.hybridisation == 2)
                ok = in_window(bond.acceptor_angle, 90.0f, 180.0f);
            else if (a.hybridisation == 3 || a.hybridisation == 4)
                ok = in_window(bond.acceptor_angle, 60.0f, 180.0f);
            if (ok) {
                const float* don_ante1 = xyz(dc, d.antecedent1_residue, d.antecedent1_atom);
                bond.donor_angle = vertex_angle(acceptor, donor, don_ante1);
                ok = d.hybridisation >= 0 && d.hybridisation <= 3 && in_window(bond.donor_angle, 90.0f, 180.0f);
                if (ok && (d.hybridisation == 0 || d.hybridisation == 2)) {
                    bond.donor_plane_angle = plane_angle(
                        torsion(xyz(dc, d.antecedent2_residue, d.antecedent2_atom), donor, don_ante1, acceptor));
                    ok = bond.donor_plane_angle <= 60.0f;
                }
                if (ok && (a.hybridisation == 0 || a.hybridisation == 2)) {
                    bond.acceptor_plane_angle = plane_angle(
                        torsion(donor, acceptor, acc_ante1, xyz(ac, a.antecedent2_residue, a.antecedent2_atom)));
                    ok = bond.acceptor_plane_angle <= 90.0f;
                }
            }
            if (ok)
                bond.angular_flag = 1;
        }
    }
    return (bond.energy_flag && bond.energy < 0.0f) || bond.angular_flag || bond.distance_angle_flag;
}

bool skipped_pair(const HBondDonor& d, const HBondAcceptor& a)
{
    return d.chain->id == a.chain->id && std::abs(d.residue - a.residue) < 2;
}

// Stores a kept bond: slots of both residues, inter-chain flags, angular counters.
void register_bond(ChainList& chains, int chain_count, HBondTable& table, const HBond& bond, MessageSink& messages)
{
    const int index = table.count();
    table.bonds.push_back(bond);
    const HBondDonor& d = *bond.donor;
    const HBondAcceptor& a = *bond.acceptor;
    Residue& dr = d.chain->residues[d.residue];
    Residue& ar = a.chain->residues[a.residue];

    const int dci = find_chain(chains, chain_count, d.chain->id);
    const Chain& named = dci >= 0 ? *chains[dci] : *d.chain;
    if (dr.bonds.donor_count == kMaxBondSlots)
        messages.err("Residue %s %s of chain %s%s is involved in %d hydrogen bonds (%d are allowed)\n",
                     dr.name, dr.pdb_number, printable(named.file_name).c_str(), printable(named.id).c_str(),
                     dr.bonds.donor_count, kMaxBondSlots);
    else
        dr.bonds.donor_bonds[dr.bonds.donor_count++] = index;
    if (ar.bonds.acceptor_count == kMaxBondSlots)
        messages.err("Residue %s %s of chain %s%s is involved in %d hydrogen bonds (%d are allowed)\n",
                     ar.name, ar.pdb_number, printable(a.chain->file_name).c_str(), printable(a.chain->id).c_str(),
                     ar.bonds.acceptor_count,
                     kMaxBondSlots);
    else
        ar.bonds.acceptor_bonds[ar.bonds.acceptor_count++] = index;

    Chain& first = *chains[0];
    if (d.chain != a.chain) {
        dr.bonds.interchain = 1;
        ar.bonds.interchain = 1;
        if (bond.angular_flag) {
            ++first.angular_bond_counts[kAngularInterChain];
            ++first.angular_bond_counts[kAngularTotal];
        }
    } else if (bond.angular_flag) {
        ++d.chain->angular_bond_counts[kAngularIntraChain];
        ++first.angular_bond_counts[kAngularTotal];
    }
}

// The state of one search: the groups, which of them a kept bond uses, and the pair test in the
// order of the plain loop (donor list outer, acceptor list inner).
struct Search {
    ChainList& chains;
    int chain_count;
    HBondTable& table;
    const EngineOptions& options;
    DonorList& donors;
    AcceptorList& acceptors;
    std::vector<char> donor_used;
    std::vector<char> acceptor_used;

    // True when the plain loop, after the pair (di, ai), would test one more pair.
    bool pair_remains(std::size_t di, std::size_t ai) const
    {
        for (std::size_t a = ai + 1; a < acceptors.size(); ++a)
            if (!skipped_pair(*donors[di], *acceptors[a]))
                return true;
        for (std::size_t d = di + 1; d < donors.size(); ++d)
            for (const auto& a : acceptors)
                if (!skipped_pair(*donors[d], *a))
                    return true;
        return false;
    }

    void stop_full()
    {
        fatal_error("Number of hydrogen bonds exceeds current limit of %d in %s\n", kMaxHBonds,
                    printable(chains[0]->file_name).c_str());
    }

    // Plain-loop semantics for one pair; returns normally whether or not a bond was kept.
    void test(std::size_t di, std::size_t ai)
    {
        const HBondDonor& d = *donors[di];
        const HBondAcceptor& a = *acceptors[ai];
        if (skipped_pair(d, a))
            return;
        if (table.count() >= kMaxHBonds)
            stop_full();
        const float r = distance(xyz(*d.chain, d.residue, d.atom), xyz(*a.chain, a.residue, a.atom));
        if (!(r <= options.max_donor_acceptor_distance))  // beyond the cut-off, or not a number
            return;
        HBond bond;
        if (!test_pair(d, a, r, options, bond))
            return;
        bond.donor = donors[di].get();
        bond.acceptor = acceptors[ai].get();
        donor_used[di] = 1;
        acceptor_used[ai] = 1;
        register_bond(chains, chain_count, table, bond, messages_of(options));
        // The plain loop stops at the next pair it tests once the list is full; test for such a
        // pair here, so that a search that skips far pairs stops exactly when the plain loop does.
        if (table.count() >= kMaxHBonds && pair_remains(di, ai))
            stop_full();
    }
};

bool finite_point(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The acceptor atoms in a grid, for the acceptors near each donor. distance() rounds in float, so a
// pair it puts within the cut-off can lie a few float roundings (about 1e-7 of the distance)
// beyond it on an axis; the reach adds 1e-4 of the cut-off, far above that (and is at least 1, so
// that a tiny or negative cut-off makes no needlessly fine cells). The cells are as wide as the
// reach, so that the box about a donor spans at most three of them on each axis.
class AcceptorGrid {
public:
    AcceptorGrid(const AcceptorList& acceptors, float cutoff)
        : reach_(std::max(static_cast<double>(cutoff), 1.0) * 1.0001),
          positions_(positions(acceptors)),
          grid_(positions_.data(), static_cast<int>(acceptors.size()), reach_)
    {
    }

    // Whether the grid finds every acceptor within this cut-off (which must be the one it was
    // made with): a cut-off that is not finite needs the plain loop.
    static bool usable(float cutoff) { return std::isfinite(cutoff); }

    // Acceptor indices near p, ascending: every acceptor within the cut-off of p among them. None
    // for a point that is not finite, which lies within the cut-off of nothing.
    void near(const float* p, std::vector<int>& out) const
    {
        out.clear();
        if (!finite_point(p))
            return;
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = float_at_or_above(static_cast<double>(p[a]) - reach_);
            hi[a] = -float_at_or_above(-(static_cast<double>(p[a]) + reach_));
        }
        grid_.gather(lo, hi, out);
        std::sort(out.begin(), out.end());
    }

private:
    // The lowest float at or above v, where v lies in the float range (else v). The acceptors'
    // coordinates are floats, so the box loses none of them when its bounds move in to the
    // nearest floats. Far out, where floats lie more than the reach apart, the box about a donor
    // thus shrinks to the donor's own value on that axis, and meets one cell there.
    static double float_at_or_above(double v)
    {
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
            return v;
        float f = static_cast<float>(v);
        if (static_cast<double>(f) < v)
            f = std::nextafter(f, std::numeric_limits<float>::infinity());
        return f;
    }

    static std::vector<double> positions(const AcceptorList& acceptors)
    {
        std::vector<double> out;
        out.reserve(3 * acceptors.size());
        for (const auto& a : acceptors) {
            const float* p = xyz(*a->chain, a->residue, a->atom);
            out.insert(out.end(), {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])});
        }
        return out;
    }

    double reach_;
    std::vector<double> positions_;  // x, y, z per acceptor atom
    AtomGrid grid_;
};

void print_bond_side(MessageSink& messages, const Chain& chain, int residue)
{
    const Residue& r = chain.residues[residue];
    messages.out("%3s %4s %4d %s", r.name, r.pdb_number, residue, printable(chain.id).c_str());
}

}  // namespace

int add_amide_hydrogens(Chain& chain)
{
    int placed = 0;
    for (int i = 1; i < chain.residue_count(); ++i) {
        Residue& r = chain.residues[i];
        if (std::strcmp(r.name, "PRO") == 0)
            continue;
        int d = -1;
        if (find_atom(chain, i, "D", d))
            copy_text(r.atom_names[d], "H");
        int h, n, ca, c;
        if (find_atom(chain, i, "H", h) || !find_atom(chain, i, "N", n) || !find_atom(chain, i, "CA", ca)
            || !find_atom(chain, i - 1, "C", c))
            continue;
        const float* pn = r.coordinates[n];
        const float* pca = r.coordinates[ca];
        const float* pc = chain.residues[i - 1].coordinates[c];
        double u1[3], u2[3], b[3];
        double l1 = 0, l2 = 0;
        for (int k = 0; k < 3; ++k) {
            u1[k] = static_cast<double>(pc[k]) - pn[k];
            u2[k] = static_cast<double>(pca[k]) - pn[k];
            l1 += u1[k] * u1[k];
            l2 += u2[k] * u2[k];
        }
        l1 = std::sqrt(l1);
        l2 = std::sqrt(l2);
        if (!(l1 > 0.0) || !(l2 > 0.0))
            continue;
        double lb = 0;
        for (int k = 0; k < 3; ++k) {
            b[k] = -(u1[k] / l1 + u2[k] / l2);
            lb += b[k] * b[k];
        }
        lb = std::sqrt(lb);
        if (!(lb > 0.0))  // N, C and CA on one line: no direction for the hydrogen
            continue;
        float ph[3];
        for (int k = 0; k < 3; ++k)
            ph[k] = static_cast<float>(pn[k] + b[k] / lb);
        if (r.add_atom("H", ph) >= 0)
            ++placed;
    }
    return placed;
}

void collect_donors(Chain& chain, DonorList& donors, const EngineOptions& options)
{
    for (int i = 0; i < chain.residue_count(); ++i) {
        if (i > 0)
            add_donor(chain, donors, i, i - 1, i, "N", "C", "CA", "H", 0, 0, 1.9f);
        if (!options.side_chain_bonds)
            continue;
        for (const SideChainGroup& g : kSideChainDonors)
            if (std::strcmp(chain.residues[i].name, g.residue) == 0)
                add_donor(chain, donors, i, i, i, g.atom, g.antecedent1, g.antecedent2, nullptr, g.hybridisation,
                          g.group, g.radius);
    }
}

void collect_acceptors(Chain& chain, AcceptorList& acceptors, const EngineOptions& options)
{
    for (int i = 0; i < chain.residue_count(); ++i) {
        if (i < chain.residue_count() - 1)
            add_acceptor(chain, acceptors, i, "O", "C", "CA", 2, 0, 1.6f);
        if (!options.side_chain_bonds)
            continue;
        for (const SideChainGroup& g : kSideChainAcceptors)
            if (std::strcmp(chain.residues[i].name, g.residue) == 0)
                add_acceptor(chain, acceptors, i, g.atom, g.antecedent1, g.antecedent2, g.hybridisation, g.group,
                             g.radius);
    }
}

void dssp_energy(const float* acceptor_antecedent2, const float* acceptor_antecedent1, const float* acceptor,
                 const float* hydrogen, const float* donor, const EngineOptions& options, HBond& bond)
{
    (void)acceptor_antecedent2;
    (void)options;
    const double r_on = bond.donor_acceptor_distance;
    const double r_ch = distance(acceptor_antecedent1, hydrogen);
    const double r_oh = distance(acceptor, hydrogen);
    const double r_cn = distance(acceptor_antecedent1, donor);
    // Coincident atoms have no finite energy: such a pair gets none.
    if (!(r_on > 0.0) || !(r_ch > 0.0) || !(r_oh > 0.0) || !(r_cn > 0.0)) {
        bond.energy = 0.0f;
        return;
    }
    bond.energy = static_cast<float>(27888.0 * (1.0 / r_on + 1.0 / r_ch - 1.0 / r_oh - 1.0 / r_cn));
}

int find_hbonds(ChainList& chains, int chain_count, HBondTable& table, const EngineOptions& options,
                HBondSearch search)
{
    DonorList donors;
    AcceptorList acceptors;
    for (int c = 0; c < chain_count; ++c) {
        collect_donors(*chains[c], donors, options);
        collect_acceptors(*chains[c], acceptors, options);
    }
    Search s{chains, chain_count, table, options, donors, acceptors, std::vector<char>(donors.size(), 0),
             std::vector<char>(acceptors.size(), 0)};

    if (search == HBondSearch::kAllPairs || !AcceptorGrid::usable(options.max_donor_acceptor_distance)) {
        for (std::size_t d = 0; d < donors.size(); ++d)
            for (std::size_t a = 0; a < acceptors.size(); ++a)
                s.test(d, a);
    } else {
        const AcceptorGrid grid(acceptors, options.max_donor_acceptor_distance);
        std::vector<int> near;
        for (std::size_t d = 0; d < donors.size(); ++d) {
            const HBondDonor& dn = *donors[d];
            grid.near(xyz(*dn.chain, dn.residue, dn.atom), near);
            for (int a : near)
                s.test(d, static_cast<std::size_t>(a));
        }
    }

    if (options.detailed_info) {
        for (int i = 0; i < table.count(); ++i) {
            if (table.bonds[i].energy < 0.0f) {
                char prefix[16];
                std::snprintf(prefix, sizeof prefix, "%3d ", i);
                print_hbond(messages_of(options), prefix, table.bonds[i]);
            }
        }
    }

    for (std::size_t d = 0; d < donors.size(); ++d)
        if (s.donor_used[d])
            table.donors.push_back(std::move(donors[d]));
    for (std::size_t a = 0; a < acceptors.size(); ++a)
        if (s.acceptor_used[a])
            table.acceptors.push_back(std::move(acceptors[a]));
    return table.count();
}

int drop_weak_duplicate_hbonds(HBondTable& table, int bond_count)
{
    // Only bonds of one donor residue (same residue index, same chain id) meet; grouping them keeps
    // the pairwise order of the full i < j scan within each group.
    std::unordered_map<long long, std::vector<int>> groups;
    std::vector<long long> order;
    for (int i = 0; i < bond_count; ++i) {
        const HBondDonor& d = *table.bonds[i].donor;
        const long long key = (static_cast<long long>(static_cast<unsigned char>(d.chain->id)) << 32) | d.residue;
        auto [it, fresh] = groups.try_emplace(key);
        if (fresh)
            order.push_back(key);
        it->second.push_back(i);
    }
    int cleared = 0;
    for (long long key : order) {
        const std::vector<int>& g = groups[key];
        for (std::size_t x = 0; x < g.size(); ++x) {
            HBond& bi = table.bonds[g[x]];
            if (!bi.energy_flag)
                continue;
            for (std::size_t y = x + 1; y < g.size() && bi.energy_flag; ++y) {
                HBond& bj = table.bonds[g[y]];
                if (!bj.energy_flag)
                    continue;
                if (5.0f * bj.energy > bi.energy) {
                    bj.energy_flag = 0;
                    ++cleared;
                } else if (5.0f * bi.energy > bj.energy) {
                    bi.energy_flag = 0;
                    ++cleared;
                }
            }
        }
    }
    return cleared;
}

namespace {

template <typename Flag>
int find_flagged_bond(const HBondTable& table, const Residue& donor, const Residue& acceptor, Flag flag)
{
    if (donor.bonds.donor_count == 0 || acceptor.bonds.acceptor_count == 0)
        return -1;
    for (int i = 0; i < donor.bonds.donor_count; ++i)
        for (int j = 0; j < acceptor.bonds.acceptor_count; ++j)
            if (donor.bonds.donor_bonds[i] == acceptor.bonds.acceptor_bonds[j]
                && flag(table.bonds[donor.bonds.donor_bonds[i]]))
                return donor.bonds.donor_bonds[i];
    return -1;
}

}  // namespace

int find_energy_hbond(const HBondTable& table, const Residue& donor, const Residue& acceptor)
{
    return find_flagged_bond(table, donor, acceptor, [](const HBond& b) { return b.energy_flag != 0; });
}

int find_geometric_hbond(const HBondTable& table, const Residue& donor, const Residue& acceptor)
{
    return find_flagged_bond(table, donor, acceptor, [](const HBond& b) { return b.angular_flag != 0; });
}

void print_hbond(MessageSink& messages, const char* prefix, const HBond& bond)
{
    const HBondDonor& d = *bond.donor;
    const HBondAcceptor& a = *bond.acceptor;
    messages.out("HB %s %20s ", prefix, printable(d.chain->file_name).c_str());
    print_bond_side(messages, *d.chain, d.residue);
    messages.out(" <> ");
    print_bond_side(messages, *a.chain, a.residue);
    messages.out(" ");
    messages.out(" %7.1f ", bond.donor_acceptor_distance);
    if (bond.energy_flag)
        messages.out("%7.1f ", bond.energy);
    else
        messages.out("XXXXXXX ");
    messages.out("%s", bond.angular_flag ? "YES " : "NO ");
    messages.out("%s", bond.distance_angle_flag ? "YES\n" : "NO\n");
}

}  // namespace kelvorn::engine
