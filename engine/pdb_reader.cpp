#include "engine/pdb_reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kelvorn::engine {

namespace {

constexpr const char* kNoResidueYet = "XXXX";
constexpr const char* kNoCoordinatesMessage = "File %s has no coordinates\n";
constexpr const char* kNoTemperatureMessage = "File %s has no temperature factor\n";
constexpr const char* kTooManyAtomsMessage = "File %s has too many atoms in residue %s %s %c\n";
constexpr const char* kTooManyChainsMessage = "File %s has too many chains\n";
constexpr const char* kTooManyResiduesMessage = "File %s has too many residues in chain %c\n";

// Reads the file line by line as a text-mode buffered read sees it: "\r\n" counts as "\n", and a
// line longer than kMaxLineLength characters comes in pieces of at most that many characters.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    // The next line (with its line end when it has one) into line; false at end of file.
    bool next(char (&line)[kMaxLineLength + 1])
    {
        int length = 0;
        while (length < kMaxLineLength) {
            int c = std::getc(file_);
            if (c == EOF) break;
            if (c == '\r') {
                const int after = std::getc(file_);
                if (after == '\n') c = '\n';
                else if (after != EOF) std::ungetc(after, file_);
            }
            line[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        line[length] = '\0';
        return length > 0;
    }

private:
    std::FILE* file_;
};

// The character in a 1-based column; a column beyond the end of the line reads as '\0'.
char column(const char* line, int col)
{
    const std::size_t length = std::strlen(line);
    return static_cast<std::size_t>(col - 1) < length ? line[col - 1] : '\0';
}

// The first word of the text that starts at column col, taken from a copy of the line in which
// column blank (when not 0) is replaced by a blank. Empty when the line ends before col.
std::string word_at(ReaderState& state, const char* line, int col, int blank = 0)
{
    char copy[kMaxLineLength + 1];
    const std::size_t length = std::strlen(line);
    const std::size_t kept = length < kMaxLineLength ? length : kMaxLineLength;
    std::memcpy(copy, line, kept);
    copy[kept] = '\0';
    if (blank > 0 && static_cast<std::size_t>(blank - 1) < kept) copy[blank - 1] = ' ';
    if (static_cast<std::size_t>(col - 1) > kept) return std::string();
    char* words[1];
    if (split_words(state.words, copy + (col - 1), words, 1) < 1) return std::string();
    return std::string(words[0]);
}

// The text from a 1-based column on, "" when the line is shorter.
const char* from_column(const char* line, int col)
{
    const std::size_t length = std::strlen(line);
    return static_cast<std::size_t>(col - 1) <= length ? line + (col - 1) : "";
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
    const int index = find_chain(chains, static_cast<int>(chains.size()), id);
    if (index >= 0) return index;
    if (static_cast<int>(chains.size()) >= kMaxChains) {
        return warn(messages_of(options), -1, kTooManyChainsMessage, options.input_file);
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

void add_info_line(ReaderState& state, const char* prefix, const char* line)
{
    if (static_cast<int>(state.info_lines.size()) >= kMaxInfoLines) return;
    std::string text(prefix);
    text += from_column(line, 11);
    if (text.size() > static_cast<std::size_t>(kInfoLineWidth)) text.resize(kInfoLineWidth);
    state.info_lines.push_back(std::move(text));
}

// Puts the last residue of every chain right and copies the file's header data into each chain.
void complete_chains(ChainList& chains, const EngineOptions& options, const ReaderState& state)
{
    for (auto& chain : chains) {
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

bool starts_with(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

int read_pdb_file(ChainList& chains, const EngineOptions& options)
{
    // Closed on every way out, an allocation failure in the middle of the file included.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.input_file, "rb"));
    if (file == nullptr) return 0;

    auto state = std::make_unique<ReaderState>();
    LineReader reader(file.get());
    char line[kMaxLineLength + 1];
    int ok = 1;
    while (ok && reader.next(line)) {
        if (starts_with(line, "HEADER")) {
            add_info_line(*state, "HDR  ", line);
            char code[kPdbCodeSize] = {};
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
    if (!ok) return 0;
    complete_chains(chains, options, *state);
    return 1;
}

int read_atom_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 22);
    if (filtered_out(id, options)) return 1;
    const char altloc = column(line, 17);
    if (altloc != ' ' && altloc != 'A' && altloc != '1') return 1;

    if (state.first_atom) {
        for (auto& number : state.last_residue_number) copy_text(number, kNoResidueYet);
        state.first_atom = false;
    }

    const int index = chain_for(id, chains, options);
    if (index < 0) return 0;
    Chain& chain = *chains[static_cast<std::size_t>(index)];
    if (chain.closed) return 1;

    if (column(line, 35) != '.' || column(line, 43) != '.' || column(line, 51) != '.') {
        return warn(messages_of(options), 0, kNoCoordinatesMessage, options.input_file);
    }
    if (options.stringent && column(line, 64) != '.') {
        return warn(messages_of(options), 0, kNoTemperatureMessage, options.input_file);
    }

    // A new residue begins where the number text (number and insertion code) changes.
    char number[kNumberTextSize];
    copy_text(number, word_at(state, line, 23));
    char* last_number = state.last_residue_number[index];
    if (std::strcmp(number, last_number) != 0 || chain.residues.empty()) {
        const bool replace_last = std::strcmp(last_number, kNoResidueYet) != 0 && !chain.residues.empty() &&
                                  !has_ca(chain, chain.residue_count() - 1);
        if (replace_last) {
            chain.residues.back() = Residue{};
        } else {
            if (chain.residue_count() >= kMaxResidues) {
                return warn(messages_of(options), 0, kTooManyResiduesMessage, options.input_file, chain.id);
            }
            chain.residues.emplace_back();
        }
        Residue& residue = chain.residues.back();
        copy_text(residue.pdb_number, number);
        copy_text(residue.name, word_at(state, line, 18));
        residue.atom_count = 0;
        copy_text(state.last_residue_number[index], number);
    }

    Residue& residue = chain.residues.back();
    const int atom = residue.atom_count;  // at most kMaxReadAtoms here, so inside kAtomSlots
    copy_text(residue.atom_names[atom], word_at(state, line, 13, 17));
    residue.coordinates[atom][0] = text_to_float(word_at(state, line, 31, 39).c_str());
    residue.coordinates[atom][1] = text_to_float(word_at(state, line, 39, 47).c_str());
    residue.coordinates[atom][2] = text_to_float(word_at(state, line, 47, 55).c_str());
    residue.occupancy[atom] = column(line, 58) == '.' ? text_to_float(word_at(state, line, 55, 61).c_str()) : -1.0f;
    residue.temperature_factor[atom] = text_to_float(word_at(state, line, 61, 67).c_str());

    residue.atom_count++;
    if (residue.atom_count > kMaxReadAtoms) {
        return warn(messages_of(options), 0, kTooManyAtomsMessage, options.input_file, residue.name, residue.pdb_number, chain.id);
    }
    return 1;
}

int read_helix_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 20);
    if (filtered_out(id, options)) return 1;
    const int index = chain_for(id, chains, options);
    if (index < 0) return 0;
    HelixRecord helix;
    copy_text(helix.first_name, word_at(state, line, 16));
    copy_text(helix.last_name, word_at(state, line, 28));
    copy_text(helix.first_number, word_at(state, line, 22, 26));
    copy_text(helix.last_number, word_at(state, line, 34, 38));
    helix.first_icode = column(line, 26);
    helix.last_icode = column(line, 38);
    helix.helix_class = text_to_int(word_at(state, line, 39, 41).c_str());
    chains[static_cast<std::size_t>(index)]->add_helix(helix);  // records beyond the capacity are ignored
    return 1;
}

int read_turn_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 20);
    if (filtered_out(id, options)) return 1;
    const int index = chain_for(id, chains, options);
    if (index < 0) return 0;
    TurnRecord turn;
    copy_text(turn.first_name, word_at(state, line, 16));
    copy_text(turn.last_name, word_at(state, line, 27));
    copy_text(turn.first_number, word_at(state, line, 21, 25));
    copy_text(turn.last_number, word_at(state, line, 32, 36));
    turn.first_icode = column(line, 25);
    turn.last_icode = column(line, 36);
    chains[static_cast<std::size_t>(index)]->add_file_turn(turn);
    return 1;
}

int read_ssbond_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state)
{
    const char id = column(line, 16);
    if (filtered_out(id, options)) return 1;
    if (chains.empty() && chain_for(id, chains, options) < 0) return 0;
    DisulfideRecord bond;
    copy_text(bond.first_number, word_at(state, line, 18, 22));
    copy_text(bond.last_number, word_at(state, line, 32, 36));
    bond.first_icode = column(line, 22);
    bond.last_icode = column(line, 36);
    bond.first_chain = id;
    bond.last_chain = column(line, 30);
    bond.source = 1;
    chains.front()->add_disulfide(bond);
    return 1;
}

int read_sheet_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state)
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
    const int count = split_words(state.words, from_column(line, 8), words, 2);
    const int strand_number = count >= 1 ? text_to_int(words[0]) : 0;
    char sheet_id[kSheetIdSize] = {};
    if (count >= 2) copy_text(sheet_id, words[1]);

