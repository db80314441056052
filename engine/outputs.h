// Option-driven outputs of the engine: the MolScript plot script (-m), the FASTA sequence file (-q),
// the CA-CA distance listing (-w) and the contact order of a residue range (-k with -x and -y).
// The sequence file, the distances and the contact order finish a command: once written they stop
// the run with end_run(0) (engine/run_failure.h); their failures stop it with status 1.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

// The error (an errno value) of a C stream that was written to, once what it holds is flushed; 0
// when every write went through.
int stream_error(FILE* file);
// The same, then closes the file (a failing close counts as well).
int close_written(FILE* file);

// A maximal run of one letter: first and last residue index, both included.
struct LetterRun {
    int first = 0;
    int last = 0;
};

// The maximal runs of letter in the first length characters of letters, in order; returns their
// number.
int find_runs(const char* letters, int length, char letter, std::vector<LetterRun>& runs);

// The assigned letter of every residue of chains[chain_index], in residue order.
std::string copy_assigned_letters(const ChainList& chains, int chain_index);

// -m: the MolScript script of the valid chains' helices, strands and coils. False when it was not
// written whole, after the message: a file that cannot be opened ("\nCan not open molscript file
// %s\n\n") or written ("\nCan not write molscript file %s: <reason>\n\n"). The run goes on.
bool write_molscript(const ChainList& chains, const EngineOptions& options);

// -q: the one-letter sequences of the valid chains in FASTA form, appended to the sequence file or
// written to the standard output; then stops the run with status 0. A sequence file that cannot be
// opened ("Error writing sequence file %s\n") or written ("Error writing sequence file %s:
// <reason>\n") stops it with status 1.
[[noreturn]] void write_sequence_file(const ChainList& chains, const EngineOptions& options);

// -w: every CA-CA distance between residues of valid chains; then stops the run with status 0.
[[noreturn]] void print_ca_distances(const ChainList& chains, const EngineOptions& options);

// -k: the contact order of the range given by -x and -y (whole chain by default) of each valid
// chain; then stops the run with status 0. A range residue that the chain lacks stops it with 1.
[[noreturn]] void print_contact_order(const ChainList& chains, const EngineOptions& options);

// The contact order of residues [first, end) of one chain: 100 x (mean sequence separation of the
// atom pairs closer than 6.0 angstrom, atoms named "H" left out) / (end - first + 1); 0.0 when the
// range holds no contact.
double contact_order(const Chain& chain, int first, int end);

}  // namespace kelvorn::engine
