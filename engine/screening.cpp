/*
 * Decides chain by chain whether it takes part in the assignment. check_chain runs its tests in a
 * fixed order and stops at the first failure, where ignore_chain writes the reason and clears
 * valid. Without the stringent option only the chain selection and the minimum residue count
 * matter; with it come value ranges, non-standard residues, length and resolution limits and the
 * tests picked by the option's letters. The last of these judges the file's own helix, strand and
 * turn records by content, span and overlap.
 */
#include "engine/screening.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace kelvorn::engine {

namespace {

// This limit holds without the stringent option too. The rejection message in check_chain spells
// out the 5, so the two change together.
constexpr int kMinimumResidues = 5;
constexpr float kMinCoordinate = -100.0f;
constexpr float kMaxCoordinate = 180.0f;
constexpr float kMaxTemperatureFactor = 1000.0f;
// Exactly 4 percent still passes: 4 non-standard residues in 100 are accepted, 5 are not.
constexpr double kMaxNonStandardPercent = 4.0;
constexpr float kMinAssignedFraction = 0.4f;
constexpr float kMaxAssignedFraction = 0.9f;
constexpr float kMaxUnassignedHelicalFraction = 0.4f;
constexpr int kMaxRecordSpan = 100;

using Range = std::pair<int, int>;  // first and last residue index

bool in_range(float value, float low, float high)
{
    return value >= low && value <= high;  // false for NaN too
}

// Counts non-standard names while it checks the values of at most kAtomSlots atoms per residue. It
// stops at the first value out of range, so after a false result the two counts stored in the
// chain cover only what was read up to there.
bool atoms_in_range(Chain& chain)
{
    int nonstandard_residues = 0;
    int nonstandard_atoms = 0;
    bool clean = true;
    for (const Residue& residue : chain.residues) {
        if (!is_standard_residue(residue.name)) ++nonstandard_residues;
        for (int a = 0; a < residue.atom_count && a < kAtomSlots && clean; ++a) {
            if (!is_standard_atom(residue.atom_names[a])) ++nonstandard_atoms;
            clean = in_range(residue.coordinates[a][0], kMinCoordinate, kMaxCoordinate) &&
                    in_range(residue.coordinates[a][1], kMinCoordinate, kMaxCoordinate) &&
                    in_range(residue.coordinates[a][2], kMinCoordinate, kMaxCoordinate) &&
                    in_range(residue.occupancy[a], 0.0f, 1.0f) &&
                    in_range(residue.temperature_factor[a], 0.0f, kMaxTemperatureFactor);
        }
        if (!clean) break;
    }
    chain.nonstandard_residue_count = nonstandard_residues;
    chain.nonstandard_atom_count = nonstandard_atoms;
    return clean;
}

// One N, O or C atom anywhere in the chain is enough; a chain of CA atoms alone gives false.
bool has_backbone_atom(const Chain& chain)
{
    for (int r = 0; r < chain.residue_count(); ++r) {
        int atom = -1;
        if (find_atom(chain, r, "N", atom) || find_atom(chain, r, "O", atom) || find_atom(chain, r, "C", atom)) {
            return true;
        }
    }
    return false;
}

// Both ends found in the chain and 0 <= last - first <= kMaxRecordSpan.
bool record_span(const Chain& chain, const char* first_number, const char* last_number, Range& range)
{
    if (!find_residue(chain, first_number, range.first)) return false;
    if (!find_residue(chain, last_number, range.second)) return false;
    // Equal ends give span 0 and pass, ends in reverse order give a negative span and fail. The
    // largest span, 100, covers 101 residues.
    const int span = range.second - range.first;
    return span >= 0 && span <= kMaxRecordSpan;
}

void add_range(std::vector<Range>& ranges, const Range& range)
{
    // Ranges beyond the list's capacity take no part in the overlap test.
    if (static_cast<int>(ranges.size()) < kMaxAssignmentRanges) ranges.push_back(range);
}

bool strictly_inside(int value, const Range& range)
{
    return value > range.first && value < range.second;
}

// Two ranges overlap when an end of one lies strictly inside the other, so a shared end residue is
// allowed: 5-10 and 10-15 pass, 5-10 and 9-15 do not. Equal ranges, as from a strand listed in two
// sheets, do not count as an overlap.
bool ranges_overlap(const std::vector<Range>& ranges)
{
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        for (std::size_t j = i + 1; j < ranges.size(); ++j) {
            const Range& a = ranges[i];
            const Range& b = ranges[j];
            if (a == b) continue;
            if (strictly_inside(b.first, a) || strictly_inside(b.second, a) || strictly_inside(a.first, b) ||
                strictly_inside(a.second, b)) {
                return true;
            }
        }
    }
    return false;
}

