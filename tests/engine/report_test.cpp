/*
 * Checks the text the report functions write, character by character, against lines built by hand.
 * Each test builds chains in memory, sets only the fields it needs, and lets a report function
 * write to a FILE whose text comes back as one string or as a list of lines. Expected lines come
 * mostly from one padding helper, so a test states its text and leaves the blanks and the trailing
 * code to that helper. The chain count passed to most report functions limits how many chains of
 * the list they look at, and chains marked not valid are left out of the blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/report.h"
#include "engine/run_failure.h"
#include "engine_test_support.h"

namespace ke = kelvorn::engine;
using kelvorn::engine::testing_support::lines_of;
using kelvorn::engine::testing_support::written;

namespace {

// The report line of a text: padded with blanks to 75 columns, then the code.
std::string report_line(const std::string& text, const std::string& code = "1ABC")
{
    // The code sits in columns 76 to 79 and a long text covers it from the left. A text of 77
    // characters keeps only "BC" of "1ABC", because substr(2) is added. From 79 characters on
    // nothing is added, and the check also keeps substr from being called with a start beyond the
    // end of the code, which would throw.
    std::string line = text;
    if (line.size() < 75) line.resize(75, ' ');
    if (line.size() < 79) line += code.substr(line.size() - 75);
    return line;
}

// The number is text, not an integer, because it may carry an insertion code such as "10A". Fields
// not set here keep their defaults, and some expected lines depend on that, such as the torsions
// of 360.00 in the detailed listing.
ke::Residue residue(const char* name, const char* number, char letter)
{
    ke::Residue r;
    ke::copy_text(r.name, name);
    ke::copy_text(r.pdb_number, number);
    r.props.assigned_letter = letter;
    return r;
}

// A chain named "1abc.pdb" with one alanine per letter, numbered from 1.
std::unique_ptr<ke::Chain> chain_of(char id, const std::string& letters)
{
    // The file name and the code are set apart because they reach different places: the name goes
    // into the CHN and HBC lines, the code into the end of report lines. The residue number is the
    // index plus one, so residue index 4 carries the number 5.
    auto chain = ke::new_chain();
    chain->id = id;
    ke::copy_text(chain->file_name, "1abc.pdb");
    ke::copy_text(chain->pdb_code, "1ABC");
    for (std::size_t i = 0; i < letters.size(); ++i)
        chain->residues.push_back(residue("ALA", std::to_string(i + 1).c_str(), letters[i]));
    return chain;
}

}  // namespace

// The template is a blank line with the code of the first chain at its end, and a printed text is
// laid over its start. The rows cover a short text, an empty one, one that covers half the code,
// one that ends exactly with the code, and one longer than the template, which is written whole
// and not cut.
TEST(Report, LinesLieOnTheTemplate)
{
    ke::ChainList chains;
    chains.push_back(chain_of('A', "C"));
    ke::ReportTemplate tmpl;
    ke::report_line_template(tmpl, chains);
    EXPECT_EQ(std::string(tmpl.text), std::string(75, ' ') + "1ABC\n");
    const struct { std::string text; std::string line; } table[] = {
        {"REM", "REM" + std::string(72, ' ') + "1ABC\n"},
        {"", std::string(75, ' ') + "1ABC\n"},
        {std::string(77, 'x'), std::string(77, 'x') + "BC\n"},
        {std::string(79, 'y'), std::string(79, 'y') + "\n"},
        {std::string(130, 'z'), std::string(130, 'z') + "\n"},
    };
    for (const auto& row : table)
        EXPECT_EQ(written([&](FILE* f) { ke::print_report_line(tmpl, row.text, f); }), row.line) << row.text.size();

    // Without a chain there is no code to take, so four tildes fill its columns and the line keeps
    // its length. The same template object is filled a second time here, so nothing of the earlier
    // code may remain in it.
    ke::ChainList none;
    ke::report_line_template(tmpl, none);
    EXPECT_EQ(std::string(tmpl.text), std::string(75, ' ') + "~~~~\n");
}

TEST(Report, SmallHelpers)
{
    // The replacement works in place and returns how many characters it changed. A search for the
    // null character finds nothing in "abc": the terminator is not part of the text and must not
    // be overwritten.
    const struct { const char* text; char from; char to; const char* result; int count; } replaces[] = {
        {"a\nb\n", '\n', ' ', "a b ", 2}, {"abc", 'x', 'y', "abc", 0}, {"abc", '\0', 'y', "abc", 0}, {"", 'a', 'b', "", 0}};
    for (const auto& row : replaces) {
        std::string text = row.text;
        EXPECT_EQ(ke::replace_char(text.data(), row.from, row.to), row.count) << row.text;
        EXPECT_EQ(text, row.result);
    }
    // Letters are case sensitive: 'B' and 'b' both name a bridge, but 'h' is not a helix. A letter
    // outside the table gives "Unknown".
    const struct { char letter; const char* name; } names[] = {
        {'H', "AlphaHelix"}, {'G', "310Helix"}, {'I', "PiHelix"}, {'E', "Strand"}, {'B', "Bridge"}, {'b', "Bridge"},
        {'C', "Coil"}, {'1', "TurnI"}, {'2', "TurnI'"}, {'3', "TurnII"}, {'4', "TurnII'"}, {'5', "TurnVIa"},
        {'6', "TurnVIb"}, {'7', "TurnVIII"}, {'8', "TurnIV"}, {'@', "GammaClassic"}, {'&', "GammaInv"}, {'T', "Turn"},
        {'9', "Unknown"}, {'h', "Unknown"}};
    for (const auto& row : names) EXPECT_STREQ(ke::structure_name(row.letter), row.name) << row.letter;

    ke::ChainList chains;
    chains.push_back(chain_of('A', "CCC"));
    chains.push_back(chain_of('B', "CC"));
    // Coil alone does not count as an assignment. With a 'T' in the second chain the answer is 1
    // when two chains are looked at, and still 0 when the count stops after the first.
    EXPECT_EQ(ke::has_assignment(chains, 2), 0);
    chains[1]->residues[1].props.assigned_letter = 'T';
    EXPECT_EQ(ke::has_assignment(chains, 2), 1);
    EXPECT_EQ(ke::has_assignment(chains, 1), 0);
}

TEST(Report, OpenOrDieStopsTheRun)
{
    testing::internal::CaptureStderr();
    // Neither outcome of a run starts out as -1, so the check for status 1 fails if the call
    // returns instead of throwing.
    int status = -1;
    try {
        ke::open_or_die("/nonexistent/dir/report.txt", "w", "Output file");
    } catch (const ke::RunStopped& stop) {
        std::fputs(stop.message().c_str(), stderr);  // as the catching command writes it
        status = stop.exit_status();
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Output file: can't open file /nonexistent/dir/report.txt mode w\n");
}

TEST(Report, HeaderOnlyWithInformationLines)
{
    ke::ChainList chains;
    chains.push_back(chain_of('A', "C"));
    EXPECT_EQ(written([&](FILE* f) { ke::report_header(chains, f); }), "");
    // The line ends inside the information lines become blanks, one for "\n" and two for "\r\n".
    // If they stayed, each record would break its report line in two before the code column.
    chains[0]->info_lines = {"HDR  HYDROLASE\n", "CMP  MOL_ID: 1;\r\n"};
    EXPECT_EQ(lines_of(written([&](FILE* f) { ke::report_header(chains, f); })),
              (std::vector<std::string>{
                  report_line("REM  ------------------------ General information -----------------------"),
                  report_line("REM"), report_line("HDR  HYDROLASE "), report_line("CMP  MOL_ID: 1;  "),
                  report_line("REM")}));
}

TEST(Report, SummaryBlocksOfFifty)
{
    // 51 residues are one more than a block holds, so the second block has a single residue. The
    // marked letters lie at the first and tenth place of the first block and at the only place of
    // the second. The three-residue chain Z is marked not valid and must leave no line, even
    // though the count of 2 includes it.
    ke::ChainList chains;
    std::string letters(51, 'C');
    letters[0] = 'H';
    letters[9] = 'E';
    letters[50] = 'b';
    chains.push_back(chain_of(' ', letters));
    chains.push_back(chain_of('Z', "HHH"));
    chains[1]->valid = 0;
    const auto lines = lines_of(written([&](FILE* f) { ke::report_summary(chains, 2, f); }));
    // The ruler has ten characters of label, then a dot at every tenth residue. The structure line
    // uses the same ten, so 'H' at index 0 falls in column 11 and 'E' at index 9 in column 20,
    // right under the first dot. Coil is written as a blank, and the blank chain id as '-'.
    std::string ruler = "REM       ";
    for (int k = 1; k <= 50; ++k) ruler += k % 10 == 0 ? '.' : ' ';
    const std::string structure = "STR       H        E" + std::string(40, ' ') + "     ";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         report_line("REM  -------------------- Secondary structure summary -------------------"),
                         report_line("REM"),
                         report_line("CHN  1abc.pdb -"),
                         report_line("REM"),
                         report_line(ruler),
                         report_line("SEQ  1    " + std::string(50, 'A') + "   50"),
                         report_line(structure),
                         report_line("REM"),
                         report_line("REM        "),
                         report_line("SEQ  51   A" + std::string(49, ' ') + "   51"),
                         report_line("STR       b     "),
                     }));
}

TEST(Report, RunsTurnsAndDisulfides)
{
    // A chain of coil only has no run to list, and its turn list is still empty.
    ke::ChainList chains;
    chains.push_back(chain_of('A', "CCCCC"));
    EXPECT_EQ(written([&](FILE* f) { ke::report_runs(chains, 1, f); }), "") << "no assignment, no REM lines";
    EXPECT_EQ(written([&](FILE* f) { ke::report_turns(chains, 1, f); }), "");

    // The runs are listed by kind, not by position: the helix of residues 3 and 4 comes before the
    // strand of residues 1 and 2. The last strand is one residue long and ends with the chain, so
    // a run must also be closed when no further residue follows. Coil at residue 5 gives no line,
    // and chain B, marked not valid, gives none for its 'H'.
    chains[0]->residues = {residue("GLY", "1", 'E'), residue("SER", "2", 'E'), residue("ALA", "3", 'H'),
                           residue("LYS", "4", 'H'), residue("TRP", "5", 'C'), residue("GLU", "10A", 'G'),
                           residue("VAL", "11", 'G'), residue("PRO", "12", 'G'), residue("ASP", "13", 'E')};
    chains.push_back(chain_of('B', "H"));
    chains.back()->valid = 0;
    EXPECT_EQ(lines_of(written([&](FILE* f) { ke::report_runs(chains, 2, f); })),
              (std::vector<std::string>{
                  report_line("REM"), report_line("REM"), report_line("REM"),
                  report_line("LOC  AlphaHelix   ALA     3 A      LYS      4 A"),
                  report_line("LOC  310Helix     GLU   10A A      PRO     12 A"),
                  report_line("LOC  Strand       GLY     1 A      SER      2 A"),
                  report_line("LOC  Strand       ASP    13 A      ASP     13 A"),
              }));

    // One record is added twice with its code changed in between. The first line must still read
    // TurnVIa, so the chain has to keep a copy of the record and not a reference to it.
    ke::TurnRecord turn;
    ke::copy_text(turn.first_name, "SER");
    ke::copy_text(turn.first_number, "2");
    ke::copy_text(turn.last_name, "TRP");
    ke::copy_text(turn.last_number, "5");
    turn.turn_code = '5';
    chains[0]->add_assigned_turn(turn);
    turn.turn_code = '@';
    chains[0]->add_assigned_turn(turn);
    EXPECT_EQ(lines_of(written([&](FILE* f) { ke::report_turns(chains, 2, f); })),
              (std::vector<std::string>{
                  report_line("LOC  TurnVIa      SER     2 A      TRP      5 A"),
                  report_line("LOC  GammaClassic  SER     2 A      TRP      5 A"),
              }));

    // The record as it is created counts as taken from the file and is labelled PDB, while source
    // 0 is labelled ENGINE. The blank chain id of the second cysteine is shown as '-'.
    ke::DisulfideRecord ss;
    ke::copy_text(ss.first_number, "6");
    ke::copy_text(ss.last_number, "127");
    ss.first_chain = 'A';
    ss.last_chain = ' ';
    chains[0]->add_disulfide(ss);
    ss.source = 0;
    chains[0]->add_disulfide(ss);
    EXPECT_EQ(lines_of(written([&](FILE* f) { ke::report_disulfides(chains, f); })),
              (std::vector<std::string>{
                  report_line("LOC  Disulfide    CYS     6 A      CYS    127 -            PDB"),
                  report_line("LOC  Disulfide    CYS     6 A      CYS    127 -         ENGINE"),
              }));
}

TEST(Report, DetailedListingWithFileAndDsspLetters)
{
    // The first residue gets torsions, an area and both foreign letters; the second keeps its
    // defaults. Those show up as 360.00 for each torsion and 0.0 for the area. Torsions are
    // written with two decimals and areas with one, so 12.34 becomes 12.3.
    ke::ChainList chains;
    chains.push_back(chain_of('A', "HC"));
    ke::ResidueProps& p = chains[0]->residues[0].props;
    p.phi = -57.25f;
    p.psi = -47.5f;
    p.area = 12.34f;
    p.file_given_letter = 'G';
    p.dssp_letter = 'E';
    p.dssp_area = 33.3f;
    ke::EngineOptions options;
    // The file's letter and the DSSP values are already set here, but neither may appear until its
    // option is switched on. Index 4 is the line of the first residue, after four heading lines.
    const auto plain = lines_of(written([&](FILE* f) { ke::report_detailed(chains, 1, f, options); }));
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(plain[1], report_line("REM  --------------- Detailed secondary structure assignment-------------"));
    EXPECT_EQ(plain[3], report_line("REM  |---Residue---|    |--Structure--|   |-Phi-|   |-Psi-|  |-Area-|      "));
    EXPECT_EQ(plain[4], report_line("ASG  ALA A    1    1    H    AlphaHelix    -57.25    -47.50      12.3"));
    EXPECT_EQ(plain[5], report_line("ASG  ALA A    2    2    C          Coil    360.00    360.00       0.0"));

    options.file_assignment = 1;
    EXPECT_EQ(lines_of(written([&](FILE* f) { ke::report_detailed(chains, 1, f, options); }))[4],
              report_line("ASG  ALA A    1    1    H G  AlphaHelix    -57.25    -47.50      12.3"));
    options.file_assignment = 0;
    options.dssp_comparison = 1;
    const std::string dssp = lines_of(written([&](FILE* f) { ke::report_detailed(chains, 1, f, options); }))[4];
    // The text is 77 characters long with the DSSP area and its closing blank, so it covers the
    // first two characters of the code and "BC" is left.
    EXPECT_EQ(dssp, "ASG  ALA A    1    1    H   E lphaHelix    -57.25    -47.50      12.3   33.3 BC");
    EXPECT_EQ(dssp.size(), 79u) << "77 characters of text over the template";
}

// A file name or chain id with control bytes is written escaped: the line stays one line, and the
// columns after the id move with it, the file's and DSSP's letters of the listing too. Only the
// first 40 bytes of the name reach the CHN line, and the escape of the 40th is not cut.
TEST(Report, EscapedNamesAndIdsKeepTheirLinesWhole)
{
    // The line feed is the 40th byte, the last one that the CHN line takes. Its escape needs two
    // characters, so the shown name is 41 wide, and "rest.pdb" must not follow it there. The HBC
    // line shows the whole name.
    const std::string name = std::string(39, 'n') + "\nrest.pdb";
    const struct {
        char id;
        std::string shown;
    } ids[] = {{'\t', "\\t"}, {'\x01', "\\x01"}};
    for (const auto& row : ids) {
        SCOPED_TRACE(row.shown);
        ke::ChainList chains;
        chains.push_back(chain_of(row.id, "HC"));
        ke::copy_text(chains[0]->file_name, name);
        ke::ResidueProps& p = chains[0]->residues[0].props;
        p.file_given_letter = 'G';
        p.dssp_letter = 'E';
        p.dssp_area = 33.3f;
        ke::EngineOptions options;
        options.file_assignment = 1;
        options.dssp_comparison = 1;
        const std::string id = row.shown;
        const struct {
            const char* what;
            std::function<void(FILE*)> write;
            // The expected lines go through the padding helper because the width of the id decides
            // how much of the code survives. The listing is 77 characters with a plain id: the
            // tab's escape makes it 78, which leaves "C", and the escape of the byte 1 makes it
            // 80, which leaves nothing.
            std::string line;
        } outputs[] = {
            {"summary", [&](FILE* f) { ke::report_summary(chains, 1, f); },
             report_line("CHN  " + std::string(39, 'n') + "\\n " + id)},
            {"runs", [&](FILE* f) { ke::report_runs(chains, 1, f); },
             report_line("LOC  AlphaHelix   ALA     1 " + id + "      ALA      1 " + id)},
            {"listing", [&](FILE* f) { ke::report_detailed(chains, 1, f, options); },
             report_line("ASG  ALA " + id + "    1    1    H G E lphaHelix    360.00    360.00       0.0   33.3 ")},
            {"bond counts", [&](FILE* f) { ke::report_hydrogen_bonds(chains, 1, ke::HBondTable{}, f); },
             report_line("HBC  0       " + ke::printable(name) + " " + id + "    2")},
        };
        for (const auto& output : outputs) {
            // Each report writes more lines than the one of interest, so the line is searched for
            // among all of them.
            const auto lines = lines_of(written(output.write));
            EXPECT_NE(std::find(lines.begin(), lines.end(), output.line), lines.end()) << output.what << ": " << output.line;
        }
    }
}

TEST(Report, HydrogenBondListing)
{
    // The bond table is put together by hand, without a search for bonds. The counts are set
    // separately from it, and the HBT and HBI lines show the total and the interchain count as
    // they are stored here.
    ke::ChainList chains;
    chains.push_back(chain_of('A', "CCCCC"));
    chains[0]->angular_bond_counts[ke::kAngularIntraChain] = 1;
    chains[0]->angular_bond_counts[ke::kAngularInterChain] = 0;
    chains[0]->angular_bond_counts[ke::kAngularTotal] = 1;
    ke::HBondTable table;
    auto donor = std::make_unique<ke::HBondDonor>();
    donor->chain = chains[0].get();
    donor->residue = 4;
    auto acceptor = std::make_unique<ke::HBondAcceptor>();
    acceptor->chain = chains[0].get();
    acceptor->residue = 0;
    ke::HBond bond;
    // The bond holds plain pointers to a donor and an acceptor that the table comes to own. Moving
    // the unique_ptrs into the table later leaves the objects where they are, so these pointers
    // stay valid.
    bond.donor = donor.get();
    bond.acceptor = acceptor.get();
    bond.angular_flag = 1;
    bond.donor_acceptor_distance = 2.94f;
    bond.acceptor_angle = 151.2f;
    bond.donor_angle = 120.04f;
    bond.donor_plane_angle = 12.5f;
    bond.acceptor_plane_angle = 30.0f;
    table.bonds.push_back(bond);
    bond.angular_flag = 0;  // a bond without the angular flag is not listed
    table.bonds.push_back(bond);
    table.donors.push_back(std::move(donor));
    table.acceptors.push_back(std::move(acceptor));
    // A residue refers to its bonds by their index in the table. All three donor entries lie
    // within the count, but only bond 0 is listed: bond 1 lacks the flag, and 77 must be checked
    // against the table's size before it is used.
    ke::ResidueBonds& d = chains[0]->residues[4].bonds;
    d.donor_bonds[0] = 0;
    d.donor_bonds[1] = 1;
    d.donor_bonds[2] = 77;  // an index outside the table is skipped
    d.donor_count = 3;
    ke::ResidueBonds& a = chains[0]->residues[0].bonds;
    a.acceptor_bonds[0] = 0;
    a.acceptor_count = 1;

    // The one bond appears twice, first as ACC at residue 1 and then as DNR at residue 5, because
    // the listing follows the residues. Each residue is shown by its number and then its index, as
    // in "5    4". The distance and angles are the same in both lines, rounded to one decimal:
    // 2.94 gives 2.9 and 120.04 gives 120.0.
    const auto lines = lines_of(written([&](FILE* f) { ke::report_hydrogen_bonds(chains, 1, table, f); }));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         report_line("REM"),
                         report_line("REM  ------------------ Mainchain hydrogen bonds ------------------------"),
                         report_line("REM"),
                         report_line("REM  Definition of Barrowe et al., J.Mol.Biol. 226:1143-1159, 1992"),
                         report_line("REM  A1 is the angle between the planes of donor complex and O..N-C"),
                         report_line("REM  A2 is the angle between the planes of acceptor complex and N..O=C"),
                         report_line("REM"),
                         report_line("HBT  1     "),
                         report_line("HBI  0     "),
                         report_line("HBC  1       1abc.pdb A    5"),
                         report_line("REM"),
                         report_line("REM  |--Residue 1--|     |--Residue 2--|  N-O N..O=C O..N-C     A1     A2"),
                         report_line("ACC  ALA A    1    0 ->  ALA A    5    4  2.9  151.2  120.0   12.5   30.0 "),
                         report_line("DNR  ALA A    5    4 ->  ALA A    1    0  2.9  151.2  120.0   12.5   30.0 "),
                     }));
}
