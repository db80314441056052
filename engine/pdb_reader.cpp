/*
 * Reads a PDB file line by line into a list of chains with their residues, atoms, helices, turns,
 * sheets and disulfides. read_pdb_file takes lines from next_line and hands them to the reader for
 * their record type, which cuts out fields with column and word_at and stores them in a chain.
 * ReaderState carries what outlives one line, such as header data and the last residue number per
 * chain. A record reader that returns 0 ends the reading, and the call fails. complete_chains must
 * come last, as it drops a final residue without CA and copies the header data into the chains.
 */
#include "engine/pdb_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kelvorn::engine {

namespace {

// Start value of last_residue_number for a chain that has had no atom yet; read_atom_record tests
// for it before it replaces a residue.
constexpr const char* kNoResidueYet = "XXXX";
constexpr const char* kNoCoordinatesMessage = "File %s has no coordinates\n";
constexpr const char* kNoTemperatureMessage = "File %s has no temperature factor\n";
constexpr const char* kTooManyAtomsMessage = "File %s has too many atoms in residue %s %s %s\n";
constexpr const char* kTooManyChainsMessage = "File %s has too many chains\n";
constexpr const char* kTooManyResiduesMessage = "File %s has too many residues in chain %s\n";

// The character in a 1-based column; a column beyond the end of the line reads as '\0'.
char column(const PdbLine& line, int col)
{
    return col - 1 < line.length ? line.text[col - 1] : '\0';
}

// The word at col (with col blanked) as a C string in text, for the number conversions.
const char* word_text(ReaderState& state, const PdbLine& line, int col, int blank, char (&text)[kMaxLineLength + 1])
{
    const std::string_view word = word_at(line, col, blank, state.words);  // shorter than the line
    std::memcpy(text, word.data(), word.size());
    text[word.size()] = '\0';
    return text;
}

// The word as a decimal number, as text_to_float reads it.
float number_at(ReaderState& state, const PdbLine& line, int col, int blank)
{
    char text[kMaxLineLength + 1];
    return text_to_float(word_text(state, line, col, blank, text));
}

// The word as an integer, as text_to_int reads it.
int integer_at(ReaderState& state, const PdbLine& line, int col, int blank)
{
    char text[kMaxLineLength + 1];
    return text_to_int(word_text(state, line, col, blank, text));
}

// The text from a 1-based column on, "" when the line is shorter; its data is NUL-terminated.
std::string_view from_column(const PdbLine& line, int col)
{
    // A column just past the last character passes this test and yields an empty view on the
    // line's own NUL, so data() still works as a C string.
    if (col - 1 > line.length) return std::string_view("");
    return std::string_view(line.text + (col - 1), static_cast<std::size_t>(line.length - (col - 1)));
}

// The read-only chain filter of option -r: true when the line's chain is to be skipped.
bool filtered_out(char id, const EngineOptions& options)
{
    if (options.read_chains[0] == '\0') return false;
    return !char_in_set(options.read_chains, chain_id_display(id));
}

// The index of the chain with that id, made and appended when new; -1 (after a message) when the
// table is full.
int chain_for(char id, ChainList& chains, const EngineOptions& options)
{
    // HELIX, TURN and SHEET records can create a chain before its atoms are read, so it may have
    // no residues yet. The index also selects the chain's entries in last_residue_number and
    // sheet_dropped, so chains must keep their positions while reading.
    const int index = find_chain(chains, static_cast<int>(chains.size()), id);
    if (index >= 0) return index;
    if (static_cast<int>(chains.size()) >= kMaxChains) {
        return warn(messages_of(options), -1, kTooManyChainsMessage, printable(options.input_file).c_str());
    }
    auto chain = new_chain();
    chain->id = id;
    chains.push_back(std::move(chain));
    return static_cast<int>(chains.size()) - 1;
}

bool has_ca(const Chain& chain, int residue)
{
    int atom = -1;
    return find_atom(chain, residue, "CA", atom) == 1;
}

void add_info_line(ReaderState& state, std::string_view prefix, const PdbLine& line)
{
    // The limit is shared by the HEADER, AUTHOR, SOURCE and COMPND lines in file order; what comes
    // after it is dropped without a message.
    if (static_cast<int>(state.info_lines.size()) >= kMaxInfoLines) return;
    std::string text(prefix);
    const std::string_view rest = from_column(line, 11);
    // The prefix counts towards kInfoLineWidth and must not be longer than it, or the unsigned
    // subtraction would wrap. A short line keeps its line end in the stored text.
    text.append(rest.substr(0, std::min(rest.size(), static_cast<std::size_t>(kInfoLineWidth) - text.size())));
    state.info_lines.push_back(std::move(text));
}

// Puts the last residue of every chain right and copies the file's header data into each chain.
void complete_chains(ChainList& chains, const EngineOptions& options, const ReaderState& state)
{
    for (auto& chain : chains) {
        // read_atom_record replaces a residue without CA when the next one begins; the last
        // residue has no successor, so it is checked here.
        if (!chain->residues.empty() && !has_ca(*chain, chain->residue_count() - 1)) chain->residues.pop_back();
        copy_text(chain->file_name, options.input_file);
        copy_text(chain->pdb_code, state.pdb_code);
        chain->resolution = state.resolution;
        chain->method = state.method;
        chain->published = state.published;
        chain->dssp_made = state.dssp_made;
        chain->info_lines = state.info_lines;
        for (Residue& residue : chain->residues) {
            residue.props = ResidueProps{};
            residue.bonds = ResidueBonds{};
        }
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// N counts the literal's NUL, so "ATOM" has N = 5 and compares 4 bytes. The length test comes
// first so that memcmp stays within a short line.
template <std::size_t N>
bool starts_with(const PdbLine& line, const char (&prefix)[N])
{
    return line.length >= static_cast<int>(N - 1) && std::memcmp(line.text, prefix, N - 1) == 0;
}

}  // namespace

void open_line_reader(LineReader& reader, std::FILE* file)
{
    reader.file = file;
    reader.chunk.resize(kReadChunkSize);
    // Equal position and end mean an empty chunk, so the first next_line call reads from the file.
    reader.position = 0;
    reader.end = 0;
    reader.line[0] = '\0';
}

namespace {

// The index in from of a character memchr found there.
std::size_t offset(const char* from, const void* found)
{
    return static_cast<std::size_t>(static_cast<const char*>(found) - from);
}

// Takes the next chunk of the file once the previous one is used up; false at end of file.
bool refill(LineReader& reader)
{
    reader.position = 0;
    reader.end = std::fread(reader.chunk.data(), 1, reader.chunk.size(), reader.file);
    return reader.end > 0;
}

}  // namespace

// The line points into reader.line, which the next call overwrites. "\n" and "\r\n" both come out
// as '\n'. A line longer than kMaxLineLength is delivered in pieces, the rest as if it were a new
// line. The result is false only when no character was left, so an empty line, which still has its
// '\n', does not end the loop in read_pdb_file.
bool next_line(LineReader& reader, PdbLine& line)
{
    char* const out = reader.line;
    int length = 0;
    while (length < kMaxLineLength) {
        if (reader.position == reader.end && !refill(reader)) break;
        // Take characters up to the next line end or '\r', within the line's room.
        const char* const from = reader.chunk.data() + reader.position;
        const std::size_t room = static_cast<std::size_t>(kMaxLineLength - length);
        const std::size_t available = std::min(reader.end - reader.position, room);
        std::size_t n = available;
        if (const void* const found = std::memchr(from, '\n', n)) n = offset(from, found);
        // Searching just the part before a found '\n' leaves n at whichever of the two comes
        // first.
        if (const void* const found = std::memchr(from, '\r', n)) n = offset(from, found);
        std::memcpy(out + length, from, n);
        length += static_cast<int>(n);
        reader.position += n;
        if (n == available) continue;  // the line is full, or the chunk used up
        // c is kept because the refill below may overwrite the chunk that from points into, when a
        // '\r' is the chunk's last byte. n is smaller than available here, so the line has room
        // for one more character.
        const char c = from[n];
        ++reader.position;
        if (c == '\n') {
            out[length++] = '\n';
            break;
        }
        // A '\r' directly followed by '\n' is one line end; any other '\r' is a character.
        if ((reader.position < reader.end || refill(reader)) && reader.chunk[reader.position] == '\n') {
            ++reader.position;
            out[length++] = '\n';
            break;
        }
        out[length++] = '\r';
    }
    out[length] = '\0';
    line.text = out;
    line.length = static_cast<int>(std::strlen(out));  // up to the first NUL byte
    return length > 0;
}

// col is only where the search starts: white space is skipped even past the end of a field, so a
// blank field yields the next word of the line. The line itself is not changed, and blank 0 blanks
// nothing. The view lasts until the line or spare is overwritten.
std::string_view word_at(const PdbLine& line, int col, int blank, WordBuffer& spare)
{
    // split_words() takes the text from col, without its last character (the line end); the
    // character at blank reads as a blank. A word ends at white space, or is cut at the end of
    // the examined text unless it began on its last character: then it keeps the line's last
    // character too.
    if (col < 1 || col - 1 >= line.length) return std::string_view(line.text, 0);  // empty, with data
    const char* const text = line.text;
    const int blanked = blank > 0 ? blank - 1 : -1;
    const auto white_at = [&](int k) { return k == blanked || is_white(text[k]); };
    const int examined = line.length - 1;
    int i = col - 1;
    while (i < examined && white_at(i)) ++i;
    if (i >= examined) return std::string_view(line.text, 0);  // empty, with data
    const int start = i;
    while (i < examined && !white_at(i)) ++i;
    // In "AB CD\n", column 1 gives "AB" and column 4 gives "CD". In "AB C\n" the word at column 4
    // begins on the last examined character and comes back as "C\n"; with blank 5 it is "C " from
    // spare, as the line still holds the '\n' there.
    if (i < examined || start + 1 < examined) {
        return std::string_view(text + start, static_cast<std::size_t>(i - start));
    }
    // One character before the line's last one: the word is both.
    if (blanked != examined) return std::string_view(text + start, 2);
    spare.text[0] = text[start];
    spare.text[1] = ' ';
    spare.text[2] = '\0';
    return std::string_view(spare.text, 2);
}

// Returns 0 without a message when the file cannot be opened, and then leaves *atoms untouched.
// When a record reader fails, *atoms is filled but complete_chains does not run, so the chains
// hold partial data without file name or header data.
int read_pdb_file(ChainList& chains, const EngineOptions& options, AtomRecordsRead* atoms)
{
    // Closed on every way out, an allocation failure in the middle of the file included.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.input_file, "rb"));
    if (file == nullptr) return 0;

    auto state = std::make_unique<ReaderState>();
    auto reader = std::make_unique<LineReader>();
    open_line_reader(*reader, file.get());
    PdbLine line;
    int ok = 1;
    while (ok && next_line(*reader, line)) {
        if (starts_with(line, "HEADER")) {
            add_info_line(*state, "HDR  ", line);
            char code[kPdbCodeSize] = {};
            // Takes up to four characters and stops at the line's end, so a short HEADER line
            // gives a shorter or empty code.
            for (int col = 63, k = 0; col <= 66; ++col) {
                const char c = column(line, col);
                if (c == '\0' || c == '\n') break;
                code[k++] = c;
            }
            copy_text(state->pdb_code, code);
        } else if (starts_with(line, "AUTHOR")) {
            add_info_line(*state, "AUT  ", line);
        } else if (starts_with(line, "SOURCE")) {
            add_info_line(*state, "SRC  ", line);
        } else if (starts_with(line, "COMPND")) {
            read_compnd_record(line, state->method);
            add_info_line(*state, "CMP  ", line);
        } else if (starts_with(line, "JRNL")) {
            ok = read_jrnl_record(line, state->published, state->words);
        } else if (starts_with(line, "REMARK")) {
            ok = read_remark_record(line, state->method, state->resolution, state->dssp_made, state->words);
        } else if (starts_with(line, "EXPDTA")) {
            ok = read_expdta_record(line, state->method, state->words);
        } else if (starts_with(line, "MODEL")) {
            ok = read_model_record(state->method);
        } else if (starts_with(line, "ENDMDL")) {
            read_endmdl_record(chains);
            break;  // only the first model is read
        } else if (starts_with(line, "HELIX")) {
            ok = read_helix_record(line, chains, options, *state);
        } else if (starts_with(line, "SHEET")) {
            ok = read_sheet_record(line, chains, options, *state);
        } else if (starts_with(line, "TURN")) {
            ok = read_turn_record(line, chains, options, *state);
        } else if (starts_with(line, "SSBOND")) {
            ok = read_ssbond_record(line, chains, options, *state);
        } else if (starts_with(line, "ATOM")) {
            ok = read_atom_record(line, chains, options, *state);
        }
    }
    file.reset();
    if (atoms != nullptr) *atoms = state->atoms;
    if (!ok) return 0;
    complete_chains(chains, options, *state);
    return 1;
}

// Returns 1 for a skipped atom as well as for a stored one; 0 ends the whole read. The skips come
// before the format checks, so a badly laid out line of a filtered chain does not fail the file.
int read_atom_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 22);
    if (filtered_out(id, options)) {
        state.atoms.filtered_out = true;
        return 1;
    }
    const char altloc = column(line, 17);
    // Of alternate locations, those marked 'A' or '1' are kept next to the unmarked ones, so an
    // atom listed for A and B is stored once.
    if (altloc != ' ' && altloc != 'A' && altloc != '1') return 1;

