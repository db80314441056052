#include <gtest/gtest.h>

#include <string>

#include "assignment_support.h"

using namespace kelvorn::engine;
using namespace kelvorn::engine::testing;

// Ideal backbones built from torsions, through every assignment stage. Each string was compared with
// mkdssp on the same coordinates: the helix is "CHHHHHHHHHHHHC" there (the first residue is an
// N-cap here, its map value lies above 0.12), the hairpin "CCCEETTEECCC" (DSSP's strands are one
// residue shorter at the open ends).
TEST(AssignmentFixtures, IdealHelixHairpinAndBetaTurn)
{
    struct Case {
        const char* what;
        std::vector<double> phi, psi;
        const char* expected;
    };
    std::vector<double> hairpin_phi(12, -120), hairpin_psi(12, 130);
    hairpin_phi[5] = 60, hairpin_psi[5] = 30, hairpin_phi[6] = 90, hairpin_psi[6] = 0;  // type I' turn
    std::vector<double> turn_phi(8, -80), turn_psi(8, 150);
    turn_phi[3] = -60, turn_psi[3] = -30, turn_phi[4] = -90, turn_psi[4] = 0;  // type I turn
    const Case cases[] = {
        {"alpha helix", std::vector<double>(14, -57), std::vector<double>(14, -47), "HHHHHHHHHHHHHC"},
        {"hairpin", hairpin_phi, hairpin_psi, "CCEEETTEEECC"},
        {"beta turn", turn_phi, turn_psi, "CCTTTTCC"},
    };
    for (const Case& c : cases) {
        ChainList chains;
        build_backbone(chains, 'A', c.phi, c.psi);
        Assignment a;
        EXPECT_EQ(a.run(chains), c.expected) << c.what;
    }
}

TEST(AssignmentFixtures, BetaTurnRecordCarriesTheType)
{
    std::vector<double> phi(8, -80), psi(8, 150);
    phi[3] = -60, psi[3] = -30, phi[4] = -90, psi[4] = 0;
    ChainList chains;
    build_backbone(chains, 'A', phi, psi);
    Assignment a;
    a.run(chains);
    ASSERT_EQ(chains[0]->assigned_turn_count(), 1);
    const TurnRecord& t = chains[0]->assigned_turns[0];
    EXPECT_STREQ(t.first_number, "3");
    EXPECT_STREQ(t.last_number, "6");
    EXPECT_EQ(t.turn_code, '1');
}

TEST(AssignmentFixtures, GammaTurnFromALoneAngularBond)
{
    // A classic gamma turn (phi 75, psi -65 at the centre) in an extended chain. The beta-turn pass
    // would claim its residues first, so it is left out here.
    std::vector<double> phi(7, -120), psi(7, 130);
    phi[3] = 75, psi[3] = -65;
    ChainList chains;
    build_backbone(chains, 'A', phi, psi);
    Assignment a;
    a.beta_turns = false;
    EXPECT_EQ(a.run(chains), "CCTTTCC");
    ASSERT_EQ(chains[0]->assigned_turn_count(), 1);
    EXPECT_EQ(chains[0]->assigned_turns[0].turn_code, '@');

    // The inverse turn has the opposite signs.
    phi[3] = -75, psi[3] = 65;
    ChainList inverse;
    build_backbone(inverse, 'A', phi, psi);
    Assignment b;
    b.beta_turns = false;
    b.run(inverse);
    for (const TurnRecord& t : inverse[0]->assigned_turns)
        EXPECT_EQ(t.turn_code, '&');
}

TEST(AssignmentFixtures, ParallelStrandsAcrossTwoChains)
{
    // Two chains of an amyloid fibril (2BEG): in-register parallel strands between the chains, none
    // within a chain.
    ChainList pair = load_atoms(std::string(KELVORN_TEST_DATA) + "/2beg_ab.pdb");
    ASSERT_EQ(pair.size(), 2u);
    Assignment a;
    EXPECT_EQ(a.run(pair), "CEEEEEEEEECCTTEEEEEEEEEECCCEEEEEEEEETTTTEEEEEEEEEECC");

    ChainList single = load_atoms(std::string(KELVORN_TEST_DATA) + "/2beg_ab.pdb");
    single.pop_back();
    Assignment b;
    EXPECT_EQ(b.run(single).find('E'), std::string::npos);
}

