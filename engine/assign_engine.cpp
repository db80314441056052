#include "engine/assign_engine.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine/dssp_compare.h"
#include "engine/geometry.h"
#include "engine/hbonds.h"
#include "engine/helices.h"
#include "engine/outputs.h"
#include "engine/pdb_reader.h"
#include "engine/phipsi_maps.h"
#include "engine/sheets.h"
#include "engine/turns.h"
#include "engine/run_failure.h"
#include "engine/screening.h"
#include "engine/surface.h"

namespace kelvorn::engine {

namespace {

// The output-file option that every batch run passes; no stage reads it.
constexpr const char* kBatchOutputOption = "-fd:\\1.txt";

}  // namespace

std::string out_of_memory(std::string_view path)
{
    try {
        std::string text = kOutOfMemoryMessage;
        text.insert(text.size() - 1, " in " + printable(path));
        return text;
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryMessage;
    }
}

void collect_stopped_results(const RunRecords& run, std::vector<std::string>& results)
{
    try {
        results.assign(2, std::string());
        if (!run.chains_read) return;
        for (const auto& chain : run.chains) {
            for (const Residue& residue : chain->residues) {
                results[0].push_back(one_letter_code(residue.name));
                results[1].push_back('C');
            }
        }
    } catch (const std::bad_alloc&) {
        results.clear();
        results.resize(2);
    }
}

AssignEngine::AssignEngine() = default;
AssignEngine::~AssignEngine() = default;

int AssignEngine::run(const std::string& path) { return run(path, console_messages()); }

int AssignEngine::run(const std::string& path, MessageSink& messages)
{
    EngineOptions options;
    options.messages = &messages;
    // A path that the input-file field cannot hold whole would name another file: fail the run.
    if (path.size() >= sizeof options.input_file) {
        stop_status_ = -1;
        results.assign(2, std::string());
        return 0;
    }
    const std::vector<std::string> arguments{path, kBatchOutputOption};
    parse_options(arguments, options);
    return run_with_options(options);
}

int AssignEngine::run_with_options(const EngineOptions& options)
{
    stop_status_ = -1;
    std::unique_ptr<RunRecords> run;
    try {
        run = std::make_unique<RunRecords>();
        run->options = options;
        run->warnings_name_input = true;
        if (!unit_sphere_) unit_sphere_ = std::make_unique<UnitSphere>();
        run->unit_sphere = unit_sphere_.get();
        return run_pipeline(*run, results);
    } catch (const RunStopped& stop) {
        messages_of(options).write(Stream::err, stop.message() == kOutOfMemoryMessage ? out_of_memory(options.input_file) : stop.message());
        stop_status_ = stop.exit_status();
    } catch (const std::bad_alloc&) {
        messages_of(options).write(Stream::err, out_of_memory(options.input_file));
        stop_status_ = 1;
    }
    if (run) {
        collect_stopped_results(*run, results);
    } else {
        results.clear();
        results.resize(2);
    }
    return 0;
}

void collect_results(const ChainList& chains, std::vector<std::string>& results)
{
    results.clear();
    std::string sequence;
    std::string assignment;
    for (const auto& chain : chains) {
        for (const Residue& residue : chain->residues) {
            sequence.push_back(one_letter_code(residue.name));
            assignment.push_back(residue.props.assigned_letter);
        }
    }
    results.push_back(std::move(sequence));
    results.push_back(std::move(assignment));
}

int run_pipeline(RunRecords& run, std::vector<std::string>& results)
{
    // A file that cannot be read ends the run after reading.
    if (!read_input(run, results)) return 0;
    return assign_chains(run, results);
}

bool read_input(RunRecords& run, std::vector<std::string>& results)
{
    if (!read_pdb_file(run.chains, run.options, &run.atoms)) {
        results.assign(2, std::string());
        return false;
    }
    run.chains_read = true;
    return true;
}

int assign_chains(RunRecords& run, std::vector<std::string>& results)
{
    int result = 1;
    EngineOptions& options = run.options;
    ChainList& chains = run.chains;
    const int chain_count = static_cast<int>(chains.size());
    if (chain_count == 0) result = 0;

    // The stringent test of the file's own assignment (-s with 'a') judges the file-given letters
    // and the torsions; both must exist before the chains are screened, or every chain would look
    // unassigned. Both are made again below in their usual place, with the same values.
    if (options.stringent_letters[0] != '\0' && char_in_set(options.stringent_letters, 'a')) {
        apply_pdb_assignment(chains, chain_count);
        compute_torsions(chains, chain_count);
    }

    // Screening: the run fails (and goes on) when no chain is accepted.
    int accepted = 0;
    for (auto& chain : chains) accepted += check_chain(*chain, options);
    if (accepted == 0) result = 0;

    // The file's own assignment (-b) and the DSSP comparison (-d).
    if (options.file_assignment) {
        apply_pdb_assignment(chains, chain_count);
    }
    if (options.dssp_comparison) {
        compare_with_dssp(chains, chain_count, options);
    }

    // Backbone torsions of every chain.
    compute_torsions(chains, chain_count);

    // Option-driven outputs that end a command once written (they stop the run with end_run(0)).
    if (options.write_sequence) {
        write_sequence_file(chains, options);
    }
    if (options.contact_order) {
        print_contact_order(chains, options);
    }
    if (options.ca_distances) {
        print_ca_distances(chains, options);
    }

    // Phi-Psi maps: the built-in ones unless a map file was given.
    if (options.helix_map_file[0] == '\0') run.helix_map = builtin_helix_map(options);
    else read_phipsi_map(options.helix_map_file, run.helix_map, options);
    if (options.sheet_map_file[0] == '\0') run.sheet_map = builtin_sheet_map(options);
    else read_phipsi_map(options.sheet_map_file, run.sheet_map, options);

    // Amide hydrogens on every chain, accepted or not.
    for (auto& chain : chains) add_amide_hydrogens(*chain);

    // Hydrogen bonds; none at all fails the run (it goes on).
    if (find_hbonds(chains, chain_count, run.hbonds, options) == 0) result = 0;
    drop_weak_duplicate_hbonds(run.hbonds, run.hbonds.count());
    assign_map_cells(chains, chain_count, options);

    // Solvent-accessible area (on by default; feeds no assignment stage), where there is a chain
    // that -c leaves in.
    if (options.area && chain_count > 0 && any_chain_processed(chains, options)) {
        const char* subject = run.warnings_name_input ? options.input_file : nullptr;
        if (run.unit_sphere) compute_residue_area(chains, *run.unit_sphere, messages_of(options), subject);
        else compute_residue_area(chains, messages_of(options), subject);
    }

    // Assignment, chain by chain: helices of i, sheets of (i, j) for every accepted j, turns of i.
    for (int i = 0; i < chain_count; ++i) {
        if (!chains[static_cast<std::size_t>(i)]->valid) continue;
        assign_helices(chains, i, run.hbonds, options, run.helix_map);
        for (int j = 0; j < chain_count; ++j) {
            if (!chains[static_cast<std::size_t>(j)]->valid) continue;
            assign_sheets(chains, i, j, run.hbonds, options, run.sheet_map);
        }
        assign_beta_turns(chains, i);
        assign_gamma_turns(chains, i, run.hbonds);
    }

    collect_results(chains, results);

    // A MolScript script that could not be written fails the run (its message is given).
    if (options.molscript && !write_molscript(chains, options)) result = 0;
    return result;
}

}  // namespace kelvorn::engine
