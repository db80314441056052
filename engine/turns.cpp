/*
 * Finds tight turns in one chain at a time and writes them in two places: the residues' assigned
 * letters and the chain's list of turn records. Beta turns are judged by the CA distance and
 * torsions of a four-residue window, gamma turns by hydrogen bonds and the torsion signs of a
 * three-residue window. Both passes end in the same marking helper. The gamma pass skips a centre
 * already lettered 'T', so its result depends on whether the beta pass has run before it.
 */
#include "engine/turns.h"

#include "engine/geometry.h"
#include "engine/hbonds.h"

namespace kelvorn::engine {

namespace {

// Reference torsions of the beta-turn types: phi, psi of residue i+1, then of residue i+2.
struct BetaTurnType {
    char code;
    float phi1, psi1, phi2, psi2;
};

constexpr BetaTurnType kBetaTurnTypes[] = {
    {'1', -60.0f, -30.0f, -90.0f, 0.0f},    // I
    {'2', 60.0f, 30.0f, 90.0f, 0.0f},       // I'
    {'3', -60.0f, 120.0f, 80.0f, 0.0f},     // II
    {'4', 60.0f, -120.0f, -80.0f, 0.0f},    // II'
    {'5', -60.0f, 120.0f, -90.0f, 0.0f},    // VIa
    {'6', -120.0f, 120.0f, -60.0f, 0.0f},   // VIb
    {'7', -60.0f, -30.0f, -120.0f, 120.0f}, // VIII
};
constexpr char kOtherBetaTurn = '8';  // IV

// Both bounds are inclusive, and a NaN angle fails.
bool within(float x, float reference, float tolerance)
{
    const float low = reference - tolerance;
    const float high = reference + tolerance;
    return low <= x && x <= high;
}

bool helical(char letter) { return letter == 'H' || letter == 'G' || letter == 'I'; }

// Both ends are inclusive and must be valid residue indices. Only 'C' gives way to 'T', so helix
// and other letters survive inside a turn, yet the record is still offered to the chain.
void mark_turn(Chain& chain, int first, int last, char code)
{
    for (int k = first; k <= last; ++k) {
        char& letter = chain.residues[static_cast<std::size_t>(k)].props.assigned_letter;
        if (letter == 'C')
            letter = 'T';
    }
    // The letters do not depend on the record; a turn beyond the list's capacity keeps no record.
    TurnRecord turn;
    const Residue& a = chain.residues[static_cast<std::size_t>(first)];
    const Residue& b = chain.residues[static_cast<std::size_t>(last)];
    copy_text(turn.first_name, a.name);
    copy_text(turn.last_name, b.name);
    copy_text(turn.first_number, a.pdb_number);
    copy_text(turn.last_number, b.pdb_number);
    turn.turn_code = code;
    chain.add_assigned_turn(turn);
}

}  // namespace

int turn_angles_match(float phi1, float ref_phi1, float psi1, float ref_psi1, float phi2, float ref_phi2, float psi2,
                      float ref_psi2, float narrow, float wide)
{
    const float values[4] = {phi1, psi1, phi2, psi2};
    const float refs[4] = {ref_phi1, ref_psi1, ref_phi2, ref_psi2};
    // Each angle in turn gets the wide tolerance while the other three keep the narrow one. With
    // tolerances 30 and 45, offsets 0, 0, 0, 40 match on the last pass, but 40, 0, 0, 40 never do.
    for (int wide_one = 0; wide_one < 4; ++wide_one) {
        bool all = true;
        for (int k = 0; k < 4 && all; ++k)
            all = within(values[k], refs[k], k == wide_one ? wide : narrow);
        if (all)
            return 1;
    }
    return 0;
}

void assign_beta_turns(ChainList& chains, int chain_index)
{
    Chain& chain = *chains[static_cast<std::size_t>(chain_index)];
    const int n = chain.residue_count();
    for (int i = 0; i + 4 < n; ++i) {
        const ResidueProps& p1 = chain.residues[static_cast<std::size_t>(i + 1)].props;
        const ResidueProps& p2 = chain.residues[static_cast<std::size_t>(i + 2)].props;
        // Only the two middle residues are tested; a turn may begin or end on a helical residue.
        if (helical(p1.assigned_letter) || helical(p2.assigned_letter))
            continue;
        int ca0 = -1, ca3 = -1;
        if (!find_atom(chain, i, "CA", ca0) || !find_atom(chain, i + 3, "CA", ca3))
            continue;
        // The negated comparison also rejects a NaN distance.
        if (!(distance(chain.residues[static_cast<std::size_t>(i)].coordinates[ca0],
                       chain.residues[static_cast<std::size_t>(i + 3)].coordinates[ca3])
              <= 7.0f))
            continue;
        // Stays in force when no type fits, so a window that gets this far is always recorded.
        char code = kOtherBetaTurn;
        for (const BetaTurnType& t : kBetaTurnTypes) {
            if (turn_angles_match(p1.phi, t.phi1, p1.psi, t.psi1, p2.phi, t.phi2, p2.psi, t.psi2,
                                  kTurnNarrowTolerance, kTurnWideTolerance)) {
                code = t.code;
                // The first match wins, so table order decides between types whose ranges overlap.
                break;
            }
        }
        mark_turn(chain, i, i + 3, code);
    }
}

void assign_gamma_turns(ChainList& chains, int chain_index, const HBondTable& table)
{
    Chain& chain = *chains[static_cast<std::size_t>(chain_index)];
    const int n = chain.residue_count();
    auto res = [&](int k) -> const Residue& { return chain.residues[static_cast<std::size_t>(k)]; };
    for (int i = 0; i + 3 <= n; ++i) {
        const char centre = res(i + 1).props.assigned_letter;
        if (centre == 'H' || centre == 'T' || centre == 'G' || centre == 'I')
            continue;
        if (find_geometric_hbond(table, res(i + 2), res(i)) < 0)
            continue;
        // A bond spanning three residues, here or in the next test, rules the window out. The
        // index guards keep i - 1 and i + 3 inside the chain.
        if (i > 0 && find_geometric_hbond(table, res(i + 2), res(i - 1)) >= 0)
            continue;
        if (i < n - 3 && find_geometric_hbond(table, res(i + 3), res(i)) >= 0)
            continue;
        const float phi = res(i + 1).props.phi;
        const float psi = res(i + 1).props.psi;
        char code;
        // The signs must be opposite; a zero or NaN torsion gives no turn.
        if (phi > 0.0f && psi < 0.0f)
            code = '@';
        else if (phi < 0.0f && psi > 0.0f)
            code = '&';
        else
            continue;
        mark_turn(chain, i, i + 2, code);
    }
}

}  // namespace kelvorn::engine
