#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "assignment_support.h"
#include "engine/assign_engine.h"
#include "engine/run_failure.h"

using namespace kelvorn::engine;
using namespace kelvorn::engine::testing;

namespace {

// A residue whose N-H points straight at its own C=O shifted by the residue offset: every donor of
// such a stack bonds every acceptor of it (about -2900 cal/mol without offset).
void add_stacked_residue(Chain& chain, Vec offset)
{
    Residue& r = add_residue(chain, "ALA");
    add_atom(r, "N", offset + Vec{2.9, 0, 0});
    add_atom(r, "CA", offset + Vec{-1.8, 1.3, 0});
    add_atom(r, "C", offset + Vec{-1.23, 0, 0});
    add_atom(r, "O", offset);
    add_atom(r, "H", offset + Vec{1.9, 0, 0});
}

ChainList stacked_chains(int chains, int residues, double chain_step, double residue_step)
{
    ChainList list;
    for (int c = 0; c < chains; ++c) {
        Chain& chain = add_chain(list, static_cast<char>('A' + c));
        for (int r = 0; r < residues; ++r)
            add_stacked_residue(chain, Vec{0, residue_step * r, chain_step * c});
    }
    return list;
}

struct BondKey {
    char donor_chain, acceptor_chain;
    int donor, acceptor, energy_flag, angular_flag, distance_angle_flag;
    float energy;
    bool operator==(const BondKey&) const = default;
};

std::vector<BondKey> bond_keys(const HBondTable& table)
{
    std::vector<BondKey> keys;
    for (const HBond& b : table.bonds)
        keys.push_back({b.donor->chain->id, b.acceptor->chain->id, b.donor->residue, b.acceptor->residue,
                        b.energy_flag, b.angular_flag, b.distance_angle_flag, b.energy});
    return keys;
}

std::vector<int> slots(const ChainList& chains)
{
    std::vector<int> out;
    for (const auto& c : chains)
        for (const Residue& r : c->residues) {
            out.insert(out.end(), r.bonds.donor_bonds, r.bonds.donor_bonds + r.bonds.donor_count);
            out.push_back(-1);
            out.insert(out.end(), r.bonds.acceptor_bonds, r.bonds.acceptor_bonds + r.bonds.acceptor_count);
            out.push_back(r.bonds.interchain ? -3 : -2);
        }
    return out;
}

// The first 20 residues of 1HEL five times over: as read (A); with every x at one huge value
// (B: atoms meet only others at exactly that value); moved 1e6 along x (C: far from everything,
// yet bonding within); every atom at its own far exponent (D, like "1234.e10"); and A's copy 2.0
// along z with some atoms not a number, infinite or minus infinite (E).
ChainList mixed_coordinate_chains()
{
    const ChainList base = load_atoms(std::string(KELVORN_TEST_DATA) + "/hostile_base_1hel_20.pdb");
    ChainList chains;
    long atom = 0;
    for (const char id : {'A', 'B', 'C', 'D', 'E'}) {
        Chain& c = add_chain(chains, id);
        copy_text(c.file_name, "mixed.pdb");
        c.residues = base[0]->residues;
        for (Residue& r : c.residues)
            for (int k = 0; k < r.atom_count; ++k, ++atom) {
                float* p = r.coordinates[k];
                switch (id) {
                case 'B': p[0] = 1.0e33f; break;
                case 'C': p[0] += 1.0e6f; break;
                case 'D':
                    for (int axis = 0; axis < 3; ++axis)
                        p[axis] = static_cast<float>((1000 + (atom + 3001 * axis) % 9000) * std::pow(10.0, 10 + axis));
                    break;
                case 'E':
                    p[2] += 2.0f;
                    switch (atom % 7) {
                    case 0: p[0] = NAN; break;
                    case 2: p[1] = INFINITY; break;
                    case 4: p[2] = -INFINITY; break;
                    case 6: p[0] = p[1] = p[2] = NAN; break;
                    default: break;
                    }
                    break;
                default: break;
                }
            }
    }
    return chains;
}

}  // namespace

