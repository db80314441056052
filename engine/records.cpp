/*
 * Stores and looks up the engine's records within fixed bounds, and turns text fields into words
 * and numbers. The adders refuse an entry beyond its capacity and say so by their result, while
 * the lookups scan in order and return indices. Messages take two roads: warn() prints and returns
 * to its caller, whereas fatal_error() and end_run() throw RunStopped, which unwinds the run. The
 * allocation helpers end in fatal_error() too, so their callers need no null test. No state is
 * kept between calls; split_words() works in a buffer that its caller supplies.
 */
#include "engine/records.h"

#include <langinfo.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

namespace kelvorn::engine {

namespace {

constexpr const char* kStandardAtomNames[] = {
    "AD1", "AD2", "AE1", "AE2", "C", "CA", "CB", "CD", "CD1", "CD2", "CE", "CE1", "CE2", "CE3",
    "CG", "CG1", "CG2", "CH2", "CH3", "CZ", "CZ2", "CZ3", "HG", "HG1", "HH", "HH2", "HZ", "HZ2",
    "HZ3", "N", "ND1", "ND2", "NE", "NE1", "NE2", "NH1", "NH2", "NZ", "O", "OD1", "OD2", "OE",
    "OE1", "OE2", "OG", "OG1", "OH", "OXT", "SD", "SG", "H", "HA", "HB", "HD1", "HD2", "HE",
    "HE1", "HE2", "HE3", "1H", "1HA", "1HB", "1HD", "1HD1", "1HD2", "1HE", "1HE2", "1HG", "1HG1",
    "1HG2", "1HH1", "1HH2", "1HZ", "2H", "2HA", "2HB", "2HD", "2HD1", "2HD2", "2HE", "2HE2", "2HG",
    "2HG1", "2HG2", "2HH1", "2HH2", "2HZ", "3H", "3HB", "3HD1", "3HD2", "3HE", "3HG1", "3HG2",
    "3HZ"};
// Two adjacent string literals with no comma between them join into one, so a comma lost while
// editing the table would silently drop names: "CA" "CB" would become "CACB". The count check
// stops the build instead.
static_assert(std::size(kStandardAtomNames) == 95);

constexpr const char* kStandardResidueNames[] = {
    "ACE", "ALA", "ARG", "ASN", "ASP", "ASX", "CYS", "GLN", "GLU", "GLX", "GLY", "HIS",
    "ILE", "LEU", "LYS", "MET", "PRO", "PHE", "SER", "THR", "TRP", "TYR", "VAL", "FOR",
    "UNK", "HOH", "SEC", "ALM", "MSU", "CLT", "PCA", "STA", "EXC", "ABU", "HYP", "HMS",
    "ASS", "OCT", "CYH", "MN",  "INI", "PO3", "SUL", "WAT", "FMN"};
static_assert(std::size(kStandardResidueNames) == 45);

struct CodePair {
    const char* name;
    char letter;
};

// One table serves both directions, so each letter may stand here only once: three_letter_code()
// takes the first row that matches. 'X' has no row because both functions handle it outside the
// table.
constexpr CodePair kResidueCodes[] = {
    {"ALA", 'A'}, {"ARG", 'R'}, {"ASN", 'N'}, {"ASP", 'D'}, {"ASX", 'B'}, {"CYS", 'C'},
    {"GLN", 'Q'}, {"GLU", 'E'}, {"GLX", 'Z'}, {"GLY", 'G'}, {"HIS", 'H'}, {"ILE", 'I'},
    {"LEU", 'L'}, {"LYS", 'K'}, {"MET", 'M'}, {"PRO", 'P'}, {"PHE", 'F'}, {"SER", 'S'},
    {"THR", 'T'}, {"TRP", 'W'}, {"TYR", 'Y'}, {"VAL", 'V'}};

template <typename T>
bool append_checked(std::vector<T>& list, const T& item, int capacity)
{
    // The test comes before the push, so with a capacity of 300 the 300th entry is taken at size
    // 299 and the 301st is refused, with the list unchanged.
    if (static_cast<int>(list.size()) >= capacity) return false;
    list.push_back(item);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

bool copy_text(char* dest, std::size_t size, std::string_view src)
{
    // Without this return, size - 1 would wrap to a huge count and the copy would run past the
    // field. For size 6, "ABCDEF" is stored as "ABCDE" and the result is false.
    if (size == 0) return false;
    const std::size_t n = src.size() < size - 1 ? src.size() : size - 1;
    if (n > 0) std::memcpy(dest, src.data(), n);  // an empty view may have no data
    dest[n] = '\0';
    return n == src.size();
}

int Residue::add_atom(const char* atom_name, const float xyz[3])
{
    // Both ends are tested because atom_count is a plain field that other code can write. At count
    // 74 the atom goes into slot 74, the last one; at 75 nothing is changed.
    if (atom_count < 0 || atom_count >= kAtomSlots) return -1;
    const int index = atom_count++;
    copy_text(atom_names[index], atom_name);
    coordinates[index][0] = xyz[0];
    coordinates[index][1] = xyz[1];
    coordinates[index][2] = xyz[2];
    occupancy[index] = -1.0f;
    temperature_factor[index] = 0.0f;
    return index;
}

bool SheetRecord::add_strand(const SheetStrand& strand)
{
    if (strand_count < 0 || strand_count >= kMaxStrands) return false;
    strands[static_cast<std::size_t>(strand_count++)] = strand;
    return true;
}

bool Chain::add_helix(const HelixRecord& helix) { return append_checked(helices, helix, kMaxHelices); }
bool Chain::add_sheet(const SheetRecord& sheet) { return append_checked(sheets, sheet, kMaxSheets); }
bool Chain::add_file_turn(const TurnRecord& turn) { return append_checked(file_turns, turn, kMaxFileTurns); }
bool Chain::add_assigned_turn(const TurnRecord& turn)
{
    return append_checked(assigned_turns, turn, kMaxAssignedTurns);
}
bool Chain::add_disulfide(const DisulfideRecord& disulfide)
{
    return append_checked(disulfides, disulfide, kMaxDisulfides);
}

std::unique_ptr<Chain> new_chain()
{
    return std::make_unique<Chain>();
}

// ---------------------------------------------------------------------------------------------
// Lookups

int find_residue(const Chain& chain, const char* number, int& index)
{
    // The caller's variable is the loop counter itself, so it holds the match when the loop
    // returns. After a miss it is one past the last residue, 0 for an empty chain, and cannot be
    // used as a subscript.
    for (index = 0; index < chain.residue_count(); ++index) {
        if (std::strcmp(chain.residues[static_cast<std::size_t>(index)].pdb_number, number) == 0) return 1;
    }
    return 0;
}

int find_atom(const Chain& chain, int residue, const char* atom_name, int& index)
{
    if (residue >= 0 && residue < chain.residue_count()) {
        const Residue& r = chain.residues[static_cast<std::size_t>(residue)];
        for (int i = 0; i < r.atom_count && i < kAtomSlots; ++i) {
            if (std::strcmp(r.atom_names[i], atom_name) == 0) {
                index = i;
                return 1;
            }
        }
    }
    index = -1;
    return 0;
}

int find_chain(const ChainList& chains, int chain_count, char id)
{
    const int n = chain_count < static_cast<int>(chains.size()) ? chain_count : static_cast<int>(chains.size());
    for (int i = 0; i < n; ++i) {
        if (chains[static_cast<std::size_t>(i)]->id == id) return i;
    }
    return -1;
}

bool is_hydrogen_name(const char* atom_name)
{
    // Only the first letter counts, after at most one leading digit. "1HB" and "HG1" pass, while
    // "CD1" and "OH" fail although they contain such letters further on. A lone digit is followed
    // by its terminator, so reading the second character stays inside the text.
    auto hydrogen_letter = [](char c) { return c == 'H' || c == 'D' || c == 'T' || c == 'Q'; };
    if (atom_name[0] == '\0') return false;
    if (std::isdigit(static_cast<unsigned char>(atom_name[0])) && hydrogen_letter(atom_name[1])) return true;
    return hydrogen_letter(atom_name[0]);
}

char chain_id_display(char id)
{
    return id == ' ' ? '-' : id;
}

std::string shown_chain_id(char id) { return printable(chain_id_display(id)); }

bool char_in_set(const char* set, char c)
{
    // toupper() and tolower() are defined only for unsigned char values and EOF, so a negative
    // char has to be converted first.
    const unsigned char u = static_cast<unsigned char>(c);
    const char upper = static_cast<char>(std::toupper(u));
    const char lower = static_cast<char>(std::tolower(u));
    for (const char* p = set; *p != '\0'; ++p) {
        if (*p == upper || *p == c || *p == lower) return true;
    }
    return false;
}

int is_standard_atom(const char* name)
{
    for (const char* entry : kStandardAtomNames) {
        if (std::strcmp(entry, name) == 0) return 1;
    }
    return 0;
}

int is_standard_residue(const char* name)
{
    for (const char* entry : kStandardResidueNames) {
        if (std::strcmp(entry, name) == 0) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Messages and run stops

int warn(MessageSink& messages, int value, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    messages.vprint(Stream::err, format, args);
    va_end(args);
    return value;
}

void fatal_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The text is built while the arguments are still open and then moved into the exception,
    // which must own it because this frame is gone by the time it is caught.
    std::string message = vformat(format, args);
    va_end(args);
    throw RunStopped(1, std::move(message));
}

void end_run(int exit_status)
{
    throw RunStopped(exit_status);
}

// ---------------------------------------------------------------------------------------------
// Memory

void* checked_malloc(std::size_t size)
{
    // malloc(0) may return null on success, which the next line would take for lack of memory;
    // asking for one byte keeps the two apart.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) fatal_error("%s", kOutOfMemoryMessage);
    return block;
}

std::vector<std::vector<float>> alloc_float_matrix(int rows, int columns)
{
    try {
        // A negative dimension becomes 0 before the cast, as -1 would otherwise turn into the
        // largest size_t.
        return std::vector<std::vector<float>>(static_cast<std::size_t>(rows < 0 ? 0 : rows),
                                               std::vector<float>(static_cast<std::size_t>(columns < 0 ? 0 : columns)));
    } catch (const std::bad_alloc&) {
        fatal_error("%s", kOutOfMemoryMessage);
    }
}

std::vector<std::vector<char>> alloc_buffer_array(int n, int size)
{
    try {
        return std::vector<std::vector<char>>(static_cast<std::size_t>(n < 0 ? 0 : n),
                                              std::vector<char>(static_cast<std::size_t>(size < 0 ? 0 : size)));
    } catch (const std::bad_alloc&) {
        fatal_error("%s", kOutOfMemoryMessage);
    }
}

// ---------------------------------------------------------------------------------------------
// String utilities

int split_words(WordBuffer& buffer, const char* line, char** words, int max)
{
    // The working copy: at most the buffer's size minus its terminator.
    const std::size_t length = std::strlen(line);
    const std::size_t kept = length < kWordBufferSize - 1 ? length : kWordBufferSize - 1;
    std::memcpy(buffer.text, line, kept);
    buffer.text[kept] = '\0';
    // An empty line has no last character to leave out; going on would make kept - 1 wrap round.
    if (kept == 0) return 0;

    // The examined text is the copy without its last character (the line end).
    char* text = buffer.text;
    const std::size_t examined = kept - 1;
    int count = 0;
    std::size_t i = 0;
    while (count < max) {
        while (i < examined && is_white(text[i])) ++i;
        if (i >= examined) break;
        const std::size_t start = i;
        words[count++] = text + start;
        while (i < examined && !is_white(text[i])) ++i;
        // "AB CD\n" has 6 characters, 5 of them examined: "AB" is ended at index 2 and "CD" begins
        // at 3, so the line end at index 5 is overwritten. In "AB C\n" the last word begins at 3,
        // the last examined index, and is returned as "C\n".
        if (i < examined) {
            text[i++] = '\0';  // ends at the next white space
        } else {
            // Runs to the end of the examined text: cut there, unless it began on its last
            // character, in which case the line's last character stays part of it.
            if (start + 1 < examined) text[examined] = '\0';
            break;
        }
    }
    return count;
}

namespace {

constexpr int kMaxPlainDigits = 15;  // any 15-digit integer is exact in a double
constexpr double kPowersOfTen[kMaxPlainDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value of a text that is nothing but a plain decimal, [+-]digits[.digits] with 1 to 15
// digits, when the locale writes its decimal point as '.'; false for any other text. The digits
// make an exact integer and the power of ten is exact, so their one quotient is rounded exactly
// as strtod rounds the decimal (coordinates, occupancies and B-factors all take this way).
bool plain_decimal(const char* text, double& value)
{
    // "-12.340" gives mantissa 12340 with 5 digits and 3 decimals, so the result is -(12340 /
    // 1000) = -12.34.
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        if (digits == kMaxPlainDigits) return false;
        mantissa = mantissa * 10 + (*p - '0');
    }
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p, ++digits, ++decimals) {
            if (digits == kMaxPlainDigits) return false;
            mantissa = mantissa * 10 + (*p - '0');
        }
    }
    if (*p != '\0' || digits == 0) return false;
    // strtod follows the locale: where the decimal point is a comma it reads "1.5" as 1. Declining
    // here keeps the result the same whichever way is taken.
    const char* radix = nl_langinfo(RADIXCHAR);
    if (radix[0] != '.' || radix[1] != '\0') return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    // The sign is applied to the double, not to the integer, so that "-0.0" keeps its negative
    // zero.
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

float text_to_float(const char* text)
{
    double value = 0.0;
    if (!plain_decimal(text, value)) value = std::strtod(text, nullptr);
    // Converting a double beyond float's range is undefined, so "1e39" is turned into infinity by
    // hand. A NaN fails both tests and passes through the cast.
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

int text_to_int(const char* text)
{
    // strtol itself stops at the limits of long; where long is wider than int, the tests below
    // bring "3000000000" down to 2147483647.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string lowercase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

char one_letter_code(const char* name)
{
    for (const CodePair& code : kResidueCodes) {
        if (std::strcmp(code.name, name) == 0) return code.letter;
    }
    return 'X';
}

const char* three_letter_code(char letter)
{
    // The way back is not exact, since a name that was turned into 'X' returns as "UNK".
    for (const CodePair& code : kResidueCodes) {
        if (code.letter == letter) return code.name;
    }
    return letter == 'X' ? "UNK" : "***";
}

std::string strip_extension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string strip_directory(std::string_view path)
{
    // The last of any of the four marks decides, so "C:\pdb\1abc.ent" gives "1abc.ent". A path
    // that ends in a mark gives an empty string.
    const std::size_t cut = path.find_last_of(":/\\]");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace kelvorn::engine
