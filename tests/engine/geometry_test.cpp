#include <gtest/gtest.h>

#include <cmath>

#include "assignment_support.h"

using namespace kelvorn::engine;
using namespace kelvorn::engine::testing;

namespace {

struct TorsionCase {
    const char* what;
    float p[4][3];
    float expected;
};

}  // namespace

TEST(Geometry, TorsionAnglesAndTheirDegenerateCases)
{
    const TorsionCase cases[] = {
        {"trans", {{1, 1, 0}, {0, 0, 0}, {0, 0, 1}, {-1, -1, 1}}, -179.919f},  // pulled in from 180
        {"plus 90", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}, 90.0f},
        {"minus 90", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 1}}, -90.0f},
        {"plus 60", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0.5f, 0.8660254f, 1}}, 60.0f},
        // cis: the triple product is 0 and the sign is negative; the cosine is pulled in from 1.
        {"cis", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, -0.081f},
        {"coincident axis", {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1}}, 360.0f},
        {"collinear first three", {{0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}, 360.0f},
        {"collinear last three", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 360.0f},
    };
    for (const TorsionCase& c : cases) {
        const float t = torsion(c.p[0], c.p[1], c.p[2], c.p[3]);
        EXPECT_FALSE(std::isnan(t)) << c.what;
        EXPECT_NEAR(t, c.expected, 2e-3) << c.what;
    }
}

TEST(Geometry, VertexAngleDistanceAndTheirDegenerateCases)
{
    const float o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 2, 0}, mx[3] = {-3, 0, 0}, x2[3] = {5, 0, 0};
    EXPECT_NEAR(vertex_angle(x, o, y), 90.0f, 1e-4);
    EXPECT_NEAR(vertex_angle(x, o, mx), 179.919f, 2e-3);  // never exactly 180
    EXPECT_NEAR(vertex_angle(x, o, x2), 0.081f, 2e-3);    // never exactly 0
    // A zero-length arm fails every angle window of the bond tests.
    EXPECT_EQ(vertex_angle(o, o, y), kUndefinedAngle);
    EXPECT_EQ(vertex_angle(x, o, o), kUndefinedAngle);
    const float a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
    EXPECT_FLOAT_EQ(distance(a, b), 5.0f);
}

TEST(Geometry, TorsionsOfABackboneWithAChainBreak)
{
    const std::vector<double> phi{-70, -65, -120, 60, -90, -100};
    const std::vector<double> psi{150, -40, 130, 30, 10, 120};
    ChainList chains;
    Chain& chain = build_backbone(chains, 'A', phi, psi);
    compute_torsions(chains, 1);
    EXPECT_EQ(chain.residues[0].props.phi, 360.0f);
    EXPECT_EQ(chain.residues[5].props.psi, 360.0f);
    for (int i = 1; i < 6; ++i)
        EXPECT_NEAR(chain.residues[i].props.phi, phi[i], 0.01) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(chain.residues[i].props.psi, psi[i], 0.01) << i;

    // Move residues 3 to 5 away: C(2)-N(3) is 2.5 or more and the peptide counts as broken.
    for (int i = 3; i < 6; ++i)
        for (int k = 0; k < chain.residues[i].atom_count; ++k)
            chain.residues[i].coordinates[k][2] += 10.0f;
    compute_torsions(chains, 1);
    EXPECT_EQ(chain.residues[2].props.psi, 360.0f);
    EXPECT_EQ(chain.residues[3].props.phi, 360.0f);
    EXPECT_NEAR(chain.residues[4].props.phi, phi[4], 0.01);

    // A missing backbone atom leaves the angle undefined.
    copy_text(chain.residues[1].atom_names[1], "CX");
    compute_torsions(chains, 1);
    EXPECT_EQ(chain.residues[1].props.phi, 360.0f);
    EXPECT_EQ(chain.residues[1].props.psi, 360.0f);
}

TEST(Geometry, MapCellsAndTheNeighbourFill)
{
    struct Case {
        const char* what;
        std::vector<float> phi, psi;
        std::vector<int> phi_cell, psi_cell;
    };
    const Case cases[] = {
        // -60 is the upper bound of cell 5, -100 of cell 3.
        {"ends take their neighbours' cells", {360, -60, -100, -100}, {150, -45, 179.9f, 360},
         {5, 5, 3, 3}, {16, 6, 17, 17}},
        // -160 is the upper bound of cell 0; -180 lies in no cell.
        {"cell bounds", {360, -160, -180, -159.99f, 180}, {-160, -180, 180, 0, 360},
         {0, 0, 1, 1, 17}, {0, 0, 17, 8, 8}},
        // A gap: psi of residue 1 and phi of residue 2 undefined; psi takes the previous cell, phi
        // the next one; two undefined phi in a row leave the first without a cell.
        {"gap", {360, -60, 360, 360, -60}, {-40, 360, 100, -40, 360},
         {5, 5, -1, 5, 5}, {6, 6, 13, 6, 6}},
        {"one residue", {360}, {360}, {-1}, {-1}},
    };
    for (const Case& c : cases) {
        ChainList chains;
        Chain& chain = add_chain(chains, 'A');
        for (std::size_t k = 0; k < c.phi.size(); ++k) {
            Residue& r = add_residue(chain, "ALA");
            r.props.phi = c.phi[k];
            r.props.psi = c.psi[k];
        }
        EngineOptions options;
        builtin_helix_map(options);
        assign_map_cells(chains, 1, options);
        for (std::size_t k = 0; k < c.phi.size(); ++k) {
            EXPECT_EQ(chain.residues[k].props.phi_cell, c.phi_cell[k]) << c.what << " residue " << k;
            EXPECT_EQ(chain.residues[k].props.psi_cell, c.psi_cell[k]) << c.what << " residue " << k;
        }
    }
}