TEST(AmideHydrogens, PlacedOnTheBisectorExceptForProlineAndDeuterium)
{
    ChainList chains;
    Chain& chain = build_backbone(chains, 'A', {-60, -60, -60, -60}, {-45, -45, -45, -45}, {0, 0, 0},
                                  {"ALA", "PRO", "ALA", "ALA"});
    add_atom(chain.residues[2], "D", Vec{1, 2, 3});
    EXPECT_EQ(add_amide_hydrogens(chain), 1);

    int h = -1, n = -1, ca = -1, c = -1;
    EXPECT_FALSE(find_atom(chain, 0, "H", h));
    EXPECT_FALSE(find_atom(chain, 1, "H", h));  // proline
    ASSERT_TRUE(find_atom(chain, 2, "H", h));    // the deuterium, renamed and kept in place
    EXPECT_FLOAT_EQ(chain.residues[2].coordinates[h][1], 2.0f);
    ASSERT_TRUE(find_atom(chain, 3, "H", h));
    ASSERT_TRUE(find_atom(chain, 3, "N", n) && find_atom(chain, 3, "CA", ca) && find_atom(chain, 2, "C", c));
    const Residue& r = chain.residues[3];
    EXPECT_NEAR(distance(r.coordinates[n], r.coordinates[h]), 1.0f, 1e-5);
    EXPECT_NEAR(vertex_angle(chain.residues[2].coordinates[c], r.coordinates[n], r.coordinates[h]),
                vertex_angle(r.coordinates[ca], r.coordinates[n], r.coordinates[h]), 1e-3);

    // A proline is no donor, and neither is the first residue.
    DonorList donors;
    EngineOptions options;
    collect_donors(chain, donors, options);
    ASSERT_EQ(donors.size(), 2u);
    EXPECT_EQ(donors[0]->residue, 2);
    EXPECT_EQ(donors[1]->residue, 3);
    AcceptorList acceptors;
    collect_acceptors(chain, acceptors, options);
    EXPECT_EQ(acceptors.size(), 3u);  // never the last residue
}

TEST(HBonds, EnergyOfTheElectrostaticModel)
{
    const float c[3] = {-1.23f, 0, 0}, o[3] = {0, 0, 0}, h[3] = {1.9f, 0, 0}, n[3] = {2.9f, 0, 0};
    HBond bond;
    bond.donor_acceptor_distance = 2.9f;
    EngineOptions options;
    dssp_energy(c, c, o, h, n, options, bond);
    const double expected = 27888.0 * (1 / 2.9 + 1 / 3.13 - 1 / 1.9 - 1 / 4.13);
    EXPECT_NEAR(bond.energy, expected, 0.5);
    // Coincident atoms give no energy instead of an infinite one.
    dssp_energy(c, c, o, o, n, options, bond);
    EXPECT_EQ(bond.energy, 0.0f);
}

TEST(HBonds, GridSearchGivesThePlainLoopsBondList)
{
    struct Input {
        const char* what;
        ChainList (*load)();
        int min_bonds;
    };
    const Input inputs[] = {
        {"1A0Q", [] { return load_atoms(std::string(KELVORN_TEST_DATA) + "/1a0q.pdb"); }, 300},
        {"mixed coordinates", mixed_coordinate_chains, 40},
    };
    for (const Input& input : inputs)
        for (const unsigned char side_chains : {0, 1}) {
            ChainList plain_chains = input.load();
            ChainList grid_chains = input.load();
            const int chain_count = static_cast<int>(plain_chains.size());
            for (auto* list : {&plain_chains, &grid_chains})
                for (auto& c : *list)
                    add_amide_hydrogens(*c);
            EngineOptions options;
            options.side_chain_bonds = side_chains;
            HBondTable plain, grid;
            ::testing::internal::CaptureStderr();  // full bond slots of the overlapping copies
            const int n_plain = find_hbonds(plain_chains, chain_count, plain, options, HBondSearch::kAllPairs);
            const int n_grid = find_hbonds(grid_chains, chain_count, grid, options, HBondSearch::kGrid);
            ::testing::internal::GetCapturedStderr();
            const std::string what = std::string(input.what) + ", side chains " + std::to_string(side_chains);
            EXPECT_GT(n_plain, input.min_bonds) << what;
            EXPECT_EQ(n_plain, n_grid) << what;
            EXPECT_TRUE(bond_keys(plain) == bond_keys(grid)) << what;
            EXPECT_TRUE(slots(plain_chains) == slots(grid_chains)) << what;
            std::map<std::string, int> pairs;  // bonds by donor and acceptor chain
            int interchain = 0;
            for (const HBond& b : grid.bonds) {
                ++pairs[std::string{b.donor->chain->id, b.acceptor->chain->id}];
                interchain += b.donor->chain != b.acceptor->chain;
            }
            EXPECT_GT(interchain, 0) << what;
            if (chain_count == 2)
                continue;
            // The huge-x chain and the far chain bond within themselves; the copy with the
            // non-finite atoms bonds with the chain it overlaps; the scattered chain bonds nowhere.
            EXPECT_GT(pairs["BB"], 10) << what;
            EXPECT_GT(pairs["CC"], 10) << what;
            EXPECT_GT(pairs["AE"] + pairs["EA"], 0) << what;
            for (const auto& [key, count] : pairs)
                EXPECT_EQ(key.find('D'), std::string::npos) << what << ": " << key << " " << count;
            for (const HBond& b : grid.bonds)
                for (const float* p : {b.donor->chain->residues[b.donor->residue].coordinates[b.donor->atom],
                                       b.acceptor->chain->residues[b.acceptor->residue].coordinates[b.acceptor->atom]})
                    EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << what;
        }
}

