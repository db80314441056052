/*
 * Writes the text report, section by section, from the chain table and the bond table, both of
 * which it only reads. write_report() fixes the order of the sections. Each section function here
 * first makes a blank line template that carries the PDB code of the first chain, then formats its
 * lines and lets print_report_line() lay them over that template. Chain ids and file names are
 * escaped before they are printed, so a control byte cannot break a line. Structure letters, turns
 * and bonds must be in the records beforehand, since little is computed here beyond finding runs
 * of equal letters.
 */
#include "engine/report.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "engine/compare_stats.h"
#include "engine/outputs.h"
#include "engine/run_failure.h"

namespace kelvorn::engine {

namespace {

const Chain& chain_at(const ChainList& chains, int index) { return *chains[static_cast<std::size_t>(index)]; }

// Takes the smaller of the caller's count and the real list size, so that subscripts stay inside
// the list; a negative count gives an empty loop.
int usable_count(const ChainList& chains, int chain_count)
{
    return chain_count < static_cast<int>(chains.size()) ? chain_count : static_cast<int>(chains.size());
}

const char* const kHeadingRem = "REM";

// The part of a file name that a CHN line has room for: its first 40 bytes, then escaped, so that
// an escape is never cut in two.
constexpr std::size_t kShownNameBytes = 40;

std::string shown_name_start(const char* name)
{
    return printable(std::string_view(name, strnlen(name, kShownNameBytes)));
}

// One side of a hydrogen bond as the listing shows it: the partner residue and the bond's values.
std::string bond_partner(const HBond& bond, const Chain* chain, int residue)
{
    // A partner that cannot be resolved gives an empty text, and the caller's line then ends after
    // its arrow.
    if (chain == nullptr || residue < 0 || residue >= chain->residue_count()) return std::string();
    const Residue& r = chain->residues[static_cast<std::size_t>(residue)];
    // The residue is shown by its zero-based index, as the callers do for their own side, whereas
    // report_detailed() counts from 1.
    return format("%4s %s %4s %4d %4.1f %6.1f %6.1f %6.1f %6.1f ", r.name, shown_chain_id(chain->id).c_str(), r.pdb_number,
                  residue, static_cast<double>(bond.donor_acceptor_distance), static_cast<double>(bond.acceptor_angle),
                  static_cast<double>(bond.donor_angle), static_cast<double>(bond.donor_plane_angle),
                  static_cast<double>(bond.acceptor_plane_angle));
}

}  // namespace

void report_line_template(ReportTemplate& tmpl, const ChainList& chains)
{
    std::memset(tmpl.text, ' ', kReportWidth);
    const char* code = chains.empty() ? "~~~~" : chains[0]->pdb_code;
    for (int i = 0; i < 4 && code[i] != '\0'; ++i) tmpl.text[kReportTextWidth + i] = code[i];
    tmpl.text[kReportWidth - 1] = '\n';
    tmpl.text[kReportWidth] = '\0';
}

void print_report_line(const ReportTemplate& tmpl, const std::string& text, FILE* file)
{
    // Longer text would overwrite the template's line end, so it is written whole with a line end
    // of its own and without the PDB code at the right.
    if (text.size() >= static_cast<std::size_t>(kReportWidth - 1)) {
        std::fputs(text.c_str(), file);
        std::fputc('\n', file);
        return;
    }
    char line[kReportWidth + 1];
    std::memcpy(line, tmpl.text, sizeof line);
    // The text is copied without a terminator, so the template's blanks, code and line end remain
    // visible behind it. Text that reaches past kReportTextWidth covers the code.
    std::memcpy(line, text.data(), text.size());
    std::fputs(line, file);
}

int replace_char(char* text, char from, char to)
{
    if (from == '\0') return 0;
    int count = 0;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p == from) {
            *p = to;
            ++count;
        }
    }
    return count;
}

