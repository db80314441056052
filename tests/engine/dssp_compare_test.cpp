// Reference letters from a DSSP file and from the file's own HELIX/SHEET/TURN records.
#include "engine/dssp_compare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/run_failure.h"
#include "engine_test_support.h"

namespace kelvorn::engine {
namespace {

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

// A chain of residues named by three-letter names, numbered from `first`, each with N, CA, C, O
// unless listed in `without_ca`.
std::unique_ptr<Chain> make_chain(char id, const std::vector<std::string>& names, int first = 1,
                                  const std::vector<int>& without_ca = {})
{
    auto chain = new_chain();
    chain->id = id;
    copy_text(chain->file_name, "test.pdb");
    for (std::size_t r = 0; r < names.size(); ++r) {
        Residue residue;
        copy_text(residue.name, names[r]);
        copy_text(residue.pdb_number, std::to_string(first + static_cast<int>(r)));
        bool ca = true;
        for (int skip : without_ca)
            if (skip == static_cast<int>(r)) ca = false;
        for (const char* atom : {"N", "CA", "C", "O"})
            if (ca || std::string(atom) != "CA") residue.add_atom(atom, kOrigin);
        chain->residues.push_back(residue);
    }
    return chain;
}

std::string file_letters(const Chain& chain)
{
    std::string s;
    for (const Residue& r : chain.residues) s.push_back(r.props.file_given_letter);
    return s;
}

// A residue line of the classic DSSP format: number, chain id, amino-acid letter, structure
// letter and accessibility in their columns.
std::string dssp_line(int serial, const std::string& number, char chain, char aa, char ss, int acc)
{
    char line[160];
    std::snprintf(line, sizeof line, "%5d%5s %c %c  %c     +     0   0  %3d      0, 0.0     0, 0.0\n", serial,
                  number.c_str(), chain, aa, ss, acc);
    return line;
}

const std::string kHeader = "==== Secondary Structure Definition\n  #  RESIDUE AA STRUCTURE BP1 BP2  ACC\n";

TEST(DsspFile, ReadsMkdsspClassicOutput)
{
    // mkdssp 4.2 classic output for the PDB file beside it; letters include its 'P' (polyproline).
    ChainList chains;
    chains.push_back(make_chain('A', {"ALA"}));
    EngineOptions options;
    default_options(options);
    copy_text(options.dssp_file, std::string(KELVORN_TEST_DATA) + "/1A1X.dssp");
    std::vector<DsspChain> list;
    ASSERT_EQ(read_dssp_file(chains, list, options), 1);
    const DsspChain& d = list[0];
    EXPECT_EQ(d.id, 'A');
    ASSERT_EQ(d.count, 106);
    EXPECT_EQ(d.names[0], "ALA");
    EXPECT_EQ(d.numbers[0], "3");
    EXPECT_FLOAT_EQ(d.accessibility[0], 141.0f);
    EXPECT_EQ(std::string(d.letters.begin(), d.letters.end()),
              "CCCCCCPPPSEEEEEETTEEEETTSCEEEEEEEECSSCEEEEEECCCCCCCSPPPHHHHTTCSSCSEEEEETTTEEEETTSCEEEEEEEEEETTEEEEEEEEPPPC");
}

TEST(DsspFile, ColumnRulesBreaksHalfCystinesBlankIdsAndDuplicates)
{
    const std::string text = kHeader + dssp_line(1, "1", ' ', 'A', 'H', 10) + dssp_line(2, "2", ' ', 'a', ' ', 20) +
                             "    3        !              0   0    0\n" + dssp_line(4, "5A", 'B', 'G', 'E', 30) +
                             dssp_line(5, "1", ' ', 'K', 'E', 40) + dssp_line(6, "2", ' ', 'K', 'E', 40);
    EngineOptions options;
    default_options(options);
    copy_text(options.dssp_file, testing_support::write_temp_file("kelvorn_dup.dssp", text));
    ChainList chains;
    chains.push_back(make_chain(' ', {"ALA"}));
    std::vector<DsspChain> list;
    testing::internal::CaptureStderr();
    ASSERT_EQ(read_dssp_file(chains, list, options), 3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("# Duplicate chain(s) in DSSP file"), std::string::npos);
    EXPECT_EQ(list[0].id, '-');
    ASSERT_EQ(list[0].count, 2);
    EXPECT_EQ(list[0].names[1], "CYS");  // lower-case letter: a half-cystine
    EXPECT_EQ(list[0].letters[1], 'C');  // blank structure letter
    EXPECT_EQ(list[1].numbers[0], "5A");
    // The duplicate line is stored in a chain of its own, and reading stops after it.
    EXPECT_EQ(list[2].id, '-');
    EXPECT_EQ(list[2].count, 1);
}

TEST(DsspFile, DefaultPathAndFilesWithoutResidueSection)
{
    ChainList chains;
    chains.push_back(make_chain('A', {"ALA"}));
    copy_text(chains[0]->file_name, "/some/dir/1abc.pdb");
    EngineOptions options;
    default_options(options);
    std::vector<DsspChain> list;
    EXPECT_EQ(read_dssp_file(chains, list, options), 0);
    EXPECT_STREQ(options.dssp_file, "/data/dssp/1abc.dssp");

    copy_text(options.dssp_file, testing_support::write_temp_file("kelvorn_nohash.dssp", "no residue section here\n"));
    EXPECT_EQ(read_dssp_file(chains, list, options), 0);
    testing::internal::CaptureStderr();
    try {
        compare_with_dssp(chains, 1, options);
        FAIL() << "expected the run to stop";
    } catch (const RunStopped& stop) {
        std::fputs(stop.message().c_str(), stderr);  // as the catching command writes it
        EXPECT_EQ(stop.exit_status(), 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NODSSP Dssp file for /some/dir/1abc.pdb not found\n");
}

TEST(DsspAlign, InsertsEndResiduesWithoutCaAndComparesNames)
{
    auto chain = make_chain('A', {"MET", "ALA", "GLY", "SER"}, 1, {0, 3});
    DsspChain d;
    d.id = 'A';
    d.count = 2;
    d.names = {"ALA", "GLY"};
    d.letters = {'H', 'E'};
    d.numbers = {"2", "3"};
    d.accessibility = {5.0f, 6.0f};
    ASSERT_EQ(align_dssp_chain(*chain, d), 1);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.names, (std::vector<std::string>{"MET", "ALA", "GLY", "SER"}));
    EXPECT_EQ(std::string(d.letters.begin(), d.letters.end()), "CHEC");
    EXPECT_FLOAT_EQ(d.accessibility[1], 5.0f);

    DsspChain other = d;
    other.names[2] = "GLU";
    EXPECT_EQ(align_dssp_chain(*chain, other), 0);
    DsspChain shorter;
    shorter.count = 1;
    shorter.names = {"ALA"};
    shorter.letters = {'C'};
    shorter.numbers = {"2"};
    shorter.accessibility = {0.0f};
    EXPECT_EQ(align_dssp_chain(*make_chain('A', {"ALA", "GLY"}), shorter), 0);
}

TEST(DsspCompare, CopiesLettersAndStopsOnDifferentChain)
{
    const std::string text = kHeader + dssp_line(1, "1", 'A', 'A', 'H', 10) + dssp_line(2, "2", 'A', 'G', 'E', 20);
    EngineOptions options;
    default_options(options);
    copy_text(options.dssp_file, testing_support::write_temp_file("kelvorn_cmp.dssp", text));
    ChainList chains;
    chains.push_back(make_chain('A', {"ALA", "GLY"}));
    chains.push_back(make_chain('B', {"ALA"}));
    testing::internal::CaptureStderr();
    compare_with_dssp(chains, 2, options);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No DSSP chain corresponding to test.pdbB"),
              std::string::npos);
    EXPECT_EQ(chains[0]->residues[0].props.dssp_letter, 'H');
    EXPECT_EQ(chains[0]->residues[1].props.dssp_letter, 'E');
    EXPECT_FLOAT_EQ(chains[0]->residues[1].props.dssp_area, 20.0f);
    EXPECT_EQ(chains[1]->residues[0].props.dssp_letter, 'C');

    chains[0]->residues[1] = make_chain('A', {"TRP"})->residues[0];
    try {
        compare_with_dssp(chains, 1, options);
        FAIL() << "expected the run to stop";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.message().find("PDBDSSPDIF Chain"), 0u);
    }
}

TEST(DsspCompare, BlankIdsHalfCystinesAndInvalidChains)
{
    // A blank chain id on both sides ('-' for both); the lower-case letter is the chain's CYS. The
    // invalid chain B differs from its DSSP chain but is not compared, so the run goes on.
    const std::string text = kHeader + dssp_line(1, "1", ' ', 'A', 'H', 10) + dssp_line(2, "2", ' ', 'a', 'E', 20) +
                             dssp_line(3, "1", 'B', 'W', 'E', 30);
    EngineOptions options;
    default_options(options);
    copy_text(options.dssp_file, testing_support::write_temp_file("kelvorn_blank.dssp", text));
    ChainList chains;
    chains.push_back(make_chain(' ', {"ALA", "CYS"}));
    chains.push_back(make_chain('B', {"GLY"}));
    chains[1]->valid = 0;
    testing::internal::CaptureStderr();
    compare_with_dssp(chains, 2, options);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(chains[0]->residues[0].props.dssp_letter, 'H');
    EXPECT_EQ(chains[0]->residues[1].props.dssp_letter, 'E');
    EXPECT_FLOAT_EQ(chains[0]->residues[1].props.dssp_area, 20.0f);
    EXPECT_EQ(chains[1]->residues[0].props.dssp_letter, 'C');
}

HelixRecord helix(int first, int last, int helix_class)
{
    HelixRecord h;
    copy_text(h.first_number, std::to_string(first));
    copy_text(h.last_number, std::to_string(last));
    h.helix_class = helix_class;
    return h;
}

TEST(FileAssignment, LetterPriorities)
{
    auto chain = make_chain('A', std::vector<std::string>(12, "ALA"));
    chain->add_helix(helix(1, 3, 1));    // alpha 1..3
    chain->add_helix(helix(5, 7, 3));    // pi 5..7, then 3-10 over 6..8: the later record wins
    chain->add_helix(helix(6, 8, 5));
    chain->add_helix(helix(10, 10, 2));  // a class without a letter
    chain->add_helix(helix(11, 99, 1));  // last residue not in the chain: passed over
    SheetRecord sheet;
    SheetStrand strand;
    copy_text(strand.first_number, "3");
    copy_text(strand.last_number, "4");
    sheet.add_strand(strand);
    chain->add_sheet(sheet);
    TurnRecord turn;
    copy_text(turn.first_number, "4");
    copy_text(turn.last_number, "8");
    chain->add_file_turn(turn);
    ChainList chains;
    chains.push_back(std::move(chain));
    apply_pdb_assignment(chains, 1);
    // 1-3 H (3 stays H under the strand), 4 E (the turn keeps strands), 5 I->T, 6-8 G->T.
    EXPECT_EQ(file_letters(*chains[0]), "HHHETTTTCCCC");

    EXPECT_EQ(copy_file_letters(chains, 0), "HHHETTTTCCCC");

    // Without the turn: of two overlapping pi and 3-10 records the later one gives the letter, in
    // either order; neither replaces an alpha helix.
    struct Case {
        std::vector<HelixRecord> helices;
        std::string expected;
    } cases[] = {
        {{helix(2, 4, 3), helix(3, 5, 5)}, "CIGGGC"},
        {{helix(3, 5, 5), helix(2, 4, 3)}, "CIIIGC"},
        {{helix(3, 3, 1), helix(2, 4, 3), helix(4, 5, 5)}, "CIHGGC"},
    };
    for (const Case& c : cases) {
        ChainList one;
        one.push_back(make_chain('A', std::vector<std::string>(6, "ALA")));
        for (const HelixRecord& h : c.helices) one[0]->add_helix(h);
        apply_pdb_assignment(one, 1);
        EXPECT_EQ(file_letters(*one[0]), c.expected);
    }
}

}  // namespace
}  // namespace kelvorn::engine
