// The Phi-Psi maps that weight hydrogen-bond energies by how helix-like or strand-like a residue's
// backbone torsions are: the two built-in 18 x 18 maps and the reader of map files.
#pragma once

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

// Set the map size to 18 and the step to 20 degrees, and hand out the built-in map.
PhiPsiMap builtin_helix_map(EngineOptions& options);
PhiPsiMap builtin_sheet_map(EngineOptions& options);

// Reads a map file ("npixel N", then "pixel I J ... VALUE" lines row after row) into map and sets
// the map size and step. A bad file stops the run through fatal_error().
void read_phipsi_map(const char* file_name, PhiPsiMap& map, EngineOptions& options);

// True when the residue has a phi cell and a psi cell inside the map.
bool has_map_cells(const ResidueProps& props, const PhiPsiMap& map);
// The map value of a residue that has_map_cells().
inline float map_value(const PhiPsiMap& map, const ResidueProps& props)
{
    return map.value(props.phi_cell, props.psi_cell);
}

}  // namespace kelvorn::engine