    if (state.first_atom) {
        for (auto& number : state.last_residue_number) copy_text(number, kNoResidueYet);
        state.first_atom = false;
    }

    const int index = chain_for(id, chains, options);
    if (index < 0) return 0;
    Chain& chain = *chains[static_cast<std::size_t>(index)];
    if (chain.closed) return 1;

    // The decimal points of x, y and z must stand in the fixed PDB columns; this is how a shifted
    // or missing field is noticed before the numbers are converted.
    if (column(line, 35) != '.' || column(line, 43) != '.' || column(line, 51) != '.') {
        return warn(messages_of(options), 0, kNoCoordinatesMessage, printable(options.input_file).c_str());
    }
    if (options.stringent && column(line, 64) != '.') {
        return warn(messages_of(options), 0, kNoTemperatureMessage, printable(options.input_file).c_str());
    }

    // A new residue begins where the number text (number and insertion code) changes.
    char number[kNumberTextSize];
    copy_text(number, word_at(line, 23, 0, state.words));
    char* last_number = state.last_residue_number[index];
    // Insertion codes count: "52" followed by "52A" makes two residues. The number is remembered
    // per chain, so atoms of another chain in between do not split a residue.
    if (std::strcmp(number, last_number) != 0 || chain.residues.empty()) {
        // A residue that ended without CA gives its place to the next one. If 10 has no CA, 11
        // overwrites it and takes its index, and the count does not grow.
        const bool replace_last = std::strcmp(last_number, kNoResidueYet) != 0 && !chain.residues.empty() &&
                                  !has_ca(chain, chain.residue_count() - 1);
        if (replace_last) {
            chain.residues.back() = Residue{};
        } else {
            if (chain.residue_count() >= kMaxResidues) {
                return warn(messages_of(options), 0, kTooManyResiduesMessage, printable(options.input_file).c_str(),
                            printable(chain.id).c_str());
            }
            chain.residues.emplace_back();
        }
        Residue& residue = chain.residues.back();
        copy_text(residue.pdb_number, number);
        copy_text(residue.name, word_at(line, 18, 0, state.words));
        residue.atom_count = 0;
        copy_text(state.last_residue_number[index], number);
    }

