/*
 * Brings DSSP's assignment and the structure file's own records onto the residues of each chain,
 * and reads both back as strings. The DSSP file is parsed by fixed columns into a list of chains;
 * each valid chain finds its entry by id, is aligned with it by residue name, and receives letters
 * and areas by index. The helix, sheet and turn records take a separate path that marks residue
 * ranges in a fixed order of precedence. The string functions only read what these two paths have
 * stored, so they belong after them.
 */
#include "engine/dssp_compare.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelvorn::engine {

namespace {

// The character of a 1-based column, '\0' past the end of the line.
char column(const char* line, std::size_t length, int col)
{
    // The column must be at least 1; column 14 is index 13.
    const std::size_t index = static_cast<std::size_t>(col - 1);
    return index < length ? line[index] : '\0';
}

// The first whitespace-separated word from a 1-based column on; empty past the end of the line.
std::string word_from(const char* line, std::size_t length, int col)
{
    std::size_t i = static_cast<std::size_t>(col - 1);
    while (i < length && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < length && line[j] != ' ' && line[j] != '\t' && line[j] != '\n' && line[j] != '\r') ++j;
    return i < length ? std::string(line + i, j - i) : std::string();
}

std::string limited(const std::string& text)
{
    // Keeps at most kDsspTextSize - 1 characters; shorter text passes unchanged.
    return text.substr(0, kDsspTextSize - 1);
}

bool has_ca(const Chain& chain, int residue)
{
    int atom = -1;
    return find_atom(chain, residue, "CA", atom) == 1;
}

// Marks residues first..last of the chain with letter unless their file-given letter is in keep.
void mark_file_range(Chain& chain, const char* first, const char* last, char letter, const char* keep)
{
    int from = 0;
    int to = 0;
    // A range with either end missing from the chain is dropped whole. One whose ends are reversed
    // marks nothing, as the loop never starts.
    if (!find_residue(chain, first, from) || !find_residue(chain, last, to)) return;
    for (int r = from; r <= to; ++r) {
        char& given = chain.residues[static_cast<std::size_t>(r)].props.file_given_letter;
        // strchr also matches the terminating zero, so a residue whose letter is '\0' keeps it
        // whatever keep holds.
        if (std::strchr(keep, given) == nullptr) given = letter;
    }
}

}  // namespace

// Returns the number of chains in the list. With an empty list passed in, 0 means that the file
// did not open or that it had no residue lines.
int read_dssp_file(const ChainList& chains, std::vector<DsspChain>& list, EngineOptions& options)
{
    // Without a configured name the path is built from the first chain's file name and stored in
    // options, where the messages below and later calls find it.
    if (options.dssp_file[0] == '\0') {
        const std::string first = chains.empty() ? std::string() : std::string(chains.front()->file_name);
        const std::string name = "/data/dssp/" + strip_extension(strip_directory(first)) + ".dssp";
        copy_text(options.dssp_file, name);
    }
    std::FILE* file = std::fopen(options.dssp_file, "r");
    if (file == nullptr) return 0;

    char line[kDsspLineSize];
    bool residue_section = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const std::size_t length = std::strlen(line);
        // Everything up to and including the line with # in column 3 is header; residue lines
        // start after it.
        if (!residue_section) {
            residue_section = column(line, length, 3) == '#';
            continue;
        }
        const char aa = column(line, length, 14);
        if (aa == '!') continue;  // chain break
        const char raw_id = column(line, length, 12);
        // The id gets the same conversion as the chain ids in compare_with_dssp, so the two can be
        // compared directly.
        const char id = chain_id_display(raw_id == '\0' ? ' ' : raw_id);

        // An id that an earlier chain (not the current one) already had: the file repeats a chain.
        bool duplicate = false;
        // With chains A, B and A again, the last entry is B when the second A arrives, and the
        // search finds the first one. Further lines of the current chain skip the search.
        if (!list.empty() && list.back().id != id)
            for (const DsspChain& earlier : list)
                if (earlier.id == id) duplicate = true;
        if (duplicate)
            messages_of(options).err("# Duplicate chain(s) in DSSP file %s\n", printable(options.dssp_file).c_str());

        if (list.empty() || list.back().id != id) {
            if (static_cast<int>(list.size()) == kMaxDsspChains) {
                // The list is full: keep the chains read so far and stop reading.
                messages_of(options).err("# More than %d chains in DSSP file %s\n", kMaxDsspChains, printable(options.dssp_file).c_str());
                break;
            }
            DsspChain chain;
            chain.file_name = options.dssp_file;
            chain.id = id;
            list.push_back(std::move(chain));
        }
        DsspChain& current = list.back();
        // Residues beyond the limit are dropped without a message. The four vectors and count grow
        // together, so one index serves them all.
        if (current.count < kMaxDsspResidues) {
            const char letter = (aa >= 'a' && aa <= 'z') ? 'C' : aa;  // a half-cystine
            const char ss = column(line, length, 17);
            current.names.push_back(limited(three_letter_code(letter)));
            current.letters.push_back(ss == ' ' || ss == '\0' ? 'C' : ss);
            current.numbers.push_back(limited(word_from(line, length, 7)));
            current.accessibility.push_back(text_to_float(word_from(line, length, 35).c_str()));
            ++current.count;
        }
        // A repeated chain ends the reading. Its first residue may already be stored under a
        // second entry with the same id, but compare_with_dssp takes the first match, which is the
        // earlier chain.
        if (duplicate) break;
    }
    std::fclose(file);
    return static_cast<int>(list.size());
}