    bool start_sheet = false;
    if (strand_number == 1) {
        if (id == state.last_sheet_chain && std::strcmp(sheet_id, state.last_sheet_id) == 0) return 0;
        start_sheet = true;
    } else {
        start_sheet = id != state.last_sheet_chain || chain.sheets.empty();
    }
    if (start_sheet) {
        SheetRecord sheet;
        copy_text(sheet.sheet_id, sheet_id);
        // A sheet beyond the chain's capacity is not kept, and neither are its strands.
        state.sheet_dropped[index] = !chain.add_sheet(sheet);
    }

    if (!state.sheet_dropped[index]) {
        SheetStrand strand;
        copy_text(strand.first_name, word_at(state, line, 18));
        copy_text(strand.last_name, word_at(state, line, 29));
        copy_text(strand.first_number, word_at(state, line, 23, 27));
        copy_text(strand.last_number, word_at(state, line, 34, 38));
        strand.first_icode = column(line, 27);
        strand.last_icode = column(line, 38);
        strand.sense = text_to_int(word_at(state, line, 39).c_str());
        const char registration = column(line, 46);
        strand.has_registration = registration != ' ' && registration != '\0' ? 1 : 0;
        if (strand.has_registration) {
            copy_text(strand.reg_atom_name, word_at(state, line, 42, 46));
            copy_text(strand.reg_residue_name, word_at(state, line, 46, 49));
            copy_text(strand.reg_number, word_at(state, line, 51, 55));
            strand.reg_icode = column(line, 55);
            copy_text(strand.reg_prev_atom_name, word_at(state, line, 57, 61));
            copy_text(strand.reg_prev_residue_name, word_at(state, line, 61, 64));
            copy_text(strand.reg_prev_number, word_at(state, line, 66, 70));
            strand.reg_prev_icode = column(line, 70);
        }
        chain.sheets.back().add_strand(strand);  // strands beyond the capacity are ignored
    }