TEST(HBonds, NeighboursInOneChainNeverBondButOtherChainsAlways)
{
    // Two chains stacked 0.2 apart, two residues each: within a chain the only donor (residue 1) and
    // acceptor (residue 0) are neighbours; across chains both pairs bond.
    ChainList chains = stacked_chains(2, 2, 0.2, 0.0);
    EngineOptions options;
    HBondTable table;
    ASSERT_EQ(find_hbonds(chains, 2, table, options), 2);
    for (const HBond& b : table.bonds) {
        EXPECT_NE(b.donor->chain, b.acceptor->chain);
        EXPECT_TRUE(b.energy_flag);
    }
    EXPECT_TRUE(chains[0]->residues[0].bonds.interchain);
    EXPECT_EQ(find_energy_hbond(table, chains[1]->residues[1], chains[0]->residues[0]), 1);
    EXPECT_EQ(find_energy_hbond(table, chains[0]->residues[0], chains[1]->residues[1]), -1);
}

TEST(HBonds, ASeventhBondOfAResidueSideStaysInTheListButNotInTheSlots)
{
    ChainList chains = stacked_chains(8, 2, 0.2, 0.0);
    EngineOptions options;
    HBondTable table;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(find_hbonds(chains, 8, table, options), 56);
    const std::string err = ::testing::internal::GetCapturedStderr();
    for (const auto& c : chains) {
        EXPECT_EQ(c->residues[0].bonds.acceptor_count, kMaxBondSlots);
        EXPECT_EQ(c->residues[1].bonds.donor_count, kMaxBondSlots);
    }
    EXPECT_NE(err.find("Residue ALA 1 of chain test.pdbA is involved in 6 hydrogen bonds (6 are allowed)\n"),
              std::string::npos);
    std::size_t lines = 0;
    for (char ch : err)
        lines += ch == '\n';
    EXPECT_EQ(lines, 16u);  // each of the 8 acceptors and 8 donors once
}

