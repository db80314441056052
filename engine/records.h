// The engine's shared records: chains, residues with their atoms, per-residue properties and bond
// slots, the secondary-structure records a PDB file carries, hydrogen bonds, bridge patterns and
// Phi-Psi maps; with their fixed capacities, the lookups over them, the message routines and the
// string utilities.
//
// Every capacity is a named constant next to its record and every insertion goes through a checked
// adder that refuses an entry beyond it (and says so by its result). Nothing here is global or
// static mutable state: a run owns all of these records and releases them when it ends.
//
// Fatal conditions (no memory, too many hydrogen bonds) stop the run through fatal_error() of
// engine/run_failure.h; see there.
#pragma once

#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/messages.h"
#include "engine/run_failure.h"

namespace kelvorn::engine {

// ---------------------------------------------------------------------------------------------
// Text fields

// Sizes of the fixed text fields, terminating NUL included: a char[6] holds at most 5 characters.
inline constexpr int kNumberTextSize = 6;   // residue number with insertion code, "23A"
inline constexpr int kNameTextSize = 6;     // residue name, "ALA"
inline constexpr int kAtomNameSize = 5;     // atom name, "1HG1"
inline constexpr int kFileNameSize = 1024;  // input file name kept in a chain
inline constexpr int kPdbCodeSize = 8;      // "1ABC", "~~~~" when the file has none
inline constexpr int kSheetIdSize = 6;

// Copies src into a fixed text field, keeping at most size-1 characters; the field is always
// terminated. Returns false when src had to be cut.
bool copy_text(char* dest, std::size_t size, std::string_view src);
template <std::size_t N>
bool copy_text(char (&dest)[N], std::string_view src)
{
    return copy_text(dest, N, src);
}

// ---------------------------------------------------------------------------------------------
// Per-residue records

struct ResidueProps {
    float phi = 360.0f;   // degrees; 360 = not computed
    float psi = 360.0f;
    float omega = 360.0f;
    int phi_cell = -1;    // -1 = no cell
    int psi_cell = -1;
    float area = 0.0f;    // solvent-accessible area
    float dssp_area = 0.0f;
    char assigned_letter = 'C';    // the engine's assignment: H G I E B b T, or C
    char file_given_letter = 'C';  // from the file's own HELIX/SHEET/TURN records
    char dssp_letter = 'C';        // from a DSSP file
};

inline constexpr int kMaxBondSlots = 6;  // bond indices kept per residue and side

struct ResidueBonds {
    int donor_bonds[kMaxBondSlots] = {};     // indices into the run's bond list
    int acceptor_bonds[kMaxBondSlots] = {};
    int donor_count = 0;
    int acceptor_count = 0;
    unsigned char interchain = 0;  // 1 when the residue bonds to another chain
};

// Atoms per residue: the reader stores at most kMaxReadAtoms and refuses the next one; one slot
// more stays free for the amide hydrogen that is placed later.
inline constexpr int kMaxReadAtoms = 74;
inline constexpr int kAtomSlots = 75;

struct Residue {
    int atom_count = 0;
    char pdb_number[kNumberTextSize] = {};  // number text with insertion code, as in the file
    char name[kNameTextSize] = {};          // three-letter name
    char atom_names[kAtomSlots][kAtomNameSize] = {};
    float coordinates[kAtomSlots][3] = {};  // x, y, z in angstrom
    float occupancy[kAtomSlots] = {};       // -1.0 when the file gives none
    float temperature_factor[kAtomSlots] = {};
    ResidueProps props;
    ResidueBonds bonds;