// Stands in for a first residue that DSSP left out. The existing entries move up by one, which
// lines index r up with residue r again. The chain must not be empty.
void prepend_dssp_residue(DsspChain& dssp, const Chain& chain)
{
    const Residue& first = chain.residues.front();
    dssp.names.insert(dssp.names.begin(), first.name);
    dssp.letters.insert(dssp.letters.begin(), 'C');
    dssp.numbers.insert(dssp.numbers.begin(), first.pdb_number);
    dssp.accessibility.insert(dssp.accessibility.begin(), 0.0f);  // DSSP gave it no area
    ++dssp.count;
}

// For a chain of 120 residues and 119 entries the new entry is residue 119, the last. With 115
// entries it is residue 115, and align_dssp_chain then fails at 116 because the entries run out.
void append_dssp_residue(DsspChain& dssp, const Chain& chain)
{
    // The entry takes the chain's residue at the DSSP chain's end index (its last residue when
    // DSSP left out exactly that one).
    const std::size_t at = static_cast<std::size_t>(dssp.count) < chain.residues.size()
                               ? static_cast<std::size_t>(dssp.count)
                               : chain.residues.size() - 1;
    const Residue& residue = chain.residues[at];
    dssp.names.emplace_back(residue.name);
    dssp.letters.push_back('C');
    dssp.numbers.emplace_back(residue.pdb_number);
    dssp.accessibility.push_back(0.0f);
    ++dssp.count;
}

// Makes entry r belong to residue r of the chain, or returns 0. The DSSP chain is edited on the
// way, even if the match then fails.
int align_dssp_chain(const Chain& chain, DsspChain& dssp)
{
    const int n = chain.residue_count();
    if (n == 0) {
        dssp.count = 0;
        return 1;
    }
    // DSSP skips residues with an incomplete backbone, so an end residue without CA is taken to
    // have no entry and gets one. Gaps inside the chain are not filled.
    if (!has_ca(chain, 0)) prepend_dssp_residue(dssp, chain);
    // A chain of one residue without CA already got its entry from the step before; n >= 2
    // prevents a second one.
    if (n >= 2 && !has_ca(chain, n - 1)) append_dssp_residue(dssp, chain);
    for (int r = 0; r < n; ++r) {
        if (r >= dssp.count) return 0;
        if (dssp.names[static_cast<std::size_t>(r)] != chain.residues[static_cast<std::size_t>(r)].name) return 0;
    }
    // Only the first n entries had to match; surplus ones are cut off here.
    dssp.count = n;
    dssp.names.resize(static_cast<std::size_t>(n));
    dssp.letters.resize(static_cast<std::size_t>(n));
    dssp.numbers.resize(static_cast<std::size_t>(n));
    dssp.accessibility.resize(static_cast<std::size_t>(n));
    return 1;
}