const char* structure_name(char letter)
{
    // Two alphabets share this switch: the letters of the residue assignment and the turn codes of
    // a TurnRecord. They do not overlap, so one function can name both.
    switch (letter) {
    case 'H': return "AlphaHelix";
    case 'G': return "310Helix";
    case 'I': return "PiHelix";
    case 'E': return "Strand";
    case 'B':
    case 'b': return "Bridge";
    case 'C': return "Coil";
    // The digits are codes, not the numerals of the turn types: '4' is type II' and '8' is type
    // IV.
    case '1': return "TurnI";
    case '2': return "TurnI'";
    case '3': return "TurnII";
    case '4': return "TurnII'";
    case '5': return "TurnVIa";
    case '6': return "TurnVIb";
    case '7': return "TurnVIII";
    case '8': return "TurnIV";
    case '@': return "GammaClassic";
    case '&': return "GammaInv";
    case 'T': return "Turn";
    default: return "Unknown";
    }
}

int has_assignment(const ChainList& chains, int chain_count)
{
    // Chains with valid cleared are searched too. As 'C' is also the initial letter, 0 can mean
    // that no assignment took place or that it found coil alone.
    for (int c = 0; c < usable_count(chains, chain_count); ++c)
        for (const Residue& residue : chain_at(chains, c).residues)
            if (residue.props.assigned_letter != 'C') return 1;
    return 0;
}

FILE* open_or_die(const char* path, const char* mode, const char* label)
{
    FILE* file = std::fopen(path, mode);
    // cannot_open() ends in fatal_error(), which throws, so the return below is reached only with
    // an open file; closing it is up to the caller.
    if (file == nullptr) cannot_open(path, mode, label);
    return file;
}

void cannot_open(const char* path, const char* mode, const char* label)
{
    fatal_error("%s: can't open file %s mode %s\n", label, printable(path).c_str(), mode);
}

void report_header(const ChainList& chains, FILE* file)
{
    if (chains.empty() || chains[0]->info_lines.empty()) return;
    ReportTemplate tmpl;
    report_line_template(tmpl, chains);
    print_report_line(tmpl, std::string("REM  ------------------------ ") + "General information" +
                                " -----------------------", file);
    print_report_line(tmpl, kHeadingRem, file);
    for (const std::string& info : chains[0]->info_lines) {
        // replace_char() edits NUL-terminated text in place, while info is const, so each line is
        // changed in a copy that gets its own terminator.
        std::vector<char> text(info.begin(), info.end());
        text.push_back('\0');
        replace_char(text.data(), '\n', ' ');
        // A file with DOS line ends leaves a carriage return before the line end.
        replace_char(text.data(), '\r', ' ');
        print_report_line(tmpl, text.data(), file);
    }
    print_report_line(tmpl, kHeadingRem, file);
}

void report_summary(const ChainList& chains, int chain_count, FILE* file)
{
    ReportTemplate tmpl;
    report_line_template(tmpl, chains);
    print_report_line(tmpl, std::string("REM  -------------------- ") + "Secondary structure summary" +
                                " -------------------", file);
    for (int c = 0; c < usable_count(chains, chain_count); ++c) {
        const Chain& chain = chain_at(chains, c);
        if (!chain.valid) continue;
        print_report_line(tmpl, kHeadingRem, file);
        print_report_line(tmpl, "CHN  " + shown_name_start(chain.file_name) + " " + shown_chain_id(chain.id), file);
        const int n = chain.residue_count();
        // Residues go out in blocks. If a block held 50, a chain of 120 would give first = 0, 50
        // and 100 with sizes 50, 50 and 20; an empty chain gives no block.
        for (int first = 0; first < n; first += kSummaryBlock) {
            const int size = n - first < kSummaryBlock ? n - first : kSummaryBlock;
            // The three prefixes are each ten characters wide, for numbers of up to four digits,
            // so the ruler, the sequence and the structure line up column by column.
            std::string ruler = "REM       ";
            std::string sequence = format("SEQ  %-4d ", first + 1);
            std::string structure = "STR       ";
            for (int k = 0; k < kSummaryBlock; ++k) {
                if (k < size) {
                    const Residue& r = chain.residues[static_cast<std::size_t>(first + k)];
                    ruler.push_back((k + 1) % 10 == 0 ? '.' : ' ');
                    sequence.push_back(one_letter_code(r.name));
                    structure.push_back(r.props.assigned_letter == 'C' ? ' ' : r.props.assigned_letter);
                } else {
                    sequence.push_back(' ');
                }
            }
            // first + size is the 1-based number of the block's last residue: 100 + 20 = 120 for
            // the last block of the example above.
            sequence += format(" %4d", first + size);
            structure += "     ";
            print_report_line(tmpl, kHeadingRem, file);
            print_report_line(tmpl, ruler, file);
            print_report_line(tmpl, sequence, file);
            print_report_line(tmpl, structure, file);
        }
    }
}