    // Appends an atom (occupancy -1, temperature factor 0) when a slot is free; returns its index,
    // or -1 when all kAtomSlots slots are in use.
    int add_atom(const char* atom_name, const float xyz[3]);
};

// ---------------------------------------------------------------------------------------------
// Secondary-structure records given by the file (and assigned turns)

struct HelixRecord {
    char first_name[kNameTextSize] = {};
    char last_name[kNameTextSize] = {};
    char first_number[kNumberTextSize] = {};
    char last_number[kNumberTextSize] = {};
    char first_icode = ' ';
    char last_icode = ' ';
    int helix_class = 0;
};

struct SheetStrand {
    char first_name[kNameTextSize] = {};
    char last_name[kNameTextSize] = {};
    char first_number[kNumberTextSize] = {};
    char last_number[kNumberTextSize] = {};
    char first_icode = ' ';
    char last_icode = ' ';
    int sense = 0;             // 0 first strand, 1 parallel, -1 antiparallel
    int has_registration = 0;  // 1 when the record gives a registration
    // Registration: the residue of this strand and the one of the previous strand.
    char reg_atom_name[kAtomNameSize] = {};
    char reg_residue_name[kNameTextSize] = {};
    char reg_number[kNumberTextSize] = {};
    char reg_icode = ' ';
    char reg_prev_atom_name[kAtomNameSize] = {};
    char reg_prev_residue_name[kNameTextSize] = {};
    char reg_prev_number[kNumberTextSize] = {};
    char reg_prev_icode = ' ';
};

inline constexpr int kMaxStrands = 20;  // strands per SheetRecord

struct SheetRecord {
    int strand_count = 0;
    char sheet_id[kSheetIdSize] = {};
    std::array<SheetStrand, kMaxStrands> strands{};

    // Appends a strand; false (nothing stored) when the sheet already holds kMaxStrands.
    bool add_strand(const SheetStrand& strand);
};

// File-given TURN records and the turns that the engine assigns share this layout.
struct TurnRecord {
    char first_name[kNameTextSize] = {};
    char last_name[kNameTextSize] = {};
    char first_number[kNumberTextSize] = {};
    char last_number[kNumberTextSize] = {};
    char first_icode = ' ';
    char last_icode = ' ';
    char turn_code = ' ';  // '1'..'8' beta turns, '@' '&' gamma turns; unset for file turns
};

struct DisulfideRecord {
    char first_number[kNumberTextSize] = {};
    char last_number[kNumberTextSize] = {};
    char first_icode = ' ';
    char last_icode = ' ';
    char first_chain = ' ';
    char last_chain = ' ';
    int source = 1;  // 1 = from the file
};

// ---------------------------------------------------------------------------------------------
// Chain

inline constexpr int kMaxChains = 100;            // chains per file
inline constexpr int kMaxResidues = 20000;        // residues per chain
inline constexpr int kMaxHelices = 500;           // HELIX records per chain
inline constexpr int kMaxSheets = 500;            // SHEET records (sheets) per chain
inline constexpr int kMaxFileTurns = 300;         // TURN records per chain
inline constexpr int kMaxAssignedTurns = 300;     // assigned turns per chain
inline constexpr int kMaxDisulfides = 100;        // SSBOND records per chain
inline constexpr int kMaxInfoLines = 1000;        // header information lines per file
inline constexpr int kInfoLineWidth = 71;         // characters kept of an information line

inline constexpr int kMethodXray = 0;
inline constexpr int kMethodNmr = 1;
inline constexpr int kMethodModel = 2;

// Indices into Chain::angular_bond_counts.
inline constexpr int kAngularIntraChain = 0;
inline constexpr int kAngularInterChain = 1;  // kept in the first chain
inline constexpr int kAngularTotal = 2;       // kept in the first chain

struct Chain {
    int nonstandard_residue_count = 0;  // written by the stringent screening
    int closed = 0;                     // 1 once an ENDMDL record was read
    int nonstandard_atom_count = 0;     // written by the stringent screening
    int angular_bond_counts[3] = {};    // see kAngular*
    char id = ' ';                      // chain identifier, may be a blank
    char file_name[kFileNameSize] = {};
    float resolution = 0.0f;
    int method = kMethodXray;
    unsigned char valid = 1;      // 1 = takes part in the assignment; cleared by the screening
    unsigned char published = 1;
    unsigned char dssp_made = 0;  // 1 when the header says DSSP made the file's records
    char pdb_code[kPdbCodeSize] = "~~~~";

    // The residues in file order. After the reader has completed the chain, residue_count()
    // is the number of residues.
    std::vector<Residue> residues;
    std::vector<HelixRecord> helices;          // file-given, at most kMaxHelices
    std::vector<SheetRecord> sheets;           // file-given, at most kMaxSheets
    std::vector<TurnRecord> file_turns;        // file-given, at most kMaxFileTurns
    std::vector<TurnRecord> assigned_turns;    // found by the turn assignment, kMaxAssignedTurns
    std::vector<DisulfideRecord> disulfides;   // at most kMaxDisulfides
    std::vector<std::string> info_lines;       // header lines, each at most kInfoLineWidth chars

