// The PDB file reader: turns one coordinate file into the run's chain table, first model only.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

inline constexpr int kMaxLineLength = 1023;  // characters per line read; longer lines are split
inline constexpr int kReadChunkSize = 1 << 16;  // bytes taken from the file per read

// One line as the record readers see it: its characters up to the first NUL byte (a NUL ends the
// line's text as it ends a C string; the bytes after it up to the line end are read and dropped),
// with the line end when it has one. text is NUL-terminated at length.
struct PdbLine {
    const char* text = "";
    int length = 0;
};

// Reads a file in chunks and hands it on line by line as a text-mode buffered read sees it:
// "\r\n" counts as "\n", and a line longer than kMaxLineLength characters comes in pieces of at
// most that many characters. The line stays valid until the next call.
struct LineReader {
    std::FILE* file = nullptr;
    std::vector<char> chunk;  // kReadChunkSize bytes, chunk[position, end) not yet handed on
    std::size_t position = 0;
    std::size_t end = 0;
    char line[kMaxLineLength + 1] = {};
};

void open_line_reader(LineReader& reader, std::FILE* file);
// The next line into line; false at end of file (or on a read error, as at end of file).
bool next_line(LineReader& reader, PdbLine& line);

// The first word of the text that starts at column col (1-based), as split_words() finds it in a
// copy of the line in which column blank (when not 0) is replaced by a blank; empty when the line
// ends before col. The view points into the line, or into spare when the blanked column is part of
// the word; it stays valid until the next call with the same spare.
std::string_view word_at(const PdbLine& line, int col, int blank, WordBuffer& spare);

// What became of a file's ATOM records: whether any was taken as an atom, and whether any was
// left out by the chain filter of option -r. A file that gives no atom tells its reader why.
struct AtomRecordsRead {
    bool taken = false;
    bool filtered_out = false;
};

// Working state of one file's reading, owned by the call of read_pdb_file.
struct ReaderState {
    int method = kMethodXray;
    float resolution = 0.0f;
    unsigned char published = 1;
    unsigned char dssp_made = 0;
    char pdb_code[kPdbCodeSize] = "~~~~";
    std::vector<std::string> info_lines;  // at most kMaxInfoLines, later ones are ignored
    bool first_atom = true;
    char last_residue_number[kMaxChains][kNumberTextSize] = {};  // per chain index, "XXXX" = none
    char last_sheet_id[kSheetIdSize] = "*";
    char last_sheet_chain = '*';
    bool sheet_dropped[kMaxChains] = {};  // the chain's current sheet was beyond its capacity
    WordBuffer words;  // split_words' working copy, and word_at's spare
    AtomRecordsRead atoms;
};

// 1 when the file was read to its end or its first ENDMDL record and its chains completed; 0
// when it cannot be opened or a record was refused (chains then hold what was read so far).
// When atoms is given, it tells what became of the ATOM records.
int read_pdb_file(ChainList& chains, const EngineOptions& options, AtomRecordsRead* atoms = nullptr);

// Record readers: 1 when the line was accepted or skipped, 0 when it was refused.
int read_atom_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_helix_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_sheet_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_turn_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_ssbond_record(const PdbLine& line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_compnd_record(const PdbLine& line, int& method);
int read_jrnl_record(const PdbLine& line, unsigned char& published, WordBuffer& words);
int read_remark_record(const PdbLine& line, int& method, float& resolution, unsigned char& dssp_made,
                       WordBuffer& words);
int read_expdta_record(const PdbLine& line, int& method, WordBuffer& words);
int read_model_record(int& method);
int read_endmdl_record(ChainList& chains);

}  // namespace kelvorn::engine
