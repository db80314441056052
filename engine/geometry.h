// Vector geometry of the engine (distance, vertex angle, torsion), the backbone torsions phi and psi,
// and the Phi-Psi map cells of every residue.
#pragma once

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

// Radians to degrees, the factor the whole engine uses (not the exact 180/pi).
inline constexpr double kRadToDeg = 57.2958;
// An angle that cannot be computed: no torsion, and no vertex angle for a zero-length vector. It lies
// outside every angle window and every map cell.
inline constexpr float kUndefinedAngle = 360.0f;

// Euclidean distance of two points (x, y, z).
float distance(const float* a, const float* b);
// Angle a-b-c at b, 0 to 180 degrees; kUndefinedAngle when a or c coincides with b.
float vertex_angle(const float* a, const float* b, const float* c);
// Torsion about p2-p3, -180 to +180 degrees; kUndefinedAngle when a plane normal has zero length.
float torsion(const float* p1, const float* p2, const float* p3, const float* p4);

void compute_phi(Chain& chain, int i);
void compute_psi(Chain& chain, int i);
void compute_torsions(ChainList& chains, int chain_count);
void assign_map_cells(ChainList& chains, int chain_count, const EngineOptions& options);

// Kept for completeness of the geometry toolkit; the pipeline does not use them.
void compute_omega(Chain& chain, int i);
void place_atom(const float* p1, const float* p2, const float* p3, float length, float angle, float* out);
float cross_product_norm(const double* a, const double* b, double* out);
void derived_point(const float* p1, const float* p2, const float* p3, const float* p4, float* out);

}  // namespace kelvorn::engine