TEST(Helices, ThresholdsAreStrict)
{
    // The weighted energy has to lie strictly below -tha, the caps strictly above -thc and -thd.
    ChainList chains;
    build_backbone(chains, 'A', std::vector<double>(14, -57), std::vector<double>(14, -47));
    Assignment a;
    a.run(chains);
    const Chain& chain = *chains[0];
    // Rerun the helix pass with thresholds moved onto the values of this helix.
    auto helix_letters = [&](float tha, float thc, float thd) {
        ChainList copy;
        copy.push_back(std::make_unique<Chain>(chain));
        for (Residue& r : copy[0]->residues)
            r.props.assigned_letter = 'C';
        EngineOptions options = a.options;
        options.helix_energy_threshold = tha;
        options.helix_start_probability = thc;
        options.helix_end_probability = thd;
        assign_helices(copy, 0, a.table, options, a.helix_map);
        std::string s;
        for (const Residue& r : copy[0]->residues)
            s.push_back(r.props.assigned_letter);
        return s;
    };
    const float p = map_value(a.helix_map, chain.residues[0].props);  // all residues share one cell
    EXPECT_EQ(helix_letters(-230.0f, 0.12f, 0.06f), "HHHHHHHHHHHHHC");
    EXPECT_EQ(helix_letters(-230.0f, p, p), "CHHHHHHHHHHHCC");  // P = -thc gives no cap
    EXPECT_EQ(helix_letters(-1.0e6f, 0.12f, 0.06f), "CCCCCCCCCCCCCC");
}

TEST(Helices, ThreeTenAndPiWriteConditions)
{
    // Angular bonds only (no energy flag, so no alpha window): the letters before the pass stand for
    // an earlier helix or strand. 3-10 window at i = 1 (bonds 4->1, 5->2) marks 2..4; pi window at
    // i = 1 (bonds 6->1, 7->2) marks 2..6.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> bonds;  // donor, acceptor
        const char* before;
        const char* after;
    };
    const std::vector<std::pair<int, int>> three_ten{{4, 1}, {5, 2}}, pi{{6, 1}, {7, 2}};
    const Case cases[] = {
        {"3-10 over coil", three_ten, "CCCCCCCCCC", "CCGGGCCCCC"},
        {"3-10 replaces an H at i+1", three_ten, "CCHCCCCCCC", "CCGGGCCCCC"},
        {"3-10 replaces an H at i+3", three_ten, "CCCCHCCCCC", "CCGGGCCCCC"},
        {"3-10 never over an H at i+2", three_ten, "CCCHCCCCCC", "CCCHCCCCCC"},
        {"3-10 not between H at i+1 and i+3", three_ten, "CCHCHCCCCC", "CCHCHCCCCC"},
        {"3-10 needs both bonds", {{4, 1}}, "CCCCCCCCCC", "CCCCCCCCCC"},
        {"pi over coil", pi, "CECCCCCECC", "CEIIIIIECC"},
        {"pi not over a strand residue", pi, "CCCCCCECCC", "CCCCCCECCC"},
        {"pi not over a 3-10 residue", pi, "CCGCCCCCCC", "CCGCCCCCCC"},
        {"pi needs both bonds", {{6, 1}}, "CCCCCCCCCC", "CCCCCCCCCC"},
    };
    for (const Case& c : cases) {
        ChainList chains;
        Chain& chain = add_chain(chains, 'A');
        const std::string before = c.before;
        for (char letter : before)
            add_residue(chain, "ALA").props.assigned_letter = letter;
        HBondTable table;
        for (const auto& [donor, acceptor] : c.bonds) {
            HBond bond;
            bond.angular_flag = 1;
            ResidueBonds& d = chain.residues[donor].bonds;
            ResidueBonds& a = chain.residues[acceptor].bonds;
            d.donor_bonds[d.donor_count++] = table.count();
            a.acceptor_bonds[a.acceptor_count++] = table.count();
            table.bonds.push_back(bond);
        }
        EngineOptions options;
        const PhiPsiMap map = builtin_helix_map(options);
        assign_helices(chains, 0, table, options, map);
        std::string after;
        for (const Residue& r : chain.residues)
            after.push_back(r.props.assigned_letter);
        EXPECT_EQ(after, c.after) << c.what;
    }
}
