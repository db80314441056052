// The PDB file reader: turns one coordinate file into the run's chain table, first model only.
#pragma once

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

inline constexpr int kMaxLineLength = 1023;  // characters per line read; longer lines are split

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
    WordBuffer words;
};

// 1 when the file was read to its end or its first ENDMDL record and its chains completed; 0
// when it cannot be opened or a record was refused (chains then hold what was read so far).
int read_pdb_file(ChainList& chains, const EngineOptions& options);

// Record readers: 1 when the line was accepted or skipped, 0 when it was refused.
int read_atom_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_helix_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_sheet_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_turn_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_ssbond_record(const char* line, ChainList& chains, const EngineOptions& options, ReaderState& state);
int read_compnd_record(const char* line, int& method);
int read_jrnl_record(const char* line, unsigned char& published, WordBuffer& words);
int read_remark_record(const char* line, int& method, float& resolution, unsigned char& dssp_made,
                       WordBuffer& words);
int read_expdta_record(const char* line, int& method, WordBuffer& words);
int read_model_record(int& method);
int read_endmdl_record(ChainList& chains);

}  // namespace kelvorn::engine