    Residue& residue = chain.residues.back();
    const int atom = residue.atom_count;  // at most kMaxReadAtoms here, so inside kAtomSlots
    // Blanking column 17 keeps a four-letter name from running into the alternate location mark.
    copy_text(residue.atom_names[atom], word_at(line, 13, 17, state.words));
    // Fields may touch, so the first column of the next field is blanked. In "  12.345-100.000"
    // from column 31 on, the '-' in column 39 would otherwise join both numbers; with it blanked x
    // reads 12.345, and y then starts at that '-'.
    residue.coordinates[atom][0] = number_at(state, line, 31, 39);
    residue.coordinates[atom][1] = number_at(state, line, 39, 47);
    residue.coordinates[atom][2] = number_at(state, line, 47, 55);
    // -1.0 marks an occupancy whose decimal point is not in its column.
    residue.occupancy[atom] = column(line, 58) == '.' ? number_at(state, line, 55, 61) : -1.0f;
    residue.temperature_factor[atom] = number_at(state, line, 61, 67);

    residue.atom_count++;
    state.atoms.taken = true;
    // The test follows the store: kMaxReadAtoms atoms are accepted, and one more is still written
    // before the read fails, so the arrays need a slot for it.
    if (residue.atom_count > kMaxReadAtoms) {
        return warn(messages_of(options), 0, kTooManyAtomsMessage, printable(options.input_file).c_str(), residue.name,
                    residue.pdb_number, printable(chain.id).c_str());
    }
    return 1;
}

