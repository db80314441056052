// The assignment engine's one entry point: run(path) reads one PDB file, assigns its secondary
// structure and leaves the one-letter sequence and the assignment letters in `results`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/options.h"
#include "engine/pdb_reader.h"
#include "engine/records.h"

namespace kelvorn::engine {

struct UnitSphere;

class AssignEngine {
public:
    AssignEngine();
    virtual ~AssignEngine();

    // 1 on success, 0 on failure; `results` holds exactly two strings after every call:
    // results[0] the sequence, results[1] the assignment letters (both empty when nothing was read).
    int run(const std::string& path);
    // The same, with the run's messages written to the given sink instead of the console.
    int run(const std::string& path, MessageSink& messages);

    // The same pipeline with options already parsed; run(path) calls it with the defaults and the
    // path as input file. Messages go to options.messages. A warning that would not otherwise say
    // which file it concerns names the input file, for a caller whose messages of many files share
    // one stream.
    int run_with_options(const EngineOptions& options);

    // After a run that was stopped (engine/run_failure.h): the exit status that a one-file command
    // should end with; -1 after a run that went to its end.
    int stop_status() const { return stop_status_; }

    std::vector<std::string> results;

private:
    int stop_status_ = -1;
    // The surface's unit sphere, built by the first run and kept for the engine's later runs.
    std::unique_ptr<UnitSphere> unit_sphere_;
};

// The working records of one run; built at its start and released when it ends.
struct RunRecords {
    EngineOptions options;
    ChainList chains;  // at most kMaxChains
    HBondTable hbonds;  // at most kMaxHBonds
    PhiPsiMap helix_map;
    PhiPsiMap sheet_map;
    bool chains_read = false;  // set once the reader has completed the chains
    AtomRecordsRead atoms;     // what became of the file's ATOM records
    UnitSphere* unit_sphere = nullptr;  // the engine's kept unit sphere; none: the run builds its own
    // The surface's warning of a run with nothing to measure names the input file.
    bool warnings_name_input = false;
};

// The message of a run that ran out of memory, naming its input file, for a caller whose messages
// of many files share one stream: "Out of  memory in <path>\n".
std::string out_of_memory(std::string_view path);

// Empties results, then appends the sequence string (one_letter_code of every residue of every
// chain, in order) and the assignment string (the assigned letter of each of them).
void collect_results(const ChainList& chains, std::vector<std::string>& results);

// results of a run that was stopped: the sequence and 'C' at every residue when the chains were
// read, two empty strings otherwise.
void collect_stopped_results(const RunRecords& run, std::vector<std::string>& results);

// Steps of one run over records already holding its options; returns the run's result (1/0).
// May throw RunStopped; AssignEngine turns that into a failed run. It is read_input followed,
// when the reader succeeded, by assign_chains.
int run_pipeline(RunRecords& run, std::vector<std::string>& results);

// The first step: reads the input file into the chains and run.atoms. False when the reader failed;
// results are then two empty strings and the run's result is 0.
bool read_input(RunRecords& run, std::vector<std::string>& results);

// Every step after reading; returns the run's result (1/0). A run without a chain, or whose -c
// names none of its chains, does not reach the surface: it has nothing to measure.
int assign_chains(RunRecords& run, std::vector<std::string>& results);

}  // namespace kelvorn::engine
