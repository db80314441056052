/*
 * Tests of the PDB reader, from whole files down to single lines and words. Most write a text to a
 * temporary file, run the reader on it with stderr captured, and look at the returned status, the
 * chains and the message. Record texts are built column by column, because the reader finds its
 * fields by position; the atom serial number is passed by reference so that it runs on across
 * residues and chains. The last tests check the buffered line reader and the in-place word reader
 * against slow, simple versions of the same rules.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/options.h"
#include "engine/pdb_reader.h"
#include "engine_test_support.h"
#include "scratch_folder.h"

using namespace kelvorn::engine;
using namespace kelvorn::engine::testing_support;

namespace {

// What one read gave. The status is 1 for success and 0 for failure; -1 shows that the reader has
// not run. The chains are kept here so that a test can still look at them after the call.
struct ReadOutcome {
    int ok = -1;
    ChainList chains;
    std::string error_output;
};

// The options come by value, so setting the input file here leaves the caller's copy as it was.
// The capture spans just the read, which makes error_output the reader's own message.
ReadOutcome read_path(const std::string& path, EngineOptions options = {})
{
    copy_text(options.input_file, path);
    ReadOutcome out;
    ::testing::internal::CaptureStderr();
    out.ok = read_pdb_file(out.chains, options);
    out.error_output = ::testing::internal::GetCapturedStderr();
    return out;
}

// The name becomes part of the path, which is how a test can look for it in an error message.
ReadOutcome read_text(const std::string& name, const std::string& content, EngineOptions options = {})
{
    return read_path(write_temp_file(name, content), options);
}

std::string sequence_of(const Chain& chain)
{
    std::string text;
    for (const Residue& r : chain.residues) text.push_back(one_letter_code(r.name));
    return text;
}

// Joins the residue numbers with a blank after each, the last included. An insertion code is part
// of the number, as in "5A ".
std::string numbers_of(const Chain& chain)
{
    std::string text;
    for (const Residue& r : chain.residues) text += std::string(r.pdb_number) + " ";
    return text;
}

// Five residues ALA GLY SER VAL LEU of a chain, numbered from first.
std::string five_residues(int& serial, char chain, int first = 1)
{
    static const char* names[] = {"ALA", "GLY", "SER", "VAL", "LEU"};
    std::string text;
    for (int i = 0; i < 5; ++i) {
        // The serial number advances through the reference, so a second call for another chain
        // continues the count.
        text += residue_lines(serial, names[i], chain, std::to_string(first + i).c_str(), 4.0f * i);
    }
    return text;
}

// A line with each text placed at its 1-based column, blanks between, and the line end.
std::string placed(std::initializer_list<std::pair<int, const char*>> fields)
{
    std::string line;
    for (const auto& [col, text] : fields) {
        const std::size_t at = static_cast<std::size_t>(col - 1);
        // Grows the line with blanks up to the end of this text and does not shorten it. For
        // example, {1, "HELIX"} followed by {10, "1"} gives "HELIX", four blanks and "1", ten
        // characters in all.
        if (line.size() < at + std::strlen(text)) line.resize(at + std::strlen(text), ' ');
        line.replace(at, std::strlen(text), text);
    }
    return line + "\n";
}

}  // namespace

TEST(PdbReader, MissingFileFailsWithoutMessage)
{
    const ReadOutcome out = read_path("/nonexistent/dir/none.pdb");
    // Status 0 with nothing on stderr: the reader leaves it to its caller to report a file it
    // cannot open.
    EXPECT_EQ(out.ok, 0);
    EXPECT_TRUE(out.chains.empty());
    EXPECT_EQ(out.error_output, "");
}

TEST(PdbReader, ReadsOnlyTheFirstModel)
{
    int serial = 1;
    std::string text = "MODEL        1\n" + five_residues(serial, 'A') + "ENDMDL\nMODEL        2\n";
    // The second model differs from the first in numbering and has a further chain, so reading any
    // of it would change the residue count or the chain count below.
    text += five_residues(serial, 'A', 10) + five_residues(serial, 'B') + "ENDMDL\nEND\n";
    const ReadOutcome out = read_text("models.pdb", text);
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 1u);
    EXPECT_EQ(out.chains[0]->residue_count(), 5);
    EXPECT_EQ(out.chains[0]->closed, 1);
    EXPECT_EQ(out.chains[0]->method, kMethodModel);  // a MODEL record with no other method
}

TEST(PdbReader, AlternateLocationsAndResidueChanges)
{
    int s = 1;
    std::string text;
    // Locations 'A', '1' and blank are kept, 'B' is passed over. Dropping a 'B' line must also not
    // start a residue, as GLY 2 shows.
    text += atom_line(s++, "N", "ALA", 'A', "1", 0, 0, 0, 'A');
    text += atom_line(s++, "CA", "ALA", 'A', "1", 1, 0, 0, 'B');  // ignored
    text += atom_line(s++, "CA", "ALA", 'A', "1", 1, 1, 0, '1');
    text += atom_line(s++, "N", "GLY", 'A', "2", 2, 0, 0, 'B');   // ignored: GLY 2 never starts
    text += atom_line(s++, "N", "TRP", 'A', "3", 3, 0, 0);        // no CA ...
    text += atom_line(s++, "N", "SER", 'A', "4", 4, 0, 0);        // ... so SER takes its place
    text += atom_line(s++, "CA", "SER", 'A', "4", 4, 1, 0);
    text += atom_line(s++, "CA", "THR", 'A', "5", 5, 1, 0, ' ', 'A');
    text += atom_line(s++, "CA", "THR", 'A', "5", 5, 2, 0, ' ', 'A');  // same number and code: one residue
    // The number is still 5, but the insertion code differs from the residue before, and that
    // alone starts a new residue.
    text += atom_line(s++, "CA", "VAL", 'A', "5", 6, 1, 0, ' ', 'B');
    text += atom_line(s++, "N", "LYS", 'A', "6", 7, 0, 0);  // last residue without CA: dropped
    const ReadOutcome out = read_text("altloc.pdb", text);
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 1u);
    const Chain& chain = *out.chains[0];
    // What is left is ALA 1, SER 4, THR 5A and VAL 5B. A residue stays in the chain only if it has
    // a CA atom, which rules out TRP 3 and the final LYS 6.
    EXPECT_EQ(sequence_of(chain), "ASTV");
    EXPECT_EQ(numbers_of(chain), "1 4 5A 5B ");
    EXPECT_EQ(chain.residues[0].atom_count, 2);
    EXPECT_FLOAT_EQ(chain.residues[0].coordinates[1][1], 1.0f);  // the '1' location, not 'B'
    // The repeated CA of THR is stored as a second atom; the reader does not merge atoms of equal
    // name.
    EXPECT_EQ(chain.residues[2].atom_count, 2);
    EXPECT_STREQ(chain.residues[2].atom_names[1], "CA");
}

TEST(PdbReader, ColumnsAndNumbers)
{
    std::string text = "HEADER    HYDROLASE";
    // Padding to 50 characters puts the next text at column 51, and its last four characters then
    // land in columns 63 to 66.
    text.resize(50, ' ');
    text += "01-JAN-00   1ABC";  // the code in columns 63-66
    text.resize(80, ' ');
    text += "\n";
    text += atom_line(1, "CA", "ALA", ' ', "1", 12.5f, -123.456f, 999.999f, ' ', ' ', 0.5f, 7.25f);
    // Occupancy without its '.' in column 58 reads as -1; a number prefix converts like atof.
    std::string odd = atom_line(2, "1HG1", "VAL", ' ', "2", 1.0f, 2.0f, 3.0f);
    // Replaces columns 55 to 60 with a text of the same length, so the fields to the right keep
    // their places.
    odd.replace(54, 6, "  1   ");
    // Columns 31 to 38 hold x. The decimal point stays in column 35, where a regular coordinate
    // has it, and conversion stops at the 'a', giving 4.5.
    odd.replace(30, 8, "   4.5ab");
    text += odd;
    // The CA comes second in this residue; without it the residue would be dropped together with
    // the odd atom above.
    text += atom_line(3, "CA", "VAL", ' ', "2", 1.0f, 2.0f, 3.0f);
    const ReadOutcome out = read_text("columns.pdb", text);
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 1u);
    const Chain& chain = *out.chains[0];
    EXPECT_EQ(chain.id, ' ');
    EXPECT_STREQ(chain.pdb_code, "1ABC");
    ASSERT_EQ(chain.residue_count(), 2);
    const Residue& a = chain.residues[0];
    EXPECT_FLOAT_EQ(a.coordinates[0][0], 12.5f);
    EXPECT_FLOAT_EQ(a.coordinates[0][1], -123.456f);
    EXPECT_FLOAT_EQ(a.coordinates[0][2], 999.999f);
    EXPECT_FLOAT_EQ(a.occupancy[0], 0.5f);
    EXPECT_FLOAT_EQ(a.temperature_factor[0], 7.25f);
    const Residue& b = chain.residues[1];
    EXPECT_STREQ(b.atom_names[0], "1HG1");
    EXPECT_FLOAT_EQ(b.coordinates[0][0], 4.5f);
    EXPECT_FLOAT_EQ(b.occupancy[0], -1.0f);
    // A residue fresh from the reader holds placeholders: the letter 'C' for its structure and 360
    // for an angle not yet computed.
    EXPECT_EQ(b.props.assigned_letter, 'C');
    EXPECT_FLOAT_EQ(b.props.phi, 360.0f);
    ASSERT_EQ(chain.info_line_count(), 1);
    // The stored line is a five-character tag and the 66 characters from column 11 on, 71 in
    // total.
    EXPECT_EQ(chain.info_lines[0], std::string("HDR  ") + std::string(text.substr(10, 66)));
    EXPECT_EQ(chain.info_lines[0].size(), 71u);
}

TEST(PdbReader, FileWithoutHeaderHasTheTildeCode)
{
    int s = 1;
    const ReadOutcome out = read_text("noheader.pdb", residue_lines(s, "ALA", 'A', "1", 0));
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 1u);
    EXPECT_STREQ(out.chains[0]->pdb_code, "~~~~");
    EXPECT_EQ(out.chains[0]->residue_count(), 1);
}

TEST(PdbReader, AtomsPerResidue)
{
    // The two sides of the limit: a residue may hold 74 atoms, and the 75th fails the read.
    for (const int atoms : {74, 75}) {
        std::string text;
        text += atom_line(1, "CA", "LYS", 'A', "7", 0, 0, 0);
        // The first line is a CA so that the residue is kept. The rest share the name CB, since
        // repeated names count as atoms of their own.
        for (int i = 1; i < atoms; ++i) text += atom_line(i + 1, "CB", "LYS", 'A', "7", 0, 0, static_cast<float>(i));
        const ReadOutcome out = read_text("atoms.pdb", text);
        if (atoms == 74) {
            EXPECT_EQ(out.ok, 1);
            EXPECT_EQ(out.error_output, "");
            ASSERT_EQ(out.chains.size(), 1u);
            EXPECT_EQ(out.chains[0]->residues[0].atom_count, 74);
        } else {
            EXPECT_EQ(out.ok, 0);
            // The message ends with residue name, number and chain; a substring search leaves open
            // what stands before it.
            EXPECT_NE(out.error_output.find(" has too many atoms in residue LYS 7 A\n"), std::string::npos)
                << out.error_output;
        }
    }
}

TEST(PdbReader, RefusedAtomLines)
{
    const std::string good = atom_line(1, "CA", "ALA", 'A', "1", 1, 2, 3);
    std::string no_point = good;
    // Column 43 is where the decimal point of y belongs. With a digit there the line counts as
    // having no coordinates, although the field is still made of number characters.
    no_point[42] = '0';  // column 43
    // Keeps 40 columns, which cuts the line inside the y field.
    const std::string truncated = good.substr(0, 40) + "\n";
    std::string no_bfactor = good;
    // Blanks columns 61 to 66, the temperature factor. Without the stringent option this line is
    // accepted.
    no_bfactor.replace(60, 6, "      ");
    EngineOptions stringent;
    stringent.stringent = 1;

    const struct {
        std::string text;
        bool stringent;
        std::string message;
    } cases[] = {
        {no_point, false, "has no coordinates\n"},
        {truncated, false, "has no coordinates\n"},
        {no_bfactor, true, "has no temperature factor\n"},
    };
    for (const auto& c : cases) {
        const ReadOutcome out = read_text("refused.pdb", c.text, c.stringent ? stringent : EngineOptions{});
        EXPECT_EQ(out.ok, 0) << c.text;
        EXPECT_NE(out.error_output.find(c.message), std::string::npos) << out.error_output;
        EXPECT_NE(out.error_output.find("refused.pdb"), std::string::npos);
    }
    EXPECT_EQ(read_text("bfactor.pdb", no_bfactor).ok, 1);  // only -s asks for it
}

TEST(PdbReader, LineEndsAndLongLines)
{
    int s = 1;
    const std::string unix_text = five_residues(s, 'A');
    std::string dos_text;
    for (char c : unix_text) {
        // Puts a '\r' before each '\n', so the two files differ in their line ends alone.
        if (c == '\n') dos_text += '\r';
        dos_text += c;
    }
    const ReadOutcome unix_out = read_text("unix.pdb", unix_text);
    const ReadOutcome dos_out = read_text("dos.pdb", dos_text);
    ASSERT_EQ(unix_out.ok, 1);
    ASSERT_EQ(dos_out.ok, 1);
    EXPECT_EQ(sequence_of(*dos_out.chains[0]), sequence_of(*unix_out.chains[0]));
    const Residue& r = dos_out.chains[0]->residues[4];
    EXPECT_STREQ(r.name, "LEU");
    // The temperature factor of the residue's fourth atom, read from the file with "\r\n" ends.
    EXPECT_FLOAT_EQ(r.temperature_factor[3], 20.0f);

    // A line longer than the read buffer comes in pieces; the piece that starts with ATOM is read.
    std::string text = "REMARK  99 " + std::string(kMaxLineLength - 11, 'x');
    // The REMARK text before it is 11 + (kMaxLineLength - 11) characters long and has no line end.
    // It fills the buffer exactly, so this ATOM text starts the next piece and is read as a
    // record.
    text += atom_line(1, "CA", "GLY", 'A', "1", 1, 1, 1);
    text += "REMARK  99 " + std::string(5000, 'y') + "\n";
    const ReadOutcome long_out = read_text("long.pdb", text);
    ASSERT_EQ(long_out.ok, 1);
    ASSERT_EQ(long_out.chains.size(), 1u);
    EXPECT_EQ(sequence_of(*long_out.chains[0]), "G");
}

TEST(PdbReader, ChainsInOrderOfFirstMention)
{
    int s = 1;
    std::string text;
    // Chain order follows the first HELIX, SHEET or ATOM record that names a chain. Here HELIX
    // brings B and SHEET brings C, then the atoms bring A, which gives B, C, A even though A's
    // atoms come before the others.
    text += "HELIX    1   1 SER B    3  LEU B    5  1                                   3\n";
    text += "SHEET    1   S 2 ALA C   1  GLY C   2  0\n";
    text += "SSBOND   1 CYS D    1    CYS A    5\n";  // goes to the first chain, makes none
    text += five_residues(s, 'A') + five_residues(s, 'C') + five_residues(s, 'B');
    // A chain named only by a HETATM record is not created.
    text += "HETATM 9999  O   HOH W   1       1.000   1.000   1.000  1.00 20.00           O\n";
    const ReadOutcome out = read_text("order.pdb", text);
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 3u);
    EXPECT_EQ(out.chains[0]->id, 'B');
    EXPECT_EQ(out.chains[1]->id, 'C');
    EXPECT_EQ(out.chains[2]->id, 'A');
    const HelixRecord& helix = out.chains[0]->helices.at(0);
    EXPECT_STREQ(helix.first_name, "SER");
    EXPECT_STREQ(helix.first_number, "3");
    EXPECT_STREQ(helix.last_number, "5");
    EXPECT_EQ(helix.helix_class, 1);
    // The bridge between D and A is stored with B, the first chain in the list. Its two chain
    // letters therefore have to be taken from the record, not from the chain that holds it.
    ASSERT_EQ(out.chains[0]->disulfide_count(), 1);
    EXPECT_EQ(out.chains[0]->disulfides[0].first_chain, 'D');
    EXPECT_EQ(out.chains[0]->disulfides[0].last_chain, 'A');
    // The blanked line end stays with a word that begins on the last examined column.
    EXPECT_STREQ(out.chains[0]->disulfides[0].last_number, "5 ");
    EXPECT_STREQ(out.chains[0]->disulfides[0].first_number, "1");
    EXPECT_EQ(out.chains[1]->sheet_count(), 1);
}

TEST(PdbReader, HetatmOnlyAndEmptyFilesGiveNoChain)
{
    const std::string het = "HETATM    1  O   HOH A   1       1.000   1.000   1.000  1.00 20.00           O\n";
    // Finding no atoms is not an error: the status is 1 with an empty list. A bare "ATOM" is
    // passed over too, unlike the line cut at column 40 in RefusedAtomLines, which fails the read.
    for (const std::string& text : {het, std::string(), std::string("\n\n"), std::string("ATOM\n")}) {
        const ReadOutcome out = read_text("nochain.pdb", text);
        EXPECT_EQ(out.ok, 1);
        EXPECT_TRUE(out.chains.empty());
    }
}

TEST(PdbReader, SheetRecords)
{
    std::string text;
    text += "SHEET    1   A 3 ILE A  10  VAL A  14  0\n";
    text += "SHEET    2   A 3 LYS A  20  ASP A  24 -1  N  LYS A  21   O  VAL A  12\n";
    text += "SHEET    3   A 3 THR A  30  THR A  33  1\n";
    text += "SHEET    1   B 2 ILE B  40  VAL B  44  0\n";
    text += "SHEET    2   B 2 ILE A  50  VAL A  54  1\n";  // strand 2 in a chain other than the last
    const ReadOutcome out = read_text("sheets.pdb", text);
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 2u);
    const Chain& a = *out.chains[0];
    // Chain A holds its own sheet A and also a sheet for the one strand of sheet B that lies in
    // it. Sheets are kept per chain, so a sheet across two chains is split between them.
    ASSERT_EQ(a.sheet_count(), 2);
    EXPECT_STREQ(a.sheets[0].sheet_id, "A");
    EXPECT_EQ(a.sheets[0].strand_count, 3);
    const SheetStrand& second = a.sheets[0].strands[1];
    // The sense is -1 for antiparallel, 1 for parallel and 0 for the first strand of a sheet.
    EXPECT_EQ(second.sense, -1);
    EXPECT_EQ(second.has_registration, 1);
    EXPECT_STREQ(second.reg_atom_name, "N");
    EXPECT_STREQ(second.reg_residue_name, "LYS");
    EXPECT_STREQ(second.reg_number, "21");
    EXPECT_STREQ(second.reg_prev_atom_name, "O");
    EXPECT_STREQ(second.reg_prev_number, "12");
    // A SHEET line without the registration columns leaves this flag at 0, as for a first strand.
    EXPECT_EQ(a.sheets[0].strands[0].has_registration, 0);
    EXPECT_EQ(a.sheets[1].strand_count, 1);
    EXPECT_EQ(out.chains[1]->sheet_count(), 1);

    // Strand 1 of the same sheet again in the same chain fails the read without a message.
    const ReadOutcome restart = read_text("restart.pdb", "SHEET    1   A 2 ILE A  10  VAL A  14  0\n"
                                                         "SHEET    1   A 2 ILE A  20  VAL A  24  0\n");
    // A sheet cannot begin twice within a chain; the status is the sole sign of the failure.
    EXPECT_EQ(restart.ok, 0);
    EXPECT_EQ(restart.error_output, "");
}

TEST(PdbReader, CapacitiesARealFileCanReachKeepTheFirstEntries)
{
    std::string text;
    // Writes four strands more than a sheet can hold. Strand i starts at residue 10 * i, so its
    // number tells later which strands were kept.
    for (int i = 1; i <= kMaxStrands + 4; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "SHEET  %3d BAR%2d ILE A%4d  VAL A%4d  %2d\n", i, kMaxStrands + 4, 10 * i,
                      10 * i + 4, i == 1 ? 0 : -1);
        text += line;
    }
    // Twenty lines beyond the limit, numbered from 0 so that the last one kept can be recognised.
    for (int i = 0; i < kMaxInfoLines + 20; ++i) text += "AUTHOR    " + std::to_string(i) + "\n";
    int s = 1;
    text += five_residues(s, 'A');
    const ReadOutcome out = read_text("capacity.pdb", text);
    ASSERT_EQ(out.ok, 1);
    const Chain& chain = *out.chains[0];
    ASSERT_EQ(chain.sheet_count(), 1);
    EXPECT_EQ(chain.sheets[0].strand_count, kMaxStrands);
    // The last strand kept is number kMaxStrands, and 10 * kMaxStrands = 200 shows that the limit
    // is 20. The later strands are dropped without failing the read.
    EXPECT_STREQ(chain.sheets[0].strands[kMaxStrands - 1].first_number, "200");
    EXPECT_EQ(chain.info_line_count(), kMaxInfoLines);
    EXPECT_EQ(chain.info_lines.back(), "AUT  999\n");
    EXPECT_EQ(chain.residue_count(), 5);
}

// Every field sits directly against its neighbours (insertion codes, a class or comment running on),
// so only the blanked columns keep the words apart.
TEST(PdbReader, RecordColumnsWithTheirBlankedNeighbours)
{
    std::string text;
    // The number 1234 in columns 22 to 25 touches the insertion code in column 26; read as a plain
    // word it would be "1234A". The class text "123" starts at column 39 and runs one column past
    // its field.
    text += placed({{1, "HELIX"}, {10, "1"}, {14, "1"}, {16, "SER"}, {20, "B"}, {22, "1234"}, {26, "A"},
                    {28, "LEU"}, {32, "B"}, {34, "1240"}, {38, "C"}, {39, "123"}});
    text += placed({{1, "HELIX"}, {10, "2"}, {14, "2"}, {16, "GLY"}, {20, "B"}, {22, "   7"}});  // ends early
    // In TURN records the number follows the chain letter directly, so "B1234D" has to come apart
    // into chain, number and insertion code.
    text += placed({{1, "TURN"}, {10, "1"}, {14, "T1"}, {16, "SER"}, {20, "B"}, {21, "1234"}, {25, "D"},
                    {27, "GLY"}, {31, "B"}, {32, "1237"}, {36, "E"}});
    text += placed({{1, "SSBOND"}, {10, "1"}, {12, "CYS"}, {16, "B"}, {18, "1234"}, {22, "F"}, {26, "CYS"},
                    {30, "C"}, {32, "1240"}, {36, "G"}});
    text += placed({{1, "SHEET"}, {10, "1"}, {12, "ABC"}, {16, "2"}, {18, "ILE"}, {22, "B"}, {23, "   1"},
                    {29, "VAL"}, {33, "B"}, {34, "   5"}, {39, " 0"}});
    // The second strand carries the registration. It repeats the pattern twice more: 1235 against
    // 'J', and a right-aligned 12 against 'K'.
    text += placed({{1, "SHEET"}, {10, "2"}, {12, "ABC"}, {16, "2"}, {18, "LYS"}, {22, "B"}, {23, "1234"},
                    {27, "H"}, {29, "ASP"}, {33, "B"}, {34, "1240"}, {38, "I"}, {39, "-1"}, {43, "N"},
                    {46, "LYS"}, {50, "B"}, {51, "1235"}, {55, "J"}, {58, "O"}, {61, "VAL"}, {65, "B"},
                    {66, "  12"}, {70, "K"}});
    int s = 1;
    text += five_residues(s, 'B');
    // Same residue name, number and chain as the last of the five, so this atom joins LEU 5 as its
    // fifth atom.
    std::string altloc_a = atom_line(s++, "CB", "LEU", 'B', "5", 1.0f, 2.0f, 3.0f, 'A');
    text += altloc_a;
    const ReadOutcome out = read_text("columns_records.pdb", text);
    ASSERT_EQ(out.ok, 1) << out.error_output;
    ASSERT_EQ(out.chains.size(), 1u);
    const Chain& chain = *out.chains[0];

    ASSERT_EQ(chain.helix_count(), 2);
    const HelixRecord& h = chain.helices[0];
    EXPECT_STREQ(h.first_name, "SER");
    EXPECT_STREQ(h.last_name, "LEU");
    EXPECT_STREQ(h.first_number, "1234");
    EXPECT_STREQ(h.last_number, "1240");
    EXPECT_EQ(h.first_icode, 'A');
    EXPECT_EQ(h.last_icode, 'C');
    EXPECT_EQ(h.helix_class, 12);  // columns 39-40; column 41 is blanked
    const HelixRecord& short_helix = chain.helices[1];
    EXPECT_STREQ(short_helix.first_name, "GLY");
    EXPECT_STREQ(short_helix.last_name, "");  // columns beyond the line end give empty words
    EXPECT_STREQ(short_helix.last_number, "");
    // An insertion code beyond the line end is a NUL, not a blank, so code that tests for "no
    // insertion code" has to expect both.
    EXPECT_EQ(short_helix.last_icode, '\0');
    EXPECT_EQ(short_helix.helix_class, 0);

    ASSERT_EQ(chain.file_turn_count(), 1);
    const TurnRecord& t = chain.file_turns[0];
    EXPECT_STREQ(t.first_name, "SER");
    EXPECT_STREQ(t.last_name, "GLY");
    EXPECT_STREQ(t.first_number, "1234");
    EXPECT_STREQ(t.last_number, "1237");
    EXPECT_EQ(t.first_icode, 'D');
    EXPECT_EQ(t.last_icode, 'E');

    ASSERT_EQ(chain.disulfide_count(), 1);
    const DisulfideRecord& d = chain.disulfides[0];
    EXPECT_STREQ(d.first_number, "1234");
    EXPECT_STREQ(d.last_number, "1240");
    EXPECT_EQ(d.first_icode, 'F');
    EXPECT_EQ(d.last_icode, 'G');
    EXPECT_EQ(d.first_chain, 'B');
    EXPECT_EQ(d.last_chain, 'C');
    // Source 1 marks a bridge that was read from an SSBOND record.
    EXPECT_EQ(d.source, 1);

    ASSERT_EQ(chain.sheet_count(), 1);
    EXPECT_STREQ(chain.sheets[0].sheet_id, "ABC");
    ASSERT_EQ(chain.sheets[0].strand_count, 2);
    const SheetStrand& e = chain.sheets[0].strands[1];
    EXPECT_STREQ(e.first_name, "LYS");
    EXPECT_STREQ(e.last_name, "ASP");
    EXPECT_STREQ(e.first_number, "1234");
    EXPECT_STREQ(e.last_number, "1240");
    EXPECT_EQ(e.first_icode, 'H');
    EXPECT_EQ(e.last_icode, 'I');
    EXPECT_EQ(e.sense, -1);
    EXPECT_EQ(e.has_registration, 1);
    EXPECT_STREQ(e.reg_atom_name, "N");
    EXPECT_STREQ(e.reg_residue_name, "LYS");
    EXPECT_STREQ(e.reg_number, "1235");
    EXPECT_EQ(e.reg_icode, 'J');
    EXPECT_STREQ(e.reg_prev_atom_name, "O");
    EXPECT_STREQ(e.reg_prev_residue_name, "VAL");
    // The leading blanks of a right-aligned number are not stored.
    EXPECT_STREQ(e.reg_prev_number, "12");
    EXPECT_EQ(e.reg_prev_icode, 'K');
    EXPECT_EQ(chain.sheets[0].strands[0].has_registration, 0);

    // An atom with alternate location 'A' keeps its name without the location letter.
    ASSERT_EQ(chain.residue_count(), 5);
    const Residue& last = chain.residues[4];
    ASSERT_EQ(last.atom_count, 5);
    EXPECT_STREQ(last.atom_names[4], "CB");
    EXPECT_FLOAT_EQ(last.coordinates[4][2], 3.0f);
}

TEST(PdbReader, HeaderRecordsSetMethodResolutionAndFlags)
{
    // X-ray with resolution 0 is what a file gets when its header says nothing else, as the "NOT
    // APPLICABLE" row shows. In the REMARK 650 rows the program name has to stand as a whole word:
    // a comma may follow it, but the longer "TARVENS" does not count.
    const struct {
        std::string header;
        int method;
        float resolution;
        int dssp_made;
    } cases[] = {
        {"REMARK   2 RESOLUTION. 2.10 ANGSTROMS.\n", kMethodXray, 2.1f, 0},
        {"REMARK   2 RESOLUTION. NOT APPLICABLE.\n", kMethodXray, 0.0f, 0},
        {"EXPDTA    SOLUTION NMR\n", kMethodNmr, 0.0f, 0},
        {"EXPDTA    THEORETICAL MODEL\n", kMethodModel, 0.0f, 0},
        {"COMPND    MOL_ID: 1; NMR STRUCTURE\n", kMethodNmr, 0.0f, 0},
        {"COMPND    A MODEL\n", kMethodModel, 0.0f, 0},
        {"REMARK   3 THESE COORDINATES WERE GENERATED FROM SOLUTION NMR DATA\n", kMethodNmr, 0.0f, 0},
        {"REMARK 650 HELIX DETERMINATION METHOD: DSSP\n", kMethodXray, 0.0f, 1},
        {"REMARK 650 BY TARVEN, TWICE\n", kMethodXray, 0.0f, 1},
        {"REMARK 650 TARVENS\n", kMethodXray, 0.0f, 0},
    };
    for (const auto& c : cases) {
        int s = 1;
        // The residue is needed because header values are looked up in a chain, and a header by
        // itself makes none.
        const ReadOutcome out = read_text("header.pdb", c.header + residue_lines(s, "ALA", 'A', "1", 0));
        ASSERT_EQ(out.ok, 1) << c.header;
        const Chain& chain = *out.chains[0];
        EXPECT_EQ(chain.method, c.method) << c.header;
        EXPECT_FLOAT_EQ(chain.resolution, c.resolution) << c.header;
        EXPECT_EQ(chain.dssp_made, c.dssp_made) << c.header;
        EXPECT_EQ(chain.published, 1);
    }
}

TEST(PdbReader, ReadOnlyChainFilter)
{
    int s = 1;
    const std::string text = five_residues(s, 'A') + five_residues(s, ' ') + five_residues(s, 'b');
    EngineOptions options;
    // A '-' selects the chain with a blank letter, and 'B' also matches 'b', as case is ignored.
    // Chain A is the one left out.
    copy_text(options.read_chains, "-B");
    options.read_chain_count = 2;
    const ReadOutcome out = read_text("filter.pdb", text, options);
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 2u);
    EXPECT_EQ(out.chains[0]->id, ' ');
    EXPECT_EQ(out.chains[1]->id, 'b');
}

// Whether an ATOM record became an atom, and whether the chain filter left one out: a file that
// gives no atom tells by these why.
TEST(PdbReader, TellsWhatBecameOfTheAtomRecords)
{
    const ScratchFolder folder;
    // Without the folder the cases could not write their files, so the test ends here.
    ASSERT_TRUE(folder.made());
    int s = 1;
    const std::string chain_a = five_residues(s, 'A');
    const std::string chain_b = five_residues(s, 'B');
    const std::string no_ca = atom_line(s, "N", "ALA", 'A', "1", 0.0f, 0.0f, 0.0f);
    // The two flags are independent. Both are false if no usable atom record was met, as with an
    // ignored alternate location, and both are true if one chain was read and another filtered
    // out.
    const struct {
        const char* name;
        std::string text;
        const char* read_chains;
        bool taken;
        bool filtered_out;
    } cases[] = {
        {"empty", "", "", false, false},
        {"hetatm", "HETATM    1  O   HOH A   1       1.000   1.000   1.000  1.00 20.00           O\n", "", false, false},
        {"helix", "HELIX    1   1 SER A    3  LEU A    5  1\n", "", false, false},
        {"altloc_b", atom_line(s, "CA", "ALA", 'A', "1", 0.0f, 0.0f, 0.0f, 'B'), "", false, false},
        {"chain_a", chain_a, "", true, false},
        {"no_ca", no_ca, "", true, false},  // read, then dropped with its residue
        {"chain_a_not_b", chain_a, "B", false, true},
        {"both_b", chain_a + chain_b, "b", true, true},
        {"empty_b", "", "B", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the reader opens the file. Binary mode keeps the line ends as they are.
        std::ofstream(path, std::ios::binary) << c.text;
        EngineOptions options;
        copy_text(options.input_file, path);
        copy_text(options.read_chains, c.read_chains);
        ChainList chains;
        AtomRecordsRead atoms;
        // Both flags start as the opposite of the expected value, so a reader that left one unset
        // would fail the case.
        atoms.taken = !c.taken;  // overwritten by the reader
        atoms.filtered_out = !c.filtered_out;
        // The status is 1 even if the filter left nothing; the flags alone tell these cases apart.
        ASSERT_EQ(read_pdb_file(chains, options, &atoms), 1);
        EXPECT_EQ(atoms.taken, c.taken);
        EXPECT_EQ(atoms.filtered_out, c.filtered_out);
    }
}

TEST(PdbReader, BadInputFixtures)
{
    // A failed read still leaves the chain it had begun in the list, hence one chain beside status
    // 0. The list therefore cannot be used to judge success.
    const struct {
        const char* file;
        int ok;
        std::size_t chains;
        const char* message;
    } cases[] = {
        {"reader_empty.pdb", 1, 0, ""},
        {"reader_binary.pdb", 1, 0, ""},
        {"reader_hetatm_only.pdb", 1, 0, ""},
        {"reader_truncated_atoms.pdb", 0, 1, "has no coordinates\n"},
        {"reader_nonnumeric_coordinates.pdb", 0, 1, "has no coordinates\n"},
        {"reader_75_atoms.pdb", 0, 1, "has too many atoms in residue ARG 1 A\n"},
        {"reader_altloc_b_only.pdb", 1, 0, ""},
    };
    for (const auto& c : cases) {
        const ReadOutcome out = read_path(data_path(c.file));
        EXPECT_EQ(out.ok, c.ok) << c.file;
        EXPECT_EQ(out.chains.size(), c.chains) << c.file;
        // An empty expected message demands that nothing was printed; any other is searched for as
        // a part of the output.
        if (c.message[0] == '\0') {
            EXPECT_EQ(out.error_output, "") << c.file;
        } else {
            EXPECT_NE(out.error_output.find(c.message), std::string::npos) << c.file << ": " << out.error_output;
        }
    }
}

TEST(PdbReader, HostileNumberTextsStayInsideTheRecords)
{
    std::string text;
    // A first residue numbered like the reader's "no residue yet" mark still makes a residue.
    text += atom_line(1, "CA", "ALA", 'A', "XXXX", 1, 1, 1);
    text += atom_line(2, "CB", "ALA", 'A', "XXXX", 1, 1, 2);
    // A number that runs into the following columns is cut to the field's five characters.
    std::string wide = atom_line(3, "CA", "GLY", 'A', "1234", 2, 2, 2, ' ', '5');
    // Fills columns 28 to 30, so that the digits run on as "12345678" from the number field
    // through the insertion code.
    wide.replace(27, 3, "678");
    text += wide;
    const ReadOutcome out = read_text("hostile.pdb", text);
    ASSERT_EQ(out.ok, 1);
    ASSERT_EQ(out.chains.size(), 1u);
    ASSERT_EQ(out.chains[0]->residue_count(), 2);
    EXPECT_STREQ(out.chains[0]->residues[0].pdb_number, "XXXX");
    // The second line with the same number joins the residue and does not start another one.
    EXPECT_EQ(out.chains[0]->residues[0].atom_count, 2);
    EXPECT_STREQ(out.chains[0]->residues[1].pdb_number, "12345");
}

namespace {

// The reading the line reader must match: one locked getc per character, as a text-mode read
// sees the file.
std::vector<std::string> lines_by_getc(const std::string& path)
{
    std::vector<std::string> lines;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return lines;
    for (;;) {
        char line[kMaxLineLength + 1];
        int length = 0;
        // A piece holds at most kMaxLineLength characters, the line end included; the rest of a
        // longer line comes as the next piece. The array has one place more for the closing NUL.
        while (length < kMaxLineLength) {
            int c = std::getc(file);
            if (c == EOF) break;
            // "\r\n" becomes a single '\n' and counts as one character towards the limit. A '\r'
            // before anything else stays in the line, and the character looked at is put back to
            // be read next.
            if (c == '\r') {
                const int after = std::getc(file);
                if (after == '\n') c = '\n';
                else if (after != EOF) std::ungetc(after, file);
            }
            line[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        line[length] = '\0';
        // An empty line still holds its '\n', so length 0 occurs only at the end of the file.
        if (length == 0) break;
        lines.emplace_back(line);  // up to the first NUL, as the record readers see it
    }
    std::fclose(file);
    return lines;
}

std::vector<std::string> lines_by_reader(const std::string& path)
{
    std::vector<std::string> lines;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return lines;
    auto reader = std::make_unique<LineReader>();
    // The reader must be opened on the file before the first next_line; the file itself is still
    // closed here.
    open_line_reader(*reader, file);
    PdbLine line;
    while (next_line(*reader, line)) {
        // The given length must agree with the NUL-terminated text, which also means that a line
        // ends at its first NUL.
        EXPECT_EQ(std::strlen(line.text), static_cast<std::size_t>(line.length));
        lines.emplace_back(line.text, static_cast<std::size_t>(line.length));
    }
    std::fclose(file);
    return lines;
}

// The word the reader must match: split_words on a copy of the line from col, column blank blanked.
std::string word_by_copy(const std::string& line, int col, int blank)
{
    std::string copy = line;
    // Columns count from 1, and blank 0 means that no column is blanked. A column beyond the line
    // is ignored.
    if (blank > 0 && static_cast<std::size_t>(blank - 1) < copy.size()) copy[blank - 1] = ' ';
    // A start just past the last character is allowed and finds the terminating NUL, hence an
    // empty word. Starts further out have to be caught before the pointer is formed.
    if (static_cast<std::size_t>(col - 1) > copy.size()) return std::string();
    WordBuffer buffer;
    char* words[1];
    if (split_words(buffer, copy.c_str() + (col - 1), words, 1) < 1) return std::string();
    // The word lies in the local buffer; the conversion to std::string copies it before the buffer
    // is gone.
    return words[0];
}

}  // namespace

// Line ends, NUL bytes, '\r' alone and before '\n', lines longer than the buffer, a last line
// without a line end, and all of them across the boundaries of the reader's chunks.
TEST(PdbReader, LinesComeAsAReadByCharacterGivesThem)
{
    const std::size_t chunk = static_cast<std::size_t>(kReadChunkSize);
    // The text with NUL bytes is given its length, 47, because a string built from the bare
    // literal would end at the first NUL. The long runs of one letter place a line end just
    // before, at and after the buffer limit.
    std::vector<std::string> files = {
        "",
        "\n",
        "\r",
        "\r\n",
        "\r\r\n\n\r",
        std::string("ATOM\0 hidden\nATOM  1\r\nnot a line end\rx\n\0\0\nATOM\0", 47),
        std::string(kMaxLineLength, 'a') + "\n" + std::string(kMaxLineLength - 1, 'b') + "\r\n" +
            std::string(kMaxLineLength, 'c') + "\r\n" + std::string(3 * kMaxLineLength + 7, 'd') + "\r",
        std::string(chunk - 1, 'x') + "\r\n" + "tail",                 // "\r\n" split by the chunk end
        std::string(chunk - 1, 'x') + "\rx\n",                        // a lone '\r' at the chunk end
        std::string(chunk, 'y') + "\r",                               // a '\r' that the file ends on
        std::string(chunk - kMaxLineLength / 2, 'z') + std::string(2000, 'w') + "\n",
    };
    // Many lines of random bytes from a small alphabet, over several chunks.
    unsigned seed = 7;
    // Unsigned arithmetic wraps, which the generator relies on. The comma returns 16 bits from the
    // middle of the new state, a value from 0 to 65535, and leaves out the lowest eight bits.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    const char alphabet[] = {'A', ' ', '.', '\r', '\n', '\0', '1'};
    std::string noise;
    while (noise.size() < 3 * chunk) {
        // About one run in three has 900 to 1199 characters, the others 0 to 89, which mixes long
        // lines with short ones.
        const std::size_t run = next() % 3 == 0 ? 900 + next() % 300 : next() % 90;
        // Three draws out of four take one of the first three characters. Line ends and NULs stay
        // rare enough for long stretches without a break.
        for (std::size_t k = 0; k < run; ++k) noise.push_back(alphabet[next() % 4 == 0 ? next() % 7 : next() % 3]);
        noise += next() % 2 ? "\r\n" : "\n";
    }
    files.push_back(noise);

    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string path = write_temp_file("lines_" + std::to_string(k) + ".txt", files[k]);
        const std::vector<std::string> expected = lines_by_getc(path);
        const std::vector<std::string> got = lines_by_reader(path);
        // Equal counts are required first, since the loop below uses one index for both lists.
        ASSERT_EQ(got.size(), expected.size()) << "file " << k;
        for (std::size_t n = 0; n < got.size(); ++n) ASSERT_EQ(got[n], expected[n]) << "file " << k << " line " << n;
    }
}

// The words of a line, read in place, are those split_words finds in a copy with the column
// blanked: near the line end, with and without a line end, and with the blank inside the word.
TEST(PdbReader, WordsInPlaceMatchWordsOfABlankedCopy)
{
    unsigned seed = 11;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    // The last character lies above 0x7F and is negative where char is signed, which tests how the
    // two word readers classify such bytes.
    const char alphabet[] = {' ', 'A', '1', '.', '\t', '\n', '\r', '\xA0'};
    std::vector<std::string> lines = {"", "\n", "A", "AB", "A\n", " A\n", "  12", "ATOM      1  N   MET A   1\n"};
    for (int k = 0; k < 200; ++k) {
        std::string line;
        const std::size_t length = next() % 40;
        // Odd k draws from all eight characters; even k keeps to the first four, which gives plain
        // lines without tabs or line ends inside.
        for (std::size_t c = 0; c < length; ++c) line.push_back(alphabet[next() % (k % 2 ? 8 : 4)]);
        if (next() % 2) line.push_back('\n');
        lines.push_back(line);
    }
    WordBuffer spare;
    for (const std::string& text : lines) {
        // The line points into text and does not own it, so text has to stay unchanged while the
        // line is in use.
        const PdbLine line{text.c_str(), static_cast<int>(text.size())};
        // Goes two columns past the end, to cover a start just behind the text and one beyond
        // that. For "AB" the columns run from 1 to 4, and blank also takes 0 for none.
        const int last = static_cast<int>(text.size()) + 2;
        for (int col = 1; col <= last; ++col) {
            for (int blank = 0; blank <= last; ++blank) {
                // The result is copied into a string at once, because spare is handed to the next
                // call again.
                ASSERT_EQ(std::string(word_at(line, col, blank, spare)), word_by_copy(text, col, blank))
                    << "line \"" << text << "\" col " << col << " blank " << blank;
            }
        }
    }
}