    int residue_count() const { return static_cast<int>(residues.size()); }
    int helix_count() const { return static_cast<int>(helices.size()); }
    int sheet_count() const { return static_cast<int>(sheets.size()); }
    int file_turn_count() const { return static_cast<int>(file_turns.size()); }
    int assigned_turn_count() const { return static_cast<int>(assigned_turns.size()); }
    int disulfide_count() const { return static_cast<int>(disulfides.size()); }
    int info_line_count() const { return static_cast<int>(info_lines.size()); }

    // Checked adders: each appends and returns true, or stores nothing and returns false when the
    // list is already at its capacity (the first entries are kept).
    bool add_helix(const HelixRecord& helix);
    bool add_sheet(const SheetRecord& sheet);
    bool add_file_turn(const TurnRecord& turn);
    bool add_assigned_turn(const TurnRecord& turn);
    bool add_disulfide(const DisulfideRecord& disulfide);
};

// The chain table of a run, in the order in which the chains were first named in the file.
// Chains are held by pointer so that references to them (hydrogen-bond groups) stay valid.
using ChainList = std::vector<std::unique_ptr<Chain>>;

// Makes a chain with the initial values above (valid = 1, no residues).
std::unique_ptr<Chain> new_chain();

// ---------------------------------------------------------------------------------------------
// Hydrogen bonds

inline constexpr int kMaxHBonds = 50000;     // hydrogen bonds per run
inline constexpr int kMaxHBondGroups = 20000;  // donors, and acceptors, collected per run

struct HBondDonor {
    Chain* chain = nullptr;
    int residue = -1;               // residue index of the donor atom
    int antecedent1_residue = -1;
    int antecedent2_residue = -1;
    int atom = -1;                  // atom indices within those residues
    int antecedent1_atom = -1;
    int antecedent2_atom = -1;
    int hydrogen_atom = -1;         // -1 when absent
    int hybridisation = 0;          // 0 to 4
    int group = 0;                  // 0 = backbone N-H
    float radius = 0.0f;
};

struct HBondAcceptor {
    Chain* chain = nullptr;
    int residue = -1;
    int antecedent1_residue = -1;
    int antecedent2_residue = -1;
    int atom = -1;
    int antecedent1_atom = -1;
    int antecedent2_atom = -1;
    int hybridisation = 0;
    int group = 0;                  // 0 = backbone C=O
    float radius = 0.0f;
};

struct HBond {
    HBondDonor* donor = nullptr;
    HBondAcceptor* acceptor = nullptr;
    unsigned char energy_flag = 0;
    unsigned char angular_flag = 0;
    unsigned char distance_angle_flag = 0;
    float energy = 0.0f;                      // cal/mol
    float donor_acceptor_distance = 0.0f;     // N..O for backbone groups
    float hydrogen_acceptor_distance = 0.0f;
    float angle_at_hydrogen = 0.0f;           // donor-hydrogen-acceptor
    float angle_at_acceptor_hydrogen = 0.0f;  // antecedent 1-acceptor-hydrogen
    float acceptor_angle = 0.0f;              // donor-acceptor-antecedent 1
    float donor_angle = 0.0f;                 // acceptor-donor-antecedent 1
    float donor_plane_angle = 0.0f;           // 0 to 90 after folding
    float acceptor_plane_angle = 0.0f;
};

// The run's bond list: a bond is named by its index in `bonds`. The groups that the kept bonds
// point to are owned here too, so they live as long as the bonds.
struct HBondTable {
    std::vector<HBond> bonds;  // at most kMaxHBonds
    std::vector<std::unique_ptr<HBondDonor>> donors;
    std::vector<std::unique_ptr<HBondAcceptor>> acceptors;

    int count() const { return static_cast<int>(bonds.size()); }
};

// ---------------------------------------------------------------------------------------------
// Bridge patterns (one sheet-assignment call) and Phi-Psi maps

inline constexpr int kMaxBridgePatterns = 50000;  // per list and call
inline constexpr int kPatternNameSize = 1027;

struct BridgePattern {
    HBond* first_bond = nullptr;
    HBond* second_bond = nullptr;
    BridgePattern* neighbour1 = nullptr;
    BridgePattern* neighbour2 = nullptr;
    unsigned char exists = 1;
    char name[kPatternNameSize] = {};
};

inline constexpr int kMaxMapSize = 1000;  // cells per axis of a map file

// A square table of probabilities: value(phi cell, psi cell). A built-in map points into the
// engine's constant data; a map read from a file owns its cells.
struct PhiPsiMap {
    int size = 0;
    const float* cells = nullptr;  // size x size values, row = phi cell
    std::vector<float> owned;      // storage of a map read from a file