    copy_text(state.last_sheet_id, sheet_id);
    state.last_sheet_chain = id;
    return 1;
}

int read_compnd_record(const char* line, int& method)
{
    if (std::strstr(line, "NMR") != nullptr) method = kMethodNmr;
    if (std::strstr(line, "MODEL") != nullptr && method == kMethodXray) method = kMethodModel;
    return 1;
}

int read_jrnl_record(const char* line, unsigned char& published, WordBuffer& words)
{
    (void)published;  // no JRNL record changes it
    char* list[10];
    split_words(words, line, list, 10);
    return 1;
}

int read_remark_record(const char* line, int& method, float& resolution, unsigned char& dssp_made,
                       WordBuffer& words)
{
    char* w[10];
    const int count = split_words(words, line, w, 10);
    if (count >= 5 && std::strncmp(w[2], "RESOLUTION", 10) == 0 && std::strncmp(w[4], "ANGSTROMS", 9) == 0 &&
        std::isdigit(static_cast<unsigned char>(w[3][0]))) {
        resolution = text_to_float(w[3]);
    }
    if (count >= 9) {
        static constexpr const char* kNmrPhrase[] = {"THESE", "COORDINATES", "WERE", "GENERATED", "FROM", "SOLUTION"};
        bool phrase = true;
        for (int k = 0; k < 6 && phrase; ++k) phrase = std::strcmp(w[2 + k], kNmrPhrase[k]) == 0;
        if (phrase && (std::strcmp(w[8], "NMR") == 0 || std::strcmp(w[8], "/NMR$") == 0)) method = kMethodNmr;
    }
    bool tarven = false;
    for (const char* p = std::strstr(line, "TARVEN"); p != nullptr && !tarven; p = std::strstr(p + 1, "TARVEN")) {
        const char after = p[6];
        tarven = after != '\0' && std::strchr(" ,:;.()", after) != nullptr;
    }
    if (tarven || std::strstr(line, "DSSP") != nullptr) dssp_made = 1;
    return 1;
}

int read_expdta_record(const char* line, int& method, WordBuffer& words)
{
    char* w[10];
    const int count = split_words(words, line, w, 10);
    for (int k = 0; k < count; ++k) {
        if (std::strcmp(w[k], "MODEL") == 0) method = kMethodModel;
        else if (std::strcmp(w[k], "NMR") == 0 || std::strcmp(w[k], "/NMR$") == 0) method = kMethodNmr;
    }
    return 1;
}

int read_model_record(int& method)
{
    if (method == kMethodXray) method = kMethodModel;
    return 1;
}

int read_endmdl_record(ChainList& chains)
{
    for (auto& chain : chains) chain->closed = 1;
    return 1;
}

}  // namespace kelvorn::engine