void report_runs(const ChainList& chains, int chain_count, FILE* file)
{
    if (!has_assignment(chains, chain_count)) return;
    ReportTemplate tmpl;
    report_line_template(tmpl, chains);
    for (int i = 0; i < 3; ++i) print_report_line(tmpl, kHeadingRem, file);
    std::vector<LetterRun> runs;
    // The letter is the outer loop, so the strands of all chains follow the helices of all chains;
    // bridges, turns and coil are not listed here.
    for (char letter : {'H', 'G', 'I', 'E'}) {
        for (int c = 0; c < usable_count(chains, chain_count); ++c) {
            const Chain& chain = chain_at(chains, c);
            if (!chain.valid) continue;
            const std::string letters = copy_assigned_letters(chains, c);
            // Positions in the string are used as residue indices below, so it must hold one
            // letter per residue in chain order. The loop prints the whole vector after each call
            // and relies on find_runs() to drop the runs of the previous one.
            find_runs(letters.data(), static_cast<int>(letters.size()), letter, runs);
            const std::string id = shown_chain_id(chain.id);
            for (const LetterRun& run : runs) {
                const Residue& a = chain.residues[static_cast<std::size_t>(run.first)];
                const Residue& b = chain.residues[static_cast<std::size_t>(run.last)];
                print_report_line(tmpl, format("LOC  %-10s   %3s  %4s %s      %3s   %4s %s", structure_name(letter), a.name,
                                               a.pdb_number, id.c_str(), b.name, b.pdb_number, id.c_str()),
                                  file);
            }
        }
    }
}

void report_turns(const ChainList& chains, int chain_count, FILE* file)
{
    bool any = false;
    for (int c = 0; c < usable_count(chains, chain_count); ++c)
        if (chain_at(chains, c).valid && chain_at(chains, c).assigned_turn_count() > 0) any = true;
    if (!any) return;
    ReportTemplate tmpl;
    report_line_template(tmpl, chains);
    for (int c = 0; c < usable_count(chains, chain_count); ++c) {
        const Chain& chain = chain_at(chains, c);
        if (!chain.valid) continue;
        const std::string id = shown_chain_id(chain.id);
        // These are the turns the engine assigned, not the file's own TURN records. A record has
        // no chain id, so both ends are printed with the id of the chain that holds it.
        for (const TurnRecord& turn : chain.assigned_turns)
            print_report_line(tmpl, format("LOC  %-11s  %3s  %4s %s      %3s   %4s %s", structure_name(turn.turn_code),
                                           turn.first_name, turn.first_number, id.c_str(), turn.last_name, turn.last_number,
                                           id.c_str()),
                              file);
    }
}