    float value(int phi_cell, int psi_cell) const { return cells[phi_cell * size + psi_cell]; }
};

// ---------------------------------------------------------------------------------------------
// Lookups (plain linear scans, exact and case-sensitive)

// 1 with index = the first residue whose number text equals number; else 0 with index equal to
// the residue count.
int find_residue(const Chain& chain, const char* number, int& index);
// 1 with index = the first atom of the residue with that name; else 0 with index -1.
int find_atom(const Chain& chain, int residue, const char* atom_name, int& index);
// Index of the first chain with that id, -1 when none.
int find_chain(const ChainList& chains, int chain_count, char id);
bool is_hydrogen_name(const char* atom_name);
// '-' for a blank id, else the id itself.
char chain_id_display(char id);
// The displayed id as a line of the report or a message carries it: a control byte escaped.
std::string shown_chain_id(char id);
// True when c, its upper-case or its lower-case form occurs in set.
bool char_in_set(const char* set, char c);
int is_standard_atom(const char* name);
int is_standard_residue(const char* name);

// ---------------------------------------------------------------------------------------------
// Messages (both to the error stream)

// Writes the message to the run's error stream and returns value, so that `return warn(...)`
// reports and fails at once.
int warn(MessageSink& messages, int value, const char* format, ...) __attribute__((format(printf, 3, 4)));
// fatal_error() is declared in engine/run_failure.h.

// ---------------------------------------------------------------------------------------------
// Memory. Every allocation failure inside a run stops the run with "Out of  memory\n"; the
// standard containers' std::bad_alloc is turned into the same stop by AssignEngine::run.

inline constexpr const char* kOutOfMemoryMessage = "Out of  memory\n";

// A raw block of size bytes, released with std::free; stops the run when there is no memory.
void* checked_malloc(std::size_t size);
// rows x columns floats, zero-filled.
std::vector<std::vector<float>> alloc_float_matrix(int rows, int columns);
// n zero-filled blocks of size bytes each.
std::vector<std::vector<char>> alloc_buffer_array(int n, int size);

// ---------------------------------------------------------------------------------------------
// String utilities

inline constexpr int kWordBufferSize = 1024;

// The working copy that split_words() cuts into words; the words point into it and stay valid
// until the next call with the same buffer. Each reader owns one.
struct WordBuffer {
    char text[kWordBufferSize] = {};
};

// Splits line, without its last character (the line end), into at most max words separated by
// white space and stores a pointer to each in words; returns the count. A word that runs to the
// end of the examined text is cut there; a word that begins on its last character is not cut and
// keeps the line's last character. Lines longer than the buffer are examined up to its size.
int split_words(WordBuffer& buffer, const char* line, char** words, int max);
// White space as isspace() sees it in the current locale: blank, tab, the line ends, vertical tab
// and form feed, and whatever bytes above 0x7F the locale counts as space.
inline bool is_white(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) return byte == ' ' || (byte >= '\t' && byte <= '\r');  // the same in every locale
    return std::isspace(byte) != 0;
}
std::string lowercase(std::string_view text);
// The leading decimal number of text as the C library's atof reads it (0 when there is none),
// as a float; a value beyond the float range becomes an infinity of its sign.
float text_to_float(const char* text);
// The leading integer of text as atoi reads it (0 when there is none); a value beyond the int
// range is held at its limit.
int text_to_int(const char* text);
// ALA A ... VAL V, ASX B, GLX Z; 'X' for any other name.
char one_letter_code(const char* name);
// The inverse: "ASX" for 'B', "GLX" for 'Z', "UNK" for 'X', "***" for any other letter.
const char* three_letter_code(char letter);
// The name cut at its last '.'.
std::string strip_extension(std::string_view name);
// The part of the path after its last ':', '/', '\' or ']'.
std::string strip_directory(std::string_view path);

}  // namespace kelvorn::engine
