/*
 * Builds small artificial protein chains in memory, runs them through check_chain and compares its
 * return value and the line it writes to stderr with the expected ones. The two larger tables
 * start from a chain that would be accepted and change it for each row, so a rejection can be
 * traced to that row's change. Helpers supply the chain, the options and the helix and sheet
 * records, and screen() does the call and the capture. Expected messages are compared as exact
 * text in nearly all checks, so a change of wording or spacing in the engine shows up here. The
 * last test calls pdb_assignment_fraction directly instead of going through the screening.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/options.h"
#include "engine/screening.h"

using namespace kelvorn::engine;

namespace {

// A clean X-ray chain of n alanines numbered 1..n with N, CA, C and O inside every range.
std::unique_ptr<Chain> make_chain(int n, char id = 'A')
{
    auto chain = new_chain();
    chain->id = id;
    copy_text(chain->file_name, "t.pdb");
    // A nonzero resolution is needed for acceptance in the stringent runs. It also fixes the 2.000
    // at the end of the expected ACCEPTED lines.
    chain->resolution = 2.0f;
    for (int i = 0; i < n; ++i) {
        Residue residue;
        copy_text(residue.name, "ALA");
        // Numbers are text and start at 1 while vector indices start at 0, so residues[14] has the
        // number "15". Records refer to the numbers, loops to the indices.
        copy_text(residue.pdb_number, std::to_string(i + 1));
        // This order fixes the atom slots the tests index directly: 0 is N, 1 is CA, 2 is C and 3
        // is O.
        for (const char* atom : {"N", "CA", "C", "O"}) {
            const float xyz[3] = {static_cast<float>(i), 1.0f, 2.0f};
            const int a = residue.add_atom(atom, xyz);
            residue.occupancy[a] = 1.0f;
            residue.temperature_factor[a] = 20.0f;
        }
        chain->residues.push_back(residue);
    }
    return chain;
}

struct ScreenOutcome {
    int result;
    std::string error_output;
};

// Takes the chain by non-const reference because the tests read its valid flag after the call.
// GoogleTest allows one stderr capture at a time, so each capture is closed here before the next
// call can open another.
ScreenOutcome screen(Chain& chain, const EngineOptions& options)
{
    ::testing::internal::CaptureStderr();
    const int result = check_chain(chain, options);
    return {result, ::testing::internal::GetCapturedStderr()};
}

EngineOptions stringent(const char* letters = "")
{
    EngineOptions options;
    options.stringent = 1;
    copy_text(options.stringent_letters, letters);
    return options;
}

// The ends are residue numbers as text, not indices, so a test can name one the chain lacks, such
// as "31" in a chain of 30. The class is stored unchecked, which lets the table pass 0 and 11.
HelixRecord helix(const char* first, const char* last, int helix_class)
{
    HelixRecord record;
    copy_text(record.first_number, first);
    copy_text(record.last_number, last);
    record.helix_class = helix_class;
    return record;
}

// Makes a sheet of a single strand. The tests use sense 0 for a first strand, 1 for a parallel one
// and -1 as the other nonzero value.
SheetRecord sheet(const char* first, const char* last, int sense)
{
    SheetRecord record;
    SheetStrand strand;
    copy_text(strand.first_number, first);
    copy_text(strand.last_number, last);
    strand.sense = sense;
    record.add_strand(strand);
    return record;
}

// A 30-residue chain whose file-given letters cover half of it, ready for the 'a' tests.
std::unique_ptr<Chain> assigned_chain()
{
    auto chain = make_chain(30);
    // Residues 1 to 15 of 30 get a letter, a fraction of 0.5. That passes the content test, so
    // rows that leave the letters alone reach the later checks.
    for (int i = 0; i < 15; ++i) chain->residues[static_cast<std::size_t>(i)].props.file_given_letter = 'H';
    return chain;
}

}  // namespace

TEST(Screening, DefaultRunAppliesOnlyTheLengthTest)
{
    const EngineOptions defaults;
    const struct {
        int residues;
        char id;
        int result;
        std::string message;
    } cases[] = {
        {4, 'A', 0, "IGNORED t.pdb A (less than 5 residues)\n"},
        {0, ' ', 0, "IGNORED t.pdb - (less than 5 residues)\n"},
        {5, 'A', 1, ""},
        {5, ' ', 1, ""},
    };
    for (const auto& c : cases) {
        auto chain = make_chain(c.residues, c.id);
        chain->resolution = 0.0f;   // none of the stringent tests applies
        // A negative occupancy is rejected in a stringent run, so acceptance of the five-residue
        // rows shows that the default run skips that test. The guard is for the row with no
        // residues.
        if (!chain->residues.empty()) chain->residues[0].occupancy[0] = -1.0f;
        const ScreenOutcome out = screen(*chain, defaults);
        EXPECT_EQ(out.result, c.result) << c.residues;
        EXPECT_EQ(chain->valid, c.result);
        EXPECT_EQ(out.error_output, c.message);
    }
}

// A blank id is printed here as the blank itself, whereas the IGNORED line in the test above shows
// it as a dash. Control characters come out as escapes, so they can't disturb the output line.
TEST(Screening, AcceptedLineShowsTheStoredId)
{
    const struct {
        char id;
        const char* shown;
    } ids[] = {{'A', "A"}, {' ', " "}, {'\t', "\\t"}, {'\x01', "\\x01"}};
    for (const auto& row : ids) {
        auto chain = make_chain(5, row.id);
        const ScreenOutcome out = screen(*chain, stringent());
        EXPECT_EQ(out.result, 1);
        EXPECT_EQ(out.error_output, std::string("ACCEPTED t.pdb ") + row.shown + "    5   2.000\n");
    }
}

TEST(Screening, StringentCriteria)
{
    using Change = std::function<void(Chain&, EngineOptions&)>;
    const struct {
        const char* what;
        // Gets the options as well as the chain, since some criteria depend on limits or letters
        // rather than on the chain's data.
        Change change;
        const char* reason;  // nullptr: accepted
    } cases[] = {
        {"x at 180", [](Chain& c, EngineOptions&) { c.residues[2].coordinates[1][0] = 180.0f; }, nullptr},
        {"z at -100", [](Chain& c, EngineOptions&) { c.residues[2].coordinates[1][2] = -100.0f; }, nullptr},
        {"x beyond 180", [](Chain& c, EngineOptions&) { c.residues[2].coordinates[1][0] = 180.01f; },
         "suspicious coordinates, occupancy or temperature factor"},
        {"y below -100", [](Chain& c, EngineOptions&) { c.residues[4].coordinates[3][1] = -100.5f; },
         "suspicious coordinates, occupancy or temperature factor"},
        {"y not a number", [](Chain& c, EngineOptions&) { c.residues[0].coordinates[0][1] = std::nanf(""); },
         "suspicious coordinates, occupancy or temperature factor"},
        {"no occupancy", [](Chain& c, EngineOptions&) { c.residues[1].occupancy[0] = -1.0f; },
         "suspicious coordinates, occupancy or temperature factor"},
        {"b-factor 1000", [](Chain& c, EngineOptions&) { c.residues[1].temperature_factor[0] = 1000.0f; }, nullptr},
        {"b-factor above 1000", [](Chain& c, EngineOptions&) { c.residues[1].temperature_factor[0] = 1000.5f; },
         "suspicious coordinates, occupancy or temperature factor"},
        {"1 of 25 non-standard",
         [](Chain& c, EngineOptions&) {
             // One in 25 is 4.0 percent and is accepted; one in 24, in the next row, is about 4.2
             // percent and is rejected. The pair brackets the limit, so both lengths matter.
             c = *make_chain(25);
             copy_text(c.file_name, "t.pdb");
             c.resolution = 2.0f;
             copy_text(c.residues[3].name, "MSE");
         },
         nullptr},
        {"1 of 24 non-standard",
         [](Chain& c, EngineOptions&) {
             c = *make_chain(24);
             c.resolution = 2.0f;
             copy_text(c.residues[3].name, "MSE");
         },
         "too many non-standard residues"},
        {"shorter than -lg", [](Chain&, EngineOptions& o) { o.min_length = 6; }, "Short chain"},
        {"longer than -ll", [](Chain&, EngineOptions& o) { o.max_length = 4; }, "Long chain"},
        {"no resolution", [](Chain& c, EngineOptions&) { c.resolution = 0.0f; }, "Resolution out of range"},
        {"NMR without resolution", [](Chain& c, EngineOptions&) { c.resolution = 0.0f; c.method = kMethodNmr; },
         nullptr},
        {"worse than -ul", [](Chain&, EngineOptions& o) { o.max_resolution = 1.5f; }, "Resolution out of range"},
        {"only CA",
         [](Chain& c, EngineOptions& o) {
             copy_text(o.stringent_letters, "c");
             for (Residue& r : c.residues) {
                 // Slot 0 held N. Renaming it and cutting the count to 1 leaves each residue with
                 // a single atom called CA.
                 copy_text(r.atom_names[0], "CA");
                 r.atom_count = 1;
             }
         },
         "only CA"},
        {"CA and one N", [](Chain& c, EngineOptions& o) {
             copy_text(o.stringent_letters, "C");
             // Two atoms per residue remain, N and CA. The loop below renames slot 0 in all
             // residues but the first, which leaves one N among ten atoms, and that alone must
             // keep the chain from counting as CA only.
             for (Residue& r : c.residues) r.atom_count = 2;
             copy_text(c.residues[0].atom_names[1], "CA");
             for (std::size_t i = 1; i < c.residues.size(); ++i) copy_text(c.residues[i].atom_names[0], "CA");
         },
         nullptr},
        {"NMR chain", [](Chain& c, EngineOptions& o) { copy_text(o.stringent_letters, "n"); c.method = kMethodNmr; },
         "NMR chain"},
        {"XRay chain", [](Chain&, EngineOptions& o) { copy_text(o.stringent_letters, "X"); }, "XRay chain"},
        {"Model chain", [](Chain& c, EngineOptions& o) { copy_text(o.stringent_letters, "M"); c.method = kMethodModel; },
         "Model chain"},
        {"not published", [](Chain& c, EngineOptions& o) { copy_text(o.stringent_letters, "p"); c.published = 0; },
         "Not published"},
        {"made by DSSP", [](Chain& c, EngineOptions& o) { copy_text(o.stringent_letters, "d"); c.dssp_made = 1; },
         "Assigned according to DSSP"},
        {"letters that do not apply", [](Chain&, EngineOptions& o) { copy_text(o.stringent_letters, "nmpd"); }, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh chain and fresh options for each row keep one row's change from leaking into the
        // next.
        auto chain = make_chain(5);
        EngineOptions options = stringent();
        c.change(*chain, options);
        copy_text(chain->file_name, "t.pdb");
        const ScreenOutcome out = screen(*chain, options);
        if (c.reason == nullptr) {
            EXPECT_EQ(out.result, 1) << c.what << ": " << out.error_output;
            // Only the start of the line is compared, because the length differs between rows: one
            // of them swaps in a chain of 25 residues. Calling rfind with position 0 makes it a
            // starts-with test.
            EXPECT_EQ(out.error_output.rfind("ACCEPTED t.pdb A", 0), 0u) << c.what;
        } else {
            EXPECT_EQ(out.result, 0) << c.what;
            EXPECT_EQ(chain->valid, 0) << c.what;
            EXPECT_EQ(out.error_output, std::string("IGNORED t.pdb A (") + c.reason + ")\n") << c.what;
        }
    }
}

// Runs with the letter 'a' on a half-assigned chain of 30 residues. Rows about content or torsions
// also add a valid helix, because a chain without records is already turned down with "No
// assignment".
TEST(Screening, FileAssignmentCriteria)
{
    using Change = std::function<void(Chain&)>;
    const struct {
        const char* what;
        Change change;
        const char* reason;
    } cases[] = {
        {"no records", [](Chain&) {}, "No assignment"},
        {"too little content",
         [](Chain& c) {
             c.add_helix(helix("1", "5", 1));
             // Only residues 1 to 3 keep their 'H', so the fraction falls to 3 of 30, or 0.1.
             for (int i = 3; i < 15; ++i) c.residues[static_cast<std::size_t>(i)].props.file_given_letter = 'C';
         },
         "Suspicious content"},
        {"too much content",
         [](Chain& c) {
             c.add_helix(helix("1", "5", 1));
             // All 30 residues now carry a counted letter, a fraction of 1.0, which tests the
             // upper limit.
             for (Residue& r : c.residues) r.props.file_given_letter = 'E';
         },
         "Suspicious content"},
        {"helical torsions outside the records",
         [](Chain& c) {
             c.add_helix(helix("1", "15", 1));
             // Indices 15 to 29 are residues 16 to 30, just past the helix record. Their torsions
             // are typical of an alpha helix, so the records contradict the geometry while the
             // letter fraction stays at 0.5.
             for (int i = 15; i < 30; ++i) {
                 c.residues[static_cast<std::size_t>(i)].props.phi = -60.0f;
                 c.residues[static_cast<std::size_t>(i)].props.psi = -40.0f;
             }
         },
         "Suspicious assignment"},
        {"helix class 0", [](Chain& c) { c.add_helix(helix("1", "15", 0)); }, "Erraneous helix assignment"},
        {"helix class 11", [](Chain& c) { c.add_helix(helix("1", "15", 11)); }, "Erraneous helix assignment"},
        {"helix end not in the chain", [](Chain& c) { c.add_helix(helix("1", "31", 1)); },
         "Erraneous helix assignment"},
        {"strand backwards", [](Chain& c) { c.add_sheet(sheet("9", "8", 0)); }, "Erraneous sheet assignment"},
        {"turn number not in the chain",
         [](Chain& c) {
             TurnRecord turn;
             copy_text(turn.first_number, "3");
             // The chain has a residue "6" but no "6X". Matching only the digits would wrongly
             // find the turn's end.
             copy_text(turn.last_number, "6X");
             c.add_file_turn(turn);
         },
         "Erraneous turn assignment"},
        {"parallel strand inside a helix",
         [](Chain& c) {
             c.add_helix(helix("10", "20", 1));
             c.add_sheet(sheet("15", "18", 1));
         },
         "Assignment overlap"},
        {"strand sharing the helix end",
         [](Chain& c) {
             c.add_helix(helix("10", "20", 1));
             // Only residue 20 is common to both ranges, and touching at an end is not an overlap.
             c.add_sheet(sheet("20", "25", 1));
         },
         nullptr},
        {"first strand inside a helix (no sense)",
         [](Chain& c) {
             c.add_helix(helix("10", "20", 1));
             // The same ranges as in the rejected parallel row, so the sense of 0 alone makes the
             // difference.
             c.add_sheet(sheet("15", "18", 0));
         },
         nullptr},
        {"3-10 helix inside a helix",
         [](Chain& c) {
             c.add_helix(helix("10", "20", 1));
             c.add_helix(helix("12", "14", 5));
         },
         nullptr},
        {"identical ranges",
         [](Chain& c) {
             c.add_helix(helix("10", "20", 1));
             // The sense is nonzero, so this row passes because the ranges are equal and not
             // through the exception for a first strand.
             c.add_sheet(sheet("10", "20", -1));
         },
         nullptr},
    };
    for (const auto& c : cases) {
        auto chain = assigned_chain();
        c.change(*chain);
        const ScreenOutcome out = screen(*chain, stringent("a"));
        if (c.reason == nullptr) {
            EXPECT_EQ(out.result, 1) << c.what << ": " << out.error_output;
            EXPECT_EQ(out.error_output, "ACCEPTED t.pdb A   30   2.000\n") << c.what;
        } else {
            EXPECT_EQ(out.result, 0) << c.what;
            EXPECT_EQ(out.error_output, std::string("IGNORED t.pdb A (") + c.reason + ")\n") << c.what;
        }
    }
}

TEST(Screening, ProcessedChainFilterIsSilent)
{
    EngineOptions options;
    // The lower-case b selects chain B and the dash selects the chain with a blank id. The count
    // set below is the number of characters in this list.
    copy_text(options.process_chains, "b-");
    options.process_chain_count = 2;
    // Four residues would also fail the length test, which prints a message. Silence therefore
    // shows that the chain filter acts first.
    auto a = make_chain(4, 'A');
    auto b = make_chain(8, 'B');
    auto blank = make_chain(8, ' ');
    EXPECT_EQ(screen(*a, options).error_output, "");
    EXPECT_EQ(a->valid, 0);
    EXPECT_EQ(screen(*b, options).result, 1);
    EXPECT_EQ(screen(*blank, options).result, 1);
}

TEST(Screening, AssignmentFractionCountsTheFiveLetters)
{
    auto chain = make_chain(10);
    // Two H, one I, one G, two E and two T make 8 counted letters of 10, hence 0.8. C and B add to
    // the length but not to the fraction.
    const char letters[] = "HHIGEETTCB";
    for (int i = 0; i < 10; ++i) chain->residues[static_cast<std::size_t>(i)].props.file_given_letter = letters[i];
    int h = 0, pi = 0, g = 0, e = 0, t = 0;
    EXPECT_FLOAT_EQ(pdb_assignment_fraction(*chain, h, pi, g, e, t), 0.8f);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(pi, 1);
    EXPECT_EQ(g, 1);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(t, 2);
}
