#include "engine/screening.h"

namespace kelvorn::engine {

int check_chain(Chain& chain, const EngineOptions& options)
{
    (void)options;
    return chain.residue_count() >= 5 ? 1 : 0;
}

}  // namespace kelvorn::engine
