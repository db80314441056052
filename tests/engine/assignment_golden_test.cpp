#include <gtest/gtest.h>

#include <string>

#include "engine/assign_engine.h"

// Full assignments of real proteins through AssignEngine::run, checked against mkdssp 4.2.2 by eye
// when they were taken. Accepted differences: turns ('T') where DSSP has bends, turns or
// polyproline (all coil in three states); strand ends shifted by one residue; in 1A1X the short
// helix 55-58 that DSSP calls alpha is a 3-10 helix plus turn here; in 1A0Q a few strand residues
// of DSSP are turns or coil here and single residues differ at helix caps.
namespace {

struct Golden {
    const char* file;
    const char* sequence;
    const char* assignment;
};

const Golden kGolden[] = {
    {"1A1X.pdb", "AGEDVGAPPDHLWVHQEGIYRDEYQRTWVAVVEEETSFLRARVQQIQVPLGDAARPSHLLTSQLPLMWQLYPEERYMDNNSRLWQIQHHLMVRGVQELLLKLLPDD",
     "CCCCCCCCTTEEEEEETTEEEETTTCEEEEEEEETTTTEEEEEEECCCCCCCCCCGGGTTTTCCCCEEEEETTTEEEETTTCEEEEEEEEEETTEEEEEEEEECCC"},
    {"1a0q.pdb", "IELTQSPSSLSASLGGKVTITCKASQDIKKYIGWYQHKPGKQPRLLIHYTSTLLPGIPSRFRGSGSGRDYSFSISNLEPEDIATYYCLQYYNLRTFGGGTKLEIKRADAAPTVSIFPPSSEQLTSGGASVVCFLNNFYSKDINVKWKIDGSERQNGVLNSWTDQDSKDSTYSMSSTLTLTKDEYERHNSYTCEATHKTSTSPIVKSFNRNEVQLQESDAELVKPGASVKISCKASGYTFTDHVIHWVKQKPEQGLEWIGYISPGNGDIKYNEKFKGKATLTADKSSSTAYMQLNSLTSEDSAVYLCKRGYYVDYWGQGTTLTVSSAKTTPPSVYPLAPSMVTLGCLVKGYFPEPVTVTWNSGSLSSGVHTFPAVLQSDLYTLSSSVTVPSSTWPSETVTCNVAHPASSTKVDKKIE",
     "CCEEEETTEEEETTTTCEEEEEEETTTTTTTEEEEEETTTTCEEEEEETTTEETTTTTTTEEEEEETTEEEEEETTTCGGGCEEEEEEETTTTCEECCCEEEEECCCCBCCEEEEECCTTTGGGCCEEEEEEEEEEEBCCCEEEEEEETTEEETTTEEEEECCCTTTTTCEEEEEEEEEEHHHHHHCCEEEEEEEETTTTTTEEEEEECCCCEEEECCCEEETTTTCEEEEEEEECCTTTTTCEEEEEETTTTCEEEEEEETTTTTCEEECGGGTTTEEEEEEGGGCEEEEEECCCCGGGCEEEEEEECTTTTEECCCEEEEECCCCCBCCEEEEECCCEEEEEEEEEEEBCCCCEEEEGGGTBTTTEEECCCEEETTEEEEEEEEEEETTTTTTTTEEEEEEEGGGCEEEEEEEC"},
    // Two chains of a fibril: the strands pair in parallel across the chains only.
    {"2beg_ab.pdb", nullptr, "CEEEEEEEEECCTTEEEEEEEEEECCCEEEEEEEEETTTTEEEEEEEEEECC"},
};

}  // namespace

TEST(AssignmentGolden, RealProteinsGiveTheirCheckedAssignment)
{
    kelvorn::engine::AssignEngine engine;
    for (const Golden& g : kGolden) {
        ::testing::internal::CaptureStderr();
        const int result = engine.run(std::string(KELVORN_TEST_DATA) + "/" + g.file);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 1) << g.file;
        ASSERT_EQ(engine.results.size(), 2u);
        if (g.sequence) {
            EXPECT_EQ(engine.results[0], g.sequence) << g.file;
        }
        EXPECT_EQ(engine.results[1], g.assignment) << g.file;
    }
}