// The tests of the file's own assignment (letter 'a'); nullptr when they pass, else the reason.
const char* file_assignment_problem(const Chain& chain, std::vector<Range>& ranges)
{
    // A file without any records gets its own reason here; its fraction of 0 would otherwise be
    // reported as suspicious content.
    if (chain.helix_count() == 0 && chain.sheet_count() == 0 && chain.file_turn_count() == 0) {
        return "No assignment";
    }
    int helix = 0, pi_helix = 0, helix_3_10 = 0, strand = 0, turn = 0;
    const float fraction = pdb_assignment_fraction(chain, helix, pi_helix, helix_3_10, strand, turn);
    // Both limits are inclusive: of 100 residues, 39 or 91 assigned ones reject the chain, 40
    // pass.
    if (fraction < kMinAssignedFraction || fraction > kMaxAssignedFraction) return "Suspicious content";

    const int n = chain.residue_count();
    int helical_unassigned = 0;
    for (int r = 1; r <= n - 2; ++r) {
        const ResidueProps& props = chain.residues[static_cast<std::size_t>(r)].props;
        if (props.file_given_letter == 'H' || props.file_given_letter == 'T') continue;
        if (props.phi > -150.0f && props.phi < 0.0f && props.psi > -100.0f && props.psi < 10.0f) {
            ++helical_unassigned;
        }
    }
    if (static_cast<float>(helical_unassigned) / static_cast<float>(n) > kMaxUnassignedHelicalFraction) {
        return "Suspicious assignment";
    }

    for (const HelixRecord& record : chain.helices) {
        Range range;
        if (!record_span(chain, record.first_number, record.last_number, range) || record.helix_class < 1 ||
            record.helix_class > 10) {
            return "Erraneous helix assignment";
        }
        // The span and class of each helix are checked, but only class 1, the right-handed alpha
        // helix of the PDB format, enters the overlap test.
        if (record.helix_class == 1) add_range(ranges, range);
    }
    for (const SheetRecord& sheet : chain.sheets) {
        for (int s = 0; s < sheet.strand_count && s < kMaxStrands; ++s) {
            const SheetStrand& record = sheet.strands[static_cast<std::size_t>(s)];
            Range range;
            if (!record_span(chain, record.first_number, record.last_number, range)) {
                return "Erraneous sheet assignment";
            }
            // Sense 0 marks the first strand of a sheet in the PDB format; its span is checked,
            // but it stays out of the overlap test.
            if (record.sense != 0) add_range(ranges, range);
        }
    }
    // Turns need a valid span only; their ranges are not collected, so a turn may overlap a helix
    // or strand.
    for (const TurnRecord& record : chain.file_turns) {
        Range range;
        if (!record_span(chain, record.first_number, record.last_number, range)) {
            return "Erraneous turn assignment";
        }
    }
    return nullptr;
}

}  // namespace

int ignore_chain(Chain& chain, const char* reason, MessageSink& messages)
{
    messages.err("IGNORED %s %s ", printable(chain.file_name).c_str(), shown_chain_id(chain.id).c_str());
    messages.err("(%s)\n", reason);
    chain.valid = 0;
    return 0;
}

