// Turn assignment: beta turns over four residues typed by the torsions of their middle residues,
// gamma turns over three residues from a lone angular hydrogen bond. Both only turn 'C' into 'T'.
#pragma once

#include "engine/records.h"

namespace kelvorn::engine {

// Beta-turn tolerances: three of the four angles within the narrow one, one within the wide one.
inline constexpr float kTurnNarrowTolerance = 30.0f;
inline constexpr float kTurnWideTolerance = 45.0f;

void assign_beta_turns(ChainList& chains, int chain_index);
void assign_gamma_turns(ChainList& chains, int chain_index, const HBondTable& table);

// 1 when phi1, psi1, phi2, psi2 lie within the tolerances of the reference angles: all four within
// the narrow one, or one within the wide and the other three within the narrow one.
int turn_angles_match(float phi1, float ref_phi1, float psi1, float ref_psi1, float phi2, float ref_phi2, float psi2,
                      float ref_psi2, float narrow, float wide);

}  // namespace kelvorn::engine
