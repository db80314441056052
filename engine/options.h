// Settings of one engine run and the engine's option syntax:
//     kelvorn-assign [Options] InputFile
// AssignEngine::run always passes the file and "-fd:\1.txt", so a run inside the batch works with
// the defaults below. A rejected argument list stops a command through RunStopped with the usage
// error status 2 (engine/run_failure.h), "--help" with status 0; a value too long for its field
// stops it with status 1. AssignEngine::run never reaches them.
#pragma once

#include <string>
#include <vector>

#include "engine/messages.h"

namespace kelvorn::engine {

inline constexpr int kOptionPathSize = 1025;      // a path of up to 1024 characters
inline constexpr int kChainListSize = 101;        // up to 100 chain ids
inline constexpr int kStringentLettersSize = 20;  // up to 19 letters
inline constexpr int kResidueTextSize = 6;

struct EngineOptions {
    char input_file[kOptionPathSize] = {};
    char output_file[kOptionPathSize] = {};     // -fFile
    char sequence_file[kOptionPathSize] = {};   // -q[File]
    char helix_map_file[kOptionPathSize] = {};  // -phFile
    char sheet_map_file[kOptionPathSize] = {};  // -peFile
    char molscript_file[kOptionPathSize] = {};  // -mFile
    char dssp_file[kOptionPathSize] = {};       // -dFile
    char energy_variant = 'G';
    char read_chains[kChainListSize] = {};      // -rId1Id2..
    char process_chains[kChainListSize] = {};   // -cId1Id2..
    char stringent_letters[kStringentLettersSize] = {};  // -s[xcnmapd]
    char contact_first[kResidueTextSize] = {};  // -xNumber
    char contact_last[kResidueTextSize] = {};   // -yNumber
    int map_size = 0;                 // set by the map loaders
    int read_chain_count = 0;         // length of read_chains
    int process_chain_count = 0;      // length of process_chains
    int min_length = 0;               // -lgNumber
    int max_length = 20000;           // -llNumber
    float map_step = 0.0f;            // set by the map loaders
    float max_donor_acceptor_distance = 6.0f;
    float helix_energy_threshold = -230.0f;   // -tha
    float helix_start_probability = 0.12f;    // -thc
    float helix_end_probability = 0.06f;      // -thd
    float antiparallel_threshold = -240.0f;   // -tea
    float parallel_threshold = -310.0f;       // -teb
    float sheet_threshold_c = 0.0f;           // -tec, stored only
    float sheet_threshold_d = 0.0f;           // -ted, stored only
    float min_resolution = 0.1f;              // -ugNumber
    float max_resolution = 100.0f;            // -ulNumber
    float helix_weight_a = -1.0f;
    float helix_weight_b = 1.0f;
    float sheet_weight_c = -0.2f;
    float sheet_weight_d = 0.2f;
    unsigned char side_chain_bonds = 0;
    unsigned char angle_criteria = 1;
    unsigned char energy_criterion = 1;
    unsigned char detailed_info = 0;        // -i
    unsigned char area = 1;
    unsigned char summary_only = 0;         // -o
    unsigned char report_hbonds = 0;        // -h
    unsigned char file_assignment = 0;      // -b
    unsigned char dssp_comparison = 0;      // -d
    unsigned char molscript = 0;            // -m
    unsigned char write_sequence = 0;       // -q
    unsigned char stringent = 0;            // -s
    unsigned char differences = 0;          // -z (sets -b and -d)
    unsigned char contact_order = 0;        // -k
    unsigned char ca_distances = 0;         // -w
    // Where the run's messages go; the console when none is set.
    MessageSink* messages = nullptr;
};

// The sink of the run these options belong to: the console when none is set.
inline MessageSink& messages_of(const EngineOptions& options)
{
    return options.messages != nullptr ? *options.messages : console_messages();
}

// Sets every field to its built-in default.
void default_options(EngineOptions& options);

// Applies the argument list: entry 0 is the caller's input file (empty when the arguments name
// it), options and the input file from entry 1 on. Returns with the options filled, or stops the
// run (RunStopped) after a message:
// - status 2 (usage errors): the usage text on the error stream after an unknown option
//   ("kelvorn-assign: unknown option '-g'"), a hidden option without "-$" ("kelvorn-assign:
//   option '-i' is taken only with -$"), a malformed or repeated one ("All options must be
//   unique"), more than one input file ("kelvorn-assign: more than one input file: A.pdb
//   B.pdb"); or a message alone for an empty file name or chain list ("Option -f: no file
//   name", "Option -r: no chain list") and for a numeric value that is not a number ("Option
//   -tha: not a number: abc");
// - status 0 for "--help": the usage text on the standard output;
// - status 1 for a value that its field cannot hold whole (the input file or a file name beyond
//   1024 characters, a chain list beyond 100, a residue number beyond 5), which is never cut:
//   "Option -f: file name longer than 1024 characters" (or "Input file: ...").
// Every message goes to the options' message sink.
void parse_options(const std::vector<std::string>& arguments, EngineOptions& options);

// False when two arguments from index 1 on both begin with '-' and are equal.
bool options_unique(const std::vector<std::string>& arguments);
// True when an argument from index 1 on begins with '-' followed by letter.
bool option_present(const std::vector<std::string>& arguments, char letter);

// Writes the usage text (its detailed lines only with -i) to one stream of the options' sink.
void write_usage(const EngineOptions& options, Stream stream);
// A usage error: the usage text on the error stream, then RunStopped(2).
[[noreturn]] void print_usage(const EngineOptions& options);
// "--help": the usage text on the standard output, then RunStopped(0).
[[noreturn]] void print_help(const EngineOptions& options);

}  // namespace kelvorn::engine
