// The engine report: a line-oriented text report of one file's assignment on an 80-column template.
// Every line is the template (blanks, the first chain's PDB code in columns 76-79, the line end)
// with the line's text written over its start. Sections: header with the file's general information,
// secondary-structure summary, location lines of helices and strands, of turns and of disulfide
// bonds, the detailed per-residue listing and the main-chain hydrogen-bond listing.
#pragma once

#include <cstdio>
#include <string>

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

inline constexpr int kReportWidth = 80;    // characters of a line, its line end included
inline constexpr int kReportTextWidth = 75;  // blanks before the PDB code
inline constexpr int kSummaryBlock = 50;   // residues per summary block

struct ReportTemplate {
    char text[kReportWidth + 1] = {};
};

// Blanks in columns 1-75, the first chain's PDB code (4 characters) in 76-79, the line end in 80.
void report_line_template(ReportTemplate& tmpl, const ChainList& chains);

// Writes text over the start of the template and the line to file. A text of more than 75
// characters covers the PDB code; one that would reach the line end is written whole and ended.
void print_report_line(const ReportTemplate& tmpl, const std::string& text, FILE* file);

// Replaces every `from` by `to` in the terminated text; returns how many. from = 0 replaces nothing.
int replace_char(char* text, char from, char to);

// "AlphaHelix", "310Helix", "PiHelix", "Strand", "Bridge", "Coil", the turn types, or "Unknown".
const char* structure_name(char letter);

// 1 when some residue of some chain has an assigned letter other than 'C'.
int has_assignment(const ChainList& chains, int chain_count);

// Opens the file, or stops the run with "%s: can't open file %s mode %s\n" (label, path, mode).
FILE* open_or_die(const char* path, const char* mode, const char* label);
// Stops the run with that message: the file could not be opened that way.
[[noreturn]] void cannot_open(const char* path, const char* mode, const char* label);

void report_header(const ChainList& chains, FILE* file);
void report_summary(const ChainList& chains, int chain_count, FILE* file);
void report_runs(const ChainList& chains, int chain_count, FILE* file);
void report_turns(const ChainList& chains, int chain_count, FILE* file);
void report_disulfides(const ChainList& chains, FILE* file);
void report_detailed(const ChainList& chains, int chain_count, FILE* file, const EngineOptions& options);
void report_hydrogen_bonds(const ChainList& chains, int chain_count, const HBondTable& hbonds, FILE* file);

// The whole report as the kelvorn-assign command writes it: with -o the summary only; otherwise
// the header, the summary, the location lines of runs, turns and disulfides, the detailed listing
// and, with -h, the hydrogen-bond listing.
void write_report(const ChainList& chains, const HBondTable& hbonds, const EngineOptions& options, FILE* file);

}  // namespace kelvorn::engine