// Filter and chain go by the chain of the helix's first residue alone. Unlike in ATOM records the
// insertion code is split off: "52A" with the 'A' in column 26 becomes the number "52" and the
// code 'A'.
int read_helix_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 20);
    if (filtered_out(id, options)) return 1;
    const int index = chain_for(id, chains, options);
    if (index < 0) return 0;
    HelixRecord helix;
    copy_text(helix.first_name, word_at(line, 16, 0, state.words));
    copy_text(helix.last_name, word_at(line, 28, 0, state.words));
    copy_text(helix.first_number, word_at(line, 22, 26, state.words));
    copy_text(helix.last_number, word_at(line, 34, 38, state.words));
    helix.first_icode = column(line, 26);
    helix.last_icode = column(line, 38);
    helix.helix_class = integer_at(state, line, 39, 41);
    chains[static_cast<std::size_t>(index)]->add_helix(helix);  // records beyond the capacity are ignored
    return 1;
}

// Works like read_helix_record, but the first residue's number and insertion code sit one column
// further left and the last residue's two.
int read_turn_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 20);
    if (filtered_out(id, options)) return 1;
    const int index = chain_for(id, chains, options);
    if (index < 0) return 0;
    TurnRecord turn;
    copy_text(turn.first_name, word_at(line, 16, 0, state.words));
    copy_text(turn.last_name, word_at(line, 27, 0, state.words));
    copy_text(turn.first_number, word_at(line, 21, 25, state.words));
    copy_text(turn.last_number, word_at(line, 32, 36, state.words));
    turn.first_icode = column(line, 25);
    turn.last_icode = column(line, 36);
    chains[static_cast<std::size_t>(index)]->add_file_turn(turn);
    return 1;
}