float pdb_assignment_fraction(const Chain& chain, int& helix, int& pi_helix, int& helix_3_10, int& strand,
                              int& turn)
{
    // The counts are cleared before the empty-chain return, so the caller gets zeros in that case
    // too.
    helix = pi_helix = helix_3_10 = strand = turn = 0;
    for (const Residue& residue : chain.residues) {
        switch (residue.props.file_given_letter) {
        case 'H': ++helix; break;
        case 'I': ++pi_helix; break;
        case 'G': ++helix_3_10; break;
        case 'E': ++strand; break;
        case 'T': ++turn; break;
        default: break;
        }
    }
    if (chain.residue_count() == 0) return 0.0f;
    return static_cast<float>(helix + pi_helix + helix_3_10 + strand + turn) /
           static_cast<float>(chain.residue_count());
}

bool chain_processed(const Chain& chain, const EngineOptions& options)
{
    return options.process_chains[0] == '\0' || char_in_set(options.process_chains, chain_id_display(chain.id));
}

bool any_chain_processed(const ChainList& chains, const EngineOptions& options)
{
    for (const auto& chain : chains)
        if (chain_processed(*chain, options)) return true;
    return false;
}

int check_chain(Chain& chain, const EngineOptions& options)
{
    auto ignore = [&](const char* reason) { return ignore_chain(chain, reason, messages_of(options)); };
    // A chain that was not selected is dropped silently, without an IGNORED line.
    if (!chain_processed(chain, options)) {
        chain.valid = 0;
        return 0;
    }
    const int n = chain.residue_count();
    if (n < kMinimumResidues) return ignore("less than 5 residues");
    // This acceptance is silent as well; the ACCEPTED line at the end belongs to the stringent
    // path.
    if (!options.stringent) return 1;

    // Must run before the percentage test, which reads the non-standard residue count that
    // atoms_in_range stores in the chain.
    if (!atoms_in_range(chain)) return ignore("suspicious coordinates, occupancy or temperature factor");
    if (100.0 * chain.nonstandard_residue_count / n > kMaxNonStandardPercent) {
        return ignore("too many non-standard residues");
    }
    if (n < options.min_length) return ignore("Short chain");
    if (n > options.max_length) return ignore("Long chain");
    // The resolution limits apply to X-ray chains alone; other methods pass whatever their
    // resolution field holds.
    if (chain.method == kMethodXray &&
        (chain.resolution < options.min_resolution || chain.resolution > options.max_resolution)) {
        return ignore("Resolution out of range");
    }

    // Each letter switches on one test. The order of the tests below, not that of the letters,
    // decides which reason is reported when several would fail.
    const char* letters = options.stringent_letters;
    if (letters[0] != '\0') {
        if (char_in_set(letters, 'c') && !has_backbone_atom(chain)) return ignore("only CA");
        if (char_in_set(letters, 'n') && chain.method == kMethodNmr) return ignore("NMR chain");
        if (char_in_set(letters, 'x') && chain.method == kMethodXray) return ignore("XRay chain");
        if (char_in_set(letters, 'm') && chain.method == kMethodModel) return ignore("Model chain");
        if (char_in_set(letters, 'p') && !chain.published) return ignore("Not published");
        if (char_in_set(letters, 'd') && chain.dssp_made) return ignore("Assigned according to DSSP");
        if (char_in_set(letters, 'a')) {
            std::vector<Range> ranges;
            // Fills ranges as it checks the records, so it has to come before ranges_overlap.
            if (const char* problem = file_assignment_problem(chain, ranges)) return ignore(problem);
            if (ranges_overlap(ranges)) return ignore("Assignment overlap");
        }
    }

    messages_of(options).err("ACCEPTED %s %s %4d %7.3f\n", printable(chain.file_name).c_str(), printable(chain.id).c_str(), n,
                             static_cast<double>(chain.resolution));
    return 1;
}

}  // namespace kelvorn::engine