TEST(HBonds, TooManyBondsStopTheRunNotTheProcess)
{
    // 30 chains of 10 residues, all within bonding distance: far more than the bond table holds.
    for (const HBondSearch search : {HBondSearch::kGrid, HBondSearch::kAllPairs}) {
        ChainList chains = stacked_chains(30, 10, 0.05, 0.05);
        EngineOptions options;
        HBondTable table;
        ::testing::internal::CaptureStderr();
        int status = -1;
        try {
            find_hbonds(chains, 30, table, options, search);
        } catch (const RunStopped& stop) {
            std::fputs(stop.message().c_str(), stderr);  // as the catching command writes it
            status = stop.exit_status();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(table.count(), kMaxHBonds);
        EXPECT_NE(err.find("Number of hydrogen bonds exceeds current limit of 50000 in test.pdb\n"), std::string::npos);
    }
}

TEST(HBonds, WeakerDuplicateLosesItsEnergyFlag)
{
    struct Case {
        std::vector<float> energies;
        std::vector<int> donor_residue;
        std::vector<int> flags_after;
    };
    const Case cases[] = {
        {{-100, -19}, {5, 5}, {1, 0}},  // 5 x -19 = -95 lies above -100
        {{-100, -20}, {5, 5}, {1, 1}},  // a factor of exactly five keeps both
        {{-100, -30}, {5, 5}, {1, 1}},
        {{-19, -100}, {5, 5}, {0, 1}},  // the stronger second: the first loses
        {{-19, -100, -18}, {5, 5, 5}, {0, 1, 0}},
        {{-100, -5}, {5, 6}, {1, 1}},   // different donor residues never meet
    };
    for (const Case& c : cases) {
        ChainList chains;
        Chain& chain = add_chain(chains, 'A');
        HBondTable table;
        for (std::size_t k = 0; k < c.energies.size(); ++k) {
            auto d = std::make_unique<HBondDonor>();
            d->chain = &chain;
            d->residue = c.donor_residue[k];
            HBond b;
            b.donor = d.get();
            b.energy = c.energies[k];
            b.energy_flag = 1;
            table.donors.push_back(std::move(d));
            table.bonds.push_back(b);
        }
        drop_weak_duplicate_hbonds(table, table.count());
        for (std::size_t k = 0; k < c.energies.size(); ++k)
            EXPECT_EQ(table.bonds[k].energy_flag, c.flags_after[k]) << "case " << &c - cases << " bond " << k;
    }
}

TEST(HBonds, TooManyBondsFailThatRunAndTheNextRunGoesOn)
{
    const std::string path = (std::filesystem::temp_directory_path() / "kelvorn_too_many_bonds.pdb").string();
    write_pdb(stacked_chains(30, 10, 0.05, 0.05), path);
    kelvorn::engine::AssignEngine engine;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(engine.run(path), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Number of hydrogen bonds exceeds current limit of 50000 in " + path + "\n"), std::string::npos);
    ASSERT_EQ(engine.results.size(), 2u);
    EXPECT_EQ(engine.results[0], std::string(300, 'A'));
    EXPECT_EQ(engine.results[1], std::string(300, 'C'));
    std::remove(path.c_str());

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(engine.run(std::string(KELVORN_TEST_DATA) + "/1A1X.pdb"), 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine.results[0].size(), 106u);
}

TEST(HBonds, FlagBoundariesOfOneStraightBond)
{
    // Donor N-H of chain A pointing straight at the O of chain B, N..O = r, all atoms in one plane
    // (C=O a little off the N..O line, which would leave the acceptor plane undefined); no other
    // pair lies within the cut-off. At r = 3.5 the hydrogen sits 2.5 from O and the radius
    // sum 1.9 + 1.6 equals r: both limits are inclusive. r = 6.0 is still tested and bonds by energy.
    struct Case {
        float r;
        int bonds, energy_flag, angular_flag, distance_angle_flag;
    };
    const Case cases[] = {
        {3.5f, 1, 1, 1, 1},
        {3.51f, 1, 1, 0, 0},
        {6.0f, 1, 1, 0, 0},
        {6.01f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ChainList chains;
        Chain& a = add_chain(chains, 'A');
        add_atom(add_residue(a, "ALA"), "C", Vec{c.r + 0.5, -1.4, 0});
        Residue& donor = add_residue(a, "ALA");
        add_atom(donor, "N", Vec{c.r, 0, 0});
        add_atom(donor, "CA", Vec{c.r + 0.5, 1.4, 0});
        add_atom(donor, "H", Vec{c.r - 1.0, 0, 0});
        Chain& b = add_chain(chains, 'B');
        Residue& acceptor = add_residue(b, "ALA");
        add_atom(acceptor, "CA", Vec{-1.8, 1.3, 0});
        add_atom(acceptor, "C", Vec{-1.2, 0.27, 0});
        add_atom(acceptor, "O", Vec{0, 0, 0});
        add_atom(add_residue(b, "ALA"), "CA", Vec{0, 50, 0});
        EngineOptions options;
        HBondTable table;
        ASSERT_EQ(find_hbonds(chains, 2, table, options), c.bonds) << c.r;
        if (c.bonds == 0)
            continue;
        const HBond& bond = table.bonds[0];
        EXPECT_EQ(bond.donor->residue, 1) << c.r;
        EXPECT_EQ(bond.acceptor->chain->id, 'B') << c.r;
        EXPECT_EQ(bond.donor_acceptor_distance, c.r);
        EXPECT_EQ(bond.energy_flag, c.energy_flag) << c.r;
        EXPECT_EQ(bond.angular_flag, c.angular_flag) << c.r;
        EXPECT_EQ(bond.distance_angle_flag, c.distance_angle_flag) << c.r;
    }
}