void report_disulfides(const ChainList& chains, FILE* file)
{
    if (chains.empty()) return;
    ReportTemplate tmpl;
    report_line_template(tmpl, chains);
    // Only the first chain's list is read; each record names the chains of both its ends, so a
    // bond between two chains can be shown from it. The record holds no residue names, hence the
    // fixed CYS. Both source labels are six characters wide, which keeps the line ends level.
    for (const DisulfideRecord& ss : chains[0]->disulfides)
        print_report_line(tmpl, format("LOC  Disulfide    CYS  %4s %s      CYS   %4s %s         ", ss.first_number,
                                       shown_chain_id(ss.first_chain).c_str(), ss.last_number,
                                       shown_chain_id(ss.last_chain).c_str()) +
                                    (ss.source == 1 ? "   PDB" : "ENGINE"),
                          file);
}

void report_detailed(const ChainList& chains, int chain_count, FILE* file, const EngineOptions& options)
{
    ReportTemplate tmpl;
    report_line_template(tmpl, chains);
    print_report_line(tmpl, kHeadingRem, file);
    print_report_line(tmpl, std::string("REM  --------------- ") + "Detailed secondary structure assignment" +
                                "-------------", file);
    print_report_line(tmpl, kHeadingRem, file);
    print_report_line(tmpl, "REM  |---Residue---|    |--Structure--|   |-Phi-|   |-Psi-|  |-Area-|      ", file);
    for (int c = 0; c < usable_count(chains, chain_count); ++c) {
        const Chain& chain = chain_at(chains, c);
        if (!chain.valid) continue;
        const std::string id = shown_chain_id(chain.id);
        // Columns 26-28 (1-based) take the file's letter, 28-30 the DSSP letter; an escaped chain
        // id moves them to the right.
        const std::size_t at = 25 + id.size() - 1;
        for (int j = 0; j < chain.residue_count(); ++j) {
            const Residue& r = chain.residues[static_cast<std::size_t>(j)];
            const ResidueProps& p = r.props;
            std::string line = format("ASG  %3s %s %4s %4d    %c   %11s   %7.2f   %7.2f   %7.1f", r.name, id.c_str(),
                                      r.pdb_number, j + 1, p.assigned_letter, structure_name(p.assigned_letter),
                                      static_cast<double>(p.phi), static_cast<double>(p.psi), static_cast<double>(p.area));
            // at + 2 is the highest index written, hence the length of at + 3. With a
            // one-character id the assigned letter stands at index 24, at is 25 and the file's
            // letter lands on 26; a four-character id shifts all of them by 3.
            if (options.file_assignment && line.size() >= at + 3) {
                line[at] = ' ';
                line[at + 1] = p.file_given_letter;
                line[at + 2] = ' ';
            }
            // Both blocks write the same blank to index at + 2, so either option works without the
            // other. The DSSP area goes on the end, where it moves no column.
            if (options.dssp_comparison && line.size() >= at + 5) {
                line[at + 2] = ' ';
                line[at + 3] = p.dssp_letter;
                line[at + 4] = ' ';
                line += format(" %6.1f ", static_cast<double>(p.dssp_area));
            }
            print_report_line(tmpl, line, file);
        }
    }
}