// Bonds of the whole file go to the first chain, whichever chains they join; first_chain and
// last_chain keep that information. A chain is made here only when the list is still empty. The
// filter looks at the first residue's chain alone.
int read_ssbond_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 16);
    if (filtered_out(id, options)) return 1;
    if (chains.empty() && chain_for(id, chains, options) < 0) return 0;
    DisulfideRecord bond;
    copy_text(bond.first_number, word_at(line, 18, 22, state.words));
    copy_text(bond.last_number, word_at(line, 32, 36, state.words));
    bond.first_icode = column(line, 22);
    bond.last_icode = column(line, 36);
    bond.first_chain = id;
    bond.last_chain = column(line, 30);
    bond.source = 1;
    chains.front()->add_disulfide(bond);
    return 1;
}

// A record describes one strand, which goes to the chain's last sheet unless the record starts a
// new one. last_sheet_id and last_sheet_chain link consecutive records to decide that.
int read_sheet_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 22);
    if (filtered_out(id, options)) return 1;
    const int index = chain_for(id, chains, options);
    if (index < 0) return 0;
    Chain& chain = *chains[static_cast<std::size_t>(index)];
    if (chain.sheets.empty()) {
        copy_text(state.last_sheet_id, "*");
        state.last_sheet_chain = '*';
    }

    char* words[2];
    // Both words are used up before the word_at calls further down work with state.words again.
    const int count = split_words(state.words, from_column(line, 8).data(), words, 2);
    const int strand_number = count >= 1 ? text_to_int(words[0]) : 0;
    char sheet_id[kSheetIdSize] = {};
    if (count >= 2) copy_text(sheet_id, words[1]);

    bool start_sheet = false;
    if (strand_number == 1) {
        // A second strand 1 in a row for the same sheet and chain returns 0 and so ends the
        // reading of the file.
        if (id == state.last_sheet_chain && std::strcmp(sheet_id, state.last_sheet_id) == 0) return 0;
        start_sheet = true;
    } else {
        // A later strand normally joins the current sheet. If strands 1 and 2 are in chain A and
        // strand 3 is in chain B, B gets a sheet record of its own with the same id.
        start_sheet = id != state.last_sheet_chain || chain.sheets.empty();
    }
    if (start_sheet) {
        SheetRecord sheet;
        copy_text(sheet.sheet_id, sheet_id);
        // A sheet beyond the chain's capacity is not kept, and neither are its strands.
        state.sheet_dropped[index] = !chain.add_sheet(sheet);
    }

    // The flag lasts over the following records, so strands of a dropped sheet are not added to
    // the sheet before it. A chain's first SHEET record starts a sheet, so the flag is set before
    // it is first read.
    if (!state.sheet_dropped[index]) {
        SheetStrand strand;
        copy_text(strand.first_name, word_at(line, 18, 0, state.words));
        copy_text(strand.last_name, word_at(line, 29, 0, state.words));
        copy_text(strand.first_number, word_at(line, 23, 27, state.words));
        copy_text(strand.last_number, word_at(line, 34, 38, state.words));
        strand.first_icode = column(line, 27);
        strand.last_icode = column(line, 38);
        strand.sense = integer_at(state, line, 39, 0);
        // This column, where the registration residue name starts, decides whether the whole group
        // is read.
        const char registration = column(line, 46);
        strand.has_registration = registration != ' ' && registration != '\0' ? 1 : 0;
        if (strand.has_registration) {
            copy_text(strand.reg_atom_name, word_at(line, 42, 46, state.words));
            copy_text(strand.reg_residue_name, word_at(line, 46, 49, state.words));
            copy_text(strand.reg_number, word_at(line, 51, 55, state.words));
            strand.reg_icode = column(line, 55);
            copy_text(strand.reg_prev_atom_name, word_at(line, 57, 61, state.words));
            copy_text(strand.reg_prev_residue_name, word_at(line, 61, 64, state.words));
            copy_text(strand.reg_prev_number, word_at(line, 66, 70, state.words));
            strand.reg_prev_icode = column(line, 70);
        }
        chain.sheets.back().add_strand(strand);  // strands beyond the capacity are ignored
    }

    copy_text(state.last_sheet_id, sheet_id);
    state.last_sheet_chain = id;
    return 1;
}

