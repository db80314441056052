#include <gtest/gtest.h>

#include "assignment_support.h"

using namespace kelvorn::engine;
using namespace kelvorn::engine::testing;

TEST(Turns, AnglesMatchWithThreeNarrowAndOneWideWindow)
{
    struct Case {
        float phi1, psi1, phi2, psi2;
        int expected;
    };
    // Reference of type I: -60, -30, -90, 0.
    const Case cases[] = {
        {-60, -30, -90, 0, 1},
        {-90, 0, -60, 30, 1},      // all four exactly 30 away
        {-105, -30, -90, 0, 1},    // one exactly 45 away
        {-15, -30, -90, 0, 1},
        {-105.01f, -30, -90, 0, 0},
        {-100, -30, -90, 40, 0},   // two between 30 and 45
        {-60, -30, -90, 360, 0},   // an undefined angle never matches
        {-60, -30, -90, -45, 1},   // the wide window on the last angle
    };
    for (const Case& c : cases)
        EXPECT_EQ(turn_angles_match(c.phi1, -60, c.psi1, -30, c.phi2, -90, c.psi2, 0, 30, 45), c.expected)
            << c.phi1 << " " << c.psi1 << " " << c.phi2 << " " << c.psi2;
}

namespace {

// Six residues with only CA atoms; CA 3 at the given distance from CA 0, the others far apart.
ChainList ca_chain(float d03, std::vector<float> phi, std::vector<float> psi)
{
    ChainList chains;
    Chain& c = add_chain(chains, 'A');
    const double x[6] = {0, 50, 100, d03, 200, 250};
    for (int k = 0; k < 6; ++k) {
        Residue& r = add_residue(c, "GLY");
        add_atom(r, "CA", Vec{x[k], k == 3 ? 0.0 : 40.0 * k, 0});
        r.props.phi = phi[k];
        r.props.psi = psi[k];
    }
    // Residue 0 sits at the origin, residue 3 on the x axis at d03.
    c.residues[0].coordinates[0][1] = 0;
    return chains;
}

std::string letters(const Chain& c)
{
    std::string s;
    for (const Residue& r : c.residues)
        s.push_back(r.props.assigned_letter);
    return s;
}

}  // namespace

TEST(Turns, BetaTurnsByCaDistanceTypeAndLetters)
{
    const std::vector<float> type2_phi{360, 60, 90, 360, 360, 360}, type2_psi{360, 30, 0, 360, 360, 360};
    {
        ChainList chains = ca_chain(7.0f, type2_phi, type2_psi);  // 7.0 itself passes
        assign_beta_turns(chains, 0);
        EXPECT_EQ(letters(*chains[0]), "TTTTCC");
        ASSERT_EQ(chains[0]->assigned_turn_count(), 1);
        EXPECT_EQ(chains[0]->assigned_turns[0].turn_code, '2');
    }
    {
        ChainList chains = ca_chain(7.01f, type2_phi, type2_psi);
        assign_beta_turns(chains, 0);
        EXPECT_EQ(letters(*chains[0]), "CCCCCC");
    }
    {
        // Undefined middle angles give type '8'; a strand letter stays, only 'C' becomes 'T'.
        ChainList chains = ca_chain(5.0f, std::vector<float>(6, 360), std::vector<float>(6, 360));
        chains[0]->residues[1].props.assigned_letter = 'E';
        assign_beta_turns(chains, 0);
        EXPECT_EQ(letters(*chains[0]), "TETTCC");
        EXPECT_EQ(chains[0]->assigned_turns[0].turn_code, '8');
    }
    {
        // A helix letter in the middle stops the turn.
        ChainList chains = ca_chain(5.0f, type2_phi, type2_psi);
        chains[0]->residues[2].props.assigned_letter = 'G';
        assign_beta_turns(chains, 0);
        EXPECT_EQ(letters(*chains[0]), "CCGCCC");
        EXPECT_EQ(chains[0]->assigned_turn_count(), 0);
    }
}

TEST(Turns, AssignedTurnRecordsStopAtTheCapacity)
{
    // 400 residues of which every window is a turn: the letters are all written, the records stop
    // at the list's capacity.
    ChainList chains;
    Chain& c = add_chain(chains, 'A');
    for (int k = 0; k < 400; ++k) {
        Residue& r = add_residue(c, "GLY");
        add_atom(r, "CA", Vec{1.0 * k, 0, 0});
    }
    assign_beta_turns(chains, 0);
    EXPECT_EQ(c.assigned_turn_count(), kMaxAssignedTurns);
    EXPECT_EQ(letters(c), std::string(399, 'T') + "C");  // the last window ends one before the end
}

TEST(Turns, GammaTurnsNeedALoneBondAndSignedCentreAngles)
{
    // Six residues; the turn i..i+2 rests on the angular bond i+2 -> i and is typed by phi, psi of
    // its centre i+1.
    struct Bond {
        int d, a;
    };
    struct Case {
        const char* what;
        int i;
        std::vector<Bond> extra;  // further angular bonds
        float phi, psi;
        char centre;              // the centre's letter before the pass
        const char* letters;
    };
    const Case cases[] = {
        {"alone", 2, {}, 75, -65, 'C', "CCTTTC"},
        {"inverse", 2, {}, -75, 65, 'C', "CCTTTC"},
        {"cancelled by i+2 -> i-1", 2, {{4, 1}}, 75, -65, 'C', "CCCCCC"},
        {"cancelled by i+3 -> i", 2, {{5, 2}}, 75, -65, 'C', "CCCCCC"},
        {"at i = 0 only i+3 -> i cancels", 0, {{3, 0}}, 75, -65, 'C', "CCCCCC"},
        {"at i = n-3 only i+2 -> i-1 cancels", 3, {{5, 2}}, 75, -65, 'C', "CCCCCC"},
        {"at i = n-3 alone", 3, {}, 75, -65, 'C', "CCCTTT"},
        {"phi exactly 0", 2, {}, 0, -65, 'C', "CCCCCC"},
        {"psi exactly 0", 2, {}, -75, 0, 'C', "CCCCCC"},
        {"an undefined psi counts as positive", 2, {}, -75, 360, 'C', "CCTTTC"},
        {"a strand centre is no bar", 2, {}, 75, -65, 'E', "CCTETC"},
        {"a turn centre is", 2, {}, 75, -65, 'T', "CCCTCC"},
    };
    for (const Case& c : cases) {
        BondFixture f(1, 6);
        f.bond(0, c.i + 2, 0, c.i, -1000.0f, true);
        for (const Bond& b : c.extra)
            f.bond(0, b.d, 0, b.a, -1000.0f, true);
        ResidueProps& centre = f.res(0, c.i + 1).props;
        centre.phi = c.phi;
        centre.psi = c.psi;
        centre.assigned_letter = c.centre;
        assign_gamma_turns(f.chains, 0, f.table);
        EXPECT_EQ(letters(*f.chains[0]), c.letters) << c.what;
        EXPECT_EQ(f.chains[0]->assigned_turn_count(), c.letters[c.i] == 'T' ? 1 : 0) << c.what;
    }
}
