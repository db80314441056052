// Helix assignment: alpha helices from energy bonds i+4 -> i weighted by the helix Phi-Psi map,
// 3-10 helices from angular bonds i+3 -> i, pi helices from angular bonds i+5 -> i.
#pragma once

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

// Writes 'H', 'G' and 'I' into the assigned letters of chain chain_index.
void assign_helices(ChainList& chains, int chain_index, const HBondTable& table, const EngineOptions& options,
                    const PhiPsiMap& helix_map);

}  // namespace kelvorn::engine