void report_hydrogen_bonds(const ChainList& chains, int chain_count, const HBondTable& hbonds, FILE* file)
{
    ReportTemplate tmpl;
    report_line_template(tmpl, chains);
    print_report_line(tmpl, kHeadingRem, file);
    print_report_line(tmpl, std::string("REM  ------------------ ") + "Mainchain hydrogen bonds" +
                                " ------------------------", file);
    print_report_line(tmpl, kHeadingRem, file);
    print_report_line(tmpl, "REM  Definition of Barrowe et al., J.Mol.Biol. 226:1143-1159, 1992", file);
    print_report_line(tmpl, "REM  A1 is the angle between the planes of donor complex and O..N-C", file);
    print_report_line(tmpl, "REM  A2 is the angle between the planes of acceptor complex and N..O=C", file);
    print_report_line(tmpl, kHeadingRem, file);
    const int n = usable_count(chains, chain_count);
    const Chain* first = chains.empty() ? nullptr : chains[0].get();
    print_report_line(tmpl, format("HBT  %-6d", first ? first->angular_bond_counts[kAngularTotal] : 0), file);
    print_report_line(tmpl, format("HBI  %-6d", first ? first->angular_bond_counts[kAngularInterChain] : 0), file);
    for (int c = 0; c < n; ++c) {
        const Chain& chain = chain_at(chains, c);
        if (!chain.valid) continue;
        // The full file name is printed here, not its first 40 bytes, so a long one can make
        // print_report_line() write the line without padding.
        print_report_line(tmpl, format("HBC  %-6d  %s %s %4d", chain.angular_bond_counts[kAngularIntraChain],
                                       printable(chain.file_name).c_str(), shown_chain_id(chain.id).c_str(),
                                       chain.residue_count()),
                          file);
    }
    print_report_line(tmpl, kHeadingRem, file);
    print_report_line(tmpl, "REM  |--Residue 1--|     |--Residue 2--|  N-O N..O=C O..N-C     A1     A2", file);
    const int bond_count = hbonds.count();
    // Slot values are indices into the run's bond list; one outside the list becomes null and the
    // loops below skip it.
    auto bond_at = [&](int index) -> const HBond* {
        return index >= 0 && index < bond_count ? &hbonds.bonds[static_cast<std::size_t>(index)] : nullptr;
    };
    for (int c = 0; c < n; ++c) {
        const Chain& chain = chain_at(chains, c);
        if (!chain.valid) continue;
        const std::string id = shown_chain_id(chain.id);
        for (int j = 0; j < chain.residue_count(); ++j) {
            const Residue& r = chain.residues[static_cast<std::size_t>(j)];
            const ResidueBonds& slots = r.bonds;
            // The second test keeps the loop inside the slot array should donor_count be larger
            // than the number of slots.
            for (int k = 0; k < slots.donor_count && k < kMaxBondSlots; ++k) {
                const HBond* bond = bond_at(slots.donor_bonds[k]);
                // Only bonds with angular_flag set are listed, and the acceptor is tested before
                // its chain is read for bond_partner(). A bond held by both residues can appear
                // twice: as DNR under the donor and as ACC under the acceptor.
                if (bond == nullptr || !bond->angular_flag || bond->acceptor == nullptr) continue;
                print_report_line(tmpl, format("DNR %4s %s %4s %4d -> ", r.name, id.c_str(), r.pdb_number, j) +
                                            bond_partner(*bond, bond->acceptor->chain, bond->acceptor->residue),
                                  file);
            }
            for (int k = 0; k < slots.acceptor_count && k < kMaxBondSlots; ++k) {
                const HBond* bond = bond_at(slots.acceptor_bonds[k]);
                if (bond == nullptr || !bond->angular_flag || bond->donor == nullptr) continue;
                print_report_line(tmpl, format("ACC %4s %s %4s %4d -> ", r.name, id.c_str(), r.pdb_number, j) +
                                            bond_partner(*bond, bond->donor->chain, bond->donor->residue),
                                  file);
            }
        }
    }
}

void write_report(const ChainList& chains, const HBondTable& hbonds, const EngineOptions& options, FILE* file)
{
    const int chain_count = static_cast<int>(chains.size());
    if (options.summary_only) {
        report_summary(chains, chain_count, file);
        return;
    }
    // The header, runs, turns and disulfides print nothing when they have no data, while the
    // summary and the detailed listing print at least their headings.
    report_header(chains, file);
    report_summary(chains, chain_count, file);
    report_runs(chains, chain_count, file);
    report_turns(chains, chain_count, file);
    report_disulfides(chains, file);
    report_detailed(chains, chain_count, file, options);
    // Beside the listing with its file-given and DSSP columns: the per-chain comparison line,
    // with the segment counts when -z asked for the differences.
    if (options.differences || (options.file_assignment && options.dssp_comparison))
        report_assignment_differences(chains, chain_count, options.differences ? 1 : 0, file);
    if (options.report_hbonds) report_hydrogen_bonds(chains, chain_count, hbonds, file);
}

}  // namespace kelvorn::engine
