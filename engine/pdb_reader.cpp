#include "engine/pdb_reader.h"

namespace kelvorn::engine {

int read_pdb_file(ChainList& chains, const EngineOptions& options)
{
    (void)chains;
    (void)options;
    return 0;
}

}  // namespace kelvorn::engine
