/*
 * Turns chains held in memory into text: a plot script, FASTA sequences, CA distances or contact
 * orders. The four output functions walk the chain list and skip chains whose valid flag is unset.
 * The two that write a file rely on close_written to notice a failed write, since the results of
 * the single writes are not looked at. write_molscript returns to its caller, while the other
 * three finish with end_run(0), so nothing placed after a call to them would run.
 */
#include "engine/outputs.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/geometry.h"
#include "engine/run_failure.h"

namespace kelvorn::engine {

namespace {

constexpr float kContactDistance = 6.0f;
constexpr int kSequenceLineWidth = 60;

// Gives "" for an index outside the chain, so print_contact_order can ask for the last residue of
// an empty chain, which is index -1.
const char* number_text(const Chain& chain, int index)
{
    return index >= 0 && index < chain.residue_count() ? chain.residues[static_cast<std::size_t>(index)].pdb_number : "";
}

}  // namespace

int stream_error(FILE* file)
{
    // errno is cleared so that a value left by an earlier call is not taken for this stream's
    // error. ferror stays set after a failed write and so catches one from long before this flush;
    // EIO stands in when errno says nothing, so a failure never comes back as 0.
    errno = 0;
    if (std::fflush(file) == 0 && !std::ferror(file)) return 0;
    return errno != 0 ? errno : EIO;
}

// The file is closed even when the flush failed, and the pointer must not be used afterwards. The
// first error is kept: a failing fclose counts only when the flush went through.
int close_written(FILE* file)
{
    int error = stream_error(file);
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

// One pass with an open flag. For "HHCH" and 'H' it yields {0, 1} and {3, 3}; the second run
// reaches the end and is closed after the loop. A length of 0 yields no runs.
int find_runs(const char* letters, int length, char letter, std::vector<LetterRun>& runs)
{
    runs.clear();
    bool open = false;
    LetterRun run;
    for (int i = 0; i < length; ++i) {
        if (letters[i] == letter) {
            if (!open) {
                run.first = i;
                open = true;
            }
        } else if (open) {
            run.last = i - 1;
            runs.push_back(run);
            open = false;
        }
    }
    if (open) {
        run.last = length - 1;
        runs.push_back(run);
    }
    return static_cast<int>(runs.size());
}

std::string copy_assigned_letters(const ChainList& chains, int chain_index)
{
    std::string letters;
    const Chain& chain = *chains[static_cast<std::size_t>(chain_index)];
    letters.reserve(chain.residues.size());
    for (const Residue& residue : chain.residues) letters.push_back(residue.props.assigned_letter);
    return letters;
}

bool write_molscript(const ChainList& chains, const EngineOptions& options)
{
    FILE* out = std::fopen(options.molscript_file, "w");
    if (out == nullptr) {
        warn(messages_of(options), 0, "\nCan not open molscript file %s\n\n", printable(options.molscript_file).c_str());
        return false;
    }
    std::fputs("plot\n", out);
    std::fprintf(out, "read mol \"%s\";\n", chains.empty() ? "" : printable(chains[0]->file_name).c_str());
    std::fputs("transform atom * by centre position in amino-acids\n", out);
    std::fputs("by rotation z  0.0\t\n", out);
    std::fputs("by rotation y -260.0\t\n", out);
    std::fputs("by rotation x -40.0;\n", out);

    std::vector<LetterRun> runs;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const Chain& chain = *chains[c];
        if (!chain.valid) continue;
        const std::string id = printable(chain.id);
        // The letters are a copy, so folding all but 'H' and 'E' into 'C' leaves the residues as
        // they were. After it each residue belongs to exactly one helix, strand or coil run.
        std::string letters = copy_assigned_letters(chains, static_cast<int>(c));
        for (char& letter : letters)
            if (letter != 'H' && letter != 'E') letter = 'C';
        const int n = static_cast<int>(letters.size());
        const struct { char letter; const char* kind; } kinds[] = {{'H', "helix"}, {'E', "strand"}, {'C', "coil"}};
        for (const auto& kind : kinds) {
            find_runs(letters.data(), n, kind.letter, runs);
            // run is a copy that can be widened. "CCHHHC" gives helix 2 to 5, then coil 0 to 2 and
            // 5 to 5: the last residue has no successor, so a run that ends there is not extended.
            for (LetterRun run : runs) {
                // Consecutive elements share their boundary residue.
                if (run.last != n - 1) ++run.last;
                std::fprintf(out, "%s from %s%s to %s%s;\n", kind.kind, id.c_str(), number_text(chain, run.first), id.c_str(),
                             number_text(chain, run.last));
            }
        }
    }
    std::fputs("end_plot\n", out);
    if (const int error = close_written(out)) {
        warn(messages_of(options), 0, "\nCan not write molscript file %s: %s\n\n", printable(options.molscript_file).c_str(),
             std::strerror(error));
        return false;
    }
    return true;
}

// Collects the whole text before the file is opened, so a run without valid chains appends nothing
// to it.
void write_sequence_file(const ChainList& chains, const EngineOptions& options)
{
    // The FASTA text of every valid chain, appended to the sequence file or written to the output.
    std::string text;
    for (const auto& chain_ptr : chains) {
        const Chain& chain = *chain_ptr;
        if (!chain.valid) continue;
        text += format(">%s %s  %d %7.3f\n", printable(chain.file_name).c_str(), shown_chain_id(chain.id).c_str(), chain.residue_count(),
                       static_cast<double>(chain.resolution));
        for (int i = 0; i < chain.residue_count(); ++i) {
            // The break goes before residues 60, 120 and so on, so a chain of exactly 60 residues
            // gets one line and no blank one after it.
            if (i > 0 && i % kSequenceLineWidth == 0) text += '\n';
            text += one_letter_code(chain.residues[static_cast<std::size_t>(i)].name);
        }
        text += '\n';
    }
    if (options.sequence_file[0] != '\0') {
        FILE* out = std::fopen(options.sequence_file, "a");
        if (out == nullptr) fatal_error("Error writing sequence file %s\n", printable(options.sequence_file).c_str());
        std::fwrite(text.data(), 1, text.size(), out);
        if (const int error = close_written(out))
            fatal_error("Error writing sequence file %s: %s\n", printable(options.sequence_file).c_str(), std::strerror(error));
    } else {
        MessageSink& messages = messages_of(options);
        messages.write(Stream::out, text);
    }
    end_run(0);
}

// Goes over ordered pairs: a pair shows up in both directions, and a residue is listed against
// itself with 0.000. Three residues with a CA give nine lines. The numbers printed are 0-based
// indexes, not the file's residue numbers.
void print_ca_distances(const ChainList& chains, const EngineOptions& options)
{
    MessageSink& messages = messages_of(options);
    for (const auto& chain_i : chains) {
        if (!chain_i->valid) continue;
        for (const auto& chain_j : chains) {
            if (!chain_j->valid) continue;
            for (int a = 0; a < chain_i->residue_count(); ++a) {
                int ca_a = -1;
                if (!find_atom(*chain_i, a, "CA", ca_a)) continue;
                const Residue& ra = chain_i->residues[static_cast<std::size_t>(a)];
                for (int b = 0; b < chain_j->residue_count(); ++b) {
                    int ca_b = -1;
                    if (!find_atom(*chain_j, b, "CA", ca_b)) continue;
                    const Residue& rb = chain_j->residues[static_cast<std::size_t>(b)];
                    messages.out("%s %d <-> %s %d : %7.3f\n", shown_chain_id(chain_i->id).c_str(), a,
                                shown_chain_id(chain_j->id).c_str(), b,
                                static_cast<double>(distance(ra.coordinates[ca_a], rb.coordinates[ca_b])));
                }
            }
        }
    }
    end_run(0);
}

// Example: for first 0 and end 3, one contact between residues 0 and 1 and one between 0 and 2
// give a separation sum of 3 over 2 contacts, and 100 x 3 / 2 / 4 = 37.5. Contacts are counted per
// atom pair, so two residues may add several.
double contact_order(const Chain& chain, int first, int end)
{
    // 64-bit sums: a long chain has far more atom pairs than an int counts.
    std::int64_t separation_sum = 0;
    std::int64_t contacts = 0;
    for (int p = first; p < end - 1; ++p) {
        const Residue& rp = chain.residues[static_cast<std::size_t>(p)];
        // q starts after p, so atoms of one residue are not paired with each other and a
        // separation is at least 1.
        for (int q = p + 1; q < end; ++q) {
            const Residue& rq = chain.residues[static_cast<std::size_t>(q)];
            for (int a = 0; a < rp.atom_count; ++a) {
                if (std::strcmp(rp.atom_names[a], "H") == 0) continue;
                for (int b = 0; b < rq.atom_count; ++b) {
                    if (std::strcmp(rq.atom_names[b], "H") == 0) continue;
                    if (distance(rp.coordinates[a], rq.coordinates[b]) < kContactDistance) {
                        separation_sum += std::abs(p - q);
                        ++contacts;
                    }
                }
            }
        }
    }
    // A range without any contact has no mean separation: it is given the contact order 0.0.
    if (contacts == 0) return 0.0;
    return 100.0 * static_cast<double>(separation_sum) / static_cast<double>(contacts) / (end - first + 1);
}

// The range is looked up anew in each valid chain. A chain that lacks a requested residue stops
// the run there, after the lines of the chains before it have gone out.
void print_contact_order(const ChainList& chains, const EngineOptions& options)
{
    for (const auto& chain_ptr : chains) {
        const Chain& chain = *chain_ptr;
        if (!chain.valid) continue;
        int first = 0;
        const char* first_text = number_text(chain, 0);
        if (options.contact_first[0] != '\0') {
            if (!find_residue(chain, options.contact_first, first))
                fatal_error("Residue %s does not exist in %s chain %s\n", options.contact_first, chain.pdb_code,
                            shown_chain_id(chain.id).c_str());
            first_text = options.contact_first;
        }
        int end = chain.residue_count();
        const char* end_text = number_text(chain, end - 1);
        if (options.contact_last[0] != '\0') {
            if (!find_residue(chain, options.contact_last, end))
                fatal_error("Residue %s does not exist in %s chain %s\n", options.contact_last, chain.pdb_code,
                            shown_chain_id(chain.id).c_str());
            end_text = options.contact_last;
        }
        messages_of(options).out("%s %s %d ( %s ) %d ( %s ) %5.1f\n", chain.pdb_code, shown_chain_id(chain.id).c_str(), first, first_text,
                    end - 1, end_text, contact_order(chain, first, end));
    }
    end_run(0);
}

}  // namespace kelvorn::engine