// Both are substring tests on the whole line. A line with both words ends as kMethodNmr, since
// MODEL replaces nothing but kMethodXray.
int read_compnd_record(const PdbLine& line, int& method)
{
    if (std::strstr(line.text, "NMR") != nullptr) method = kMethodNmr;
    if (std::strstr(line.text, "MODEL") != nullptr && method == kMethodXray) method = kMethodModel;
    return 1;
}

int read_jrnl_record(const PdbLine& line, unsigned char& published, WordBuffer& words)
{
    (void)published;  // no JRNL record changes it
    char* list[10];
    split_words(words, line.text, list, 10);
    return 1;
}

int read_remark_record(const PdbLine& line, int& method, float& resolution, unsigned char& dssp_made,
                       WordBuffer& words)
{
    char* w[10];
    const int count = split_words(words, line.text, w, 10);
    // For "REMARK   2 RESOLUTION. 1.80 ANGSTROMS." w[2] to w[4] are "RESOLUTION.", "1.80" and
    // "ANGSTROMS.", which sets 1.8. The count is tested first because w has no initial values. The
    // cast is needed because isdigit is undefined for negative char values.
    if (count >= 5 && std::strncmp(w[2], "RESOLUTION", 10) == 0 && std::strncmp(w[4], "ANGSTROMS", 9) == 0 &&
        std::isdigit(static_cast<unsigned char>(w[3][0]))) {
        resolution = text_to_float(w[3]);
    }
    if (count >= 9) {
        static constexpr const char* kNmrPhrase[] = {"THESE", "COORDINATES", "WERE", "GENERATED", "FROM", "SOLUTION"};
        bool phrase = true;
        // w[2] to w[7] must match the phrase and w[8] the method, which is why nine words are
        // needed.
        for (int k = 0; k < 6 && phrase; ++k) phrase = std::strcmp(w[2 + k], kNmrPhrase[k]) == 0;
        if (phrase && (std::strcmp(w[8], "NMR") == 0 || std::strcmp(w[8], "/NMR$") == 0)) method = kMethodNmr;
    }
    bool tarven = false;
    for (const char* p = std::strstr(line.text, "TARVEN"); p != nullptr && !tarven; p = std::strstr(p + 1, "TARVEN")) {
        const char after = p[6];
        // The name counts when one of the listed characters follows it. strchr also finds the
        // terminating NUL, so '\0' has to be excluded first. p[6] is readable in any case: at
        // worst it is the line's NUL.
        tarven = after != '\0' && std::strchr(" ,:;.()", after) != nullptr;
    }
    if (tarven || std::strstr(line.text, "DSSP") != nullptr) dssp_made = 1;
    return 1;
}

// Compares whole words, unlike read_compnd_record, and pays no regard to the present method: the
// last matching word on the line wins.
int read_expdta_record(const PdbLine& line, int& method, WordBuffer& words)
{
    char* w[10];
    const int count = split_words(words, line.text, w, 10);
    for (int k = 0; k < count; ++k) {
        if (std::strcmp(w[k], "MODEL") == 0) method = kMethodModel;
        else if (std::strcmp(w[k], "NMR") == 0 || std::strcmp(w[k], "/NMR$") == 0) method = kMethodNmr;
    }
    return 1;
}

// MODEL lines also number the models of an NMR file, so kMethodNmr is left as it is.
int read_model_record(int& method)
{
    if (method == kMethodXray) method = kMethodModel;
    return 1;
}

// Closing a chain makes read_atom_record skip further atoms for it; read_pdb_file also stops
// reading after this call.
int read_endmdl_record(ChainList& chains)
{
    for (auto& chain : chains) chain->closed = 1;
    return 1;
}

}  // namespace kelvorn::engine