void compare_with_dssp(ChainList& chains, int chain_count, EngineOptions& options)
{
    std::vector<DsspChain> list;
    list.reserve(kMaxDsspChains);
    // An unopened file and one without residue lines both lead here.
    if (read_dssp_file(chains, list, options) == 0)
        fatal_error("NODSSP Dssp file for %s not found\n", chains.empty() ? "" : printable(chains.front()->file_name).c_str());

    for (int c = 0; c < chain_count && c < static_cast<int>(chains.size()); ++c) {
        Chain& chain = *chains[static_cast<std::size_t>(c)];
        if (!chain.valid) continue;
        const char shown = chain_id_display(chain.id);
        DsspChain* match = nullptr;
        for (DsspChain& dssp : list)
            if (dssp.id == shown) { match = &dssp; break; }
        // A chain that DSSP lacks is only reported, and its residues keep the DSSP letter and area
        // they had.
        if (match == nullptr) {
            messages_of(options).err("No DSSP chain corresponding to %s%s\n", printable(chain.file_name).c_str(),
                                     printable(shown).c_str());
            continue;
        }
        if (!align_dssp_chain(chain, *match))
            fatal_error("PDBDSSPDIF Chain %s%s differs from %s%s\n", printable(match->file_name).c_str(),
                        printable(match->id).c_str(), printable(chain.file_name).c_str(), printable(shown).c_str());
        // Alignment has left exactly one entry per residue, so r is valid on both sides.
        for (int r = 0; r < chain.residue_count(); ++r) {
            ResidueProps& props = chain.residues[static_cast<std::size_t>(r)].props;
            props.dssp_letter = match->letters[static_cast<std::size_t>(r)];
            props.dssp_area = match->accessibility[static_cast<std::size_t>(r)];
        }
    }
}

// Overlapping records are settled by the order of the three loops together with the letters each
// call keeps. Helices come first, and H is never replaced by a later record.
void apply_pdb_assignment(ChainList& chains, int chain_count)
{
    for (int c = 0; c < chain_count && c < static_cast<int>(chains.size()); ++c) {
        Chain& chain = *chains[static_cast<std::size_t>(c)];
        for (const HelixRecord& helix : chain.helices) {
            // Classes 1, 3 and 5 are the alpha, pi and 3-10 helices; the other classes of the
            // PDB standard (left-handed, 2-7 ribbon, polyproline ...) give no letter.
            char letter = '\0';
            if (helix.helix_class == 1) letter = 'H';
            else if (helix.helix_class == 3) letter = 'I';
            else if (helix.helix_class == 5) letter = 'G';
            if (letter == '\0') continue;
            mark_file_range(chain, helix.first_number, helix.last_number, letter, "H");
        }
        // Strands keep only H: a residue in both a class 5 helix and a strand goes from G to E,
        // while one in a class 1 helix stays H.
        for (const SheetRecord& sheet : chain.sheets)
            for (int s = 0; s < sheet.strand_count && s < kMaxStrands; ++s)
                mark_file_range(chain, sheet.strands[static_cast<std::size_t>(s)].first_number,
                                sheet.strands[static_cast<std::size_t>(s)].last_number, 'E', "H");
        // Turns come last and give way to H and E, but they do replace G and I.
        for (const TurnRecord& turn : chain.file_turns)
            mark_file_range(chain, turn.first_number, turn.last_number, 'T', "HE");
    }
}

// Yields one letter per residue in chain order, which the position-by-position comparisons rely
// on. The index is not checked, so it must be below chains.size().
std::string copy_file_letters(const ChainList& chains, int chain_index)
{
    std::string letters;
    for (const Residue& residue : chains[static_cast<std::size_t>(chain_index)]->residues)
        letters.push_back(residue.props.file_given_letter);
    return letters;
}

// Letters are meaningful only after compare_with_dssp has filled them; a chain it found no match
// for shows whatever its residues held before.
std::string copy_dssp_letters(const ChainList& chains, int chain_index)
{
    std::string letters;
    for (const Residue& residue : chains[static_cast<std::size_t>(chain_index)]->residues)
        letters.push_back(residue.props.dssp_letter);
    return letters;
}

}  // namespace kelvorn::engine
