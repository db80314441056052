// Solvent-accessible surface by the double cubic lattice method: every atom becomes a sphere of its
// radius plus the probe radius, a fixed set of dots on a unit sphere is laid on each atom sphere, and
// the dots that lie inside no neighbouring sphere count as exposed surface.
#pragma once

#include <array>
#include <cstdarg>
#include <vector>

#include "engine/records.h"

namespace kelvorn::engine {

// Mode bits of nsc_dclm; they combine. The total area is returned in every mode.
inline constexpr int kSurfaceDots = 1;
inline constexpr int kSurfaceVolume = 2;
inline constexpr int kSurfaceAtomAreas = 4;

// The engine's dot density (642 dots: the icosahedron with edges split in eight) and water probe.
inline constexpr int kAreaDotDensity = 600;
inline constexpr double kProbeRadius = 1.4;
// The lattice size nsc_dclm sorts the unit sphere into.
inline constexpr int kUnitSphereLattice = 4;

inline constexpr double kFourPi = 12.566370614359172;

// Results of nsc_dclm beyond success and failure.
inline constexpr int kSurfaceOk = 0;
inline constexpr int kSurfaceFailed = 1;
inline constexpr int kSurfaceOutOfMemory = 2;

// The unit sphere with its lattice sort. One sphere is kept at a time and rebuilt when the density or
// type asked for changes; it belongs to whoever runs the surface (a run or an engine object).
struct UnitSphere {
    std::vector<double> dots;  // x, y, z per dot
    int n_dot = 0;
    int density = 0;           // the density it was built for
    int type = 0;              // 10 or 9; stored negated once the dots are sorted into the lattice
    int lattice_size = 0;      // L
    double cell_edge = 0.0;    // 2 / L
    std::vector<int> lattice;  // 2 L^3 + 1 ints: dots per cell (first L^3), then first dot per cell

    // Derived for the burial search: the dots grouped into the non-empty cells of a lattice of its
    // own, the cells listed along a path over the sphere, each with the centre of its dots and the
    // largest distance of one of its dots from that centre; the dots in that grouping (x, y, z
    // each, each cell's dots together) and the index of each in `dots`.
    struct Cell {
        int first = 0;
        int count = 0;
        double centre[3] = {0.0, 0.0, 0.0};
        double radius = 0.0;
        float screen[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // centre and radius (rounded up) in float
    };
    std::vector<Cell> cells;
    std::vector<double> screen_dots;
    std::vector<int> screen_index;
    // The cells' screen values by coordinate: centre x, y, z and radius, each padded to a whole
    // number of the screen's lanes (four cells) with cells that no neighbour covers.
    std::vector<float> cell_screen;
};

// Areas, volume and dots returned by nsc_dclm; only the parts the mode asks for are written.
struct SurfaceResult {
    double total_area = 0.0;
    std::vector<double> atom_areas;  // mode 4: one per atom, in input order
    double volume = 0.0;             // mode 2
    std::vector<double> dots;        // mode 1: x, y, z per exposed dot, in the order found
    int n_dots = 0;                  // mode 1
};

// Atom radius in angstrom without the probe: O 1.40, N 1.65, CA 1.87, C 1.76, anything else 1.80.
double atom_radius(const char* atom_name);

// 10 (subdivided icosahedron, 10 t^2 + 2 dots) or 9 (icosahedron and dodecahedron, 30 t^2 + 2 dots),
// whichever reaches the density with fewer dots.
int unit_sphere_type(int density);

// The 12 unit vectors of the icosahedron, a vertex at each pole.
void icosahedron_vertices(std::array<std::array<double, 3>, 12>& out);

// The arcsine as arc_point needs it: ratios a rounding step above 1 give pi / 2.
double safe_asin(double x);

// The point at fraction m / n along the great arc from unit vector a to unit vector b.
std::array<double, 3> arc_point(const std::array<double, 3>& a, const std::array<double, 3>& b, int m,
                                int n);

// Build the dots of type 10 / type 9 into the sphere (replacing its dots) and return their count.
int ico_arc_dots(UnitSphere& sphere, int density);
int ico_dod_dots(UnitSphere& sphere, int density);

// Build the unit sphere; a negative type sorts the dots into a lattice of lattice_size^3 cells.
// 0 on success, 1 when the type is refused.
int make_unsp(UnitSphere& sphere, int density, int type, int* n_dot, int lattice_size,
              MessageSink& messages = console_messages());

// Double cubic lattice surface of n_atom spheres (coordinates x, y, z per atom; radii with the probe
// included). kSurfaceOk on success, kSurfaceFailed when there is no atom or no unit sphere,
// kSurfaceOutOfMemory when the work arrays could not be had. On failure nothing is written to out.
// No atom is reported with a warning, which names the subject (a file) when one is given.
int nsc_dclm(UnitSphere& sphere, const double* coordinates, const double* radii, int n_atom,
             int density, int mode, SurfaceResult& out, MessageSink& messages = console_messages(),
             const char* subject = nullptr);

// The neighbours of every atom as the surface's grid finds them: for atom i, every atom k != i at a
// finite squared distance d^2 with (ri + rk)^2 >= d^2, in ascending order, except a sphere on the
// same centre and no larger (|rk| <= ri), which buries no dot. An atom with a non-finite coordinate
// has none.
std::vector<std::vector<int>> surface_neighbours(const double* coordinates, const double* radii, int n_atom);

// Accessible area of every residue of every valid chain into its props: the sum over its atoms
// other than hydrogens, at density 600 with the probe of 1.4. Residues of chains without the valid
// flag keep their area. A lack of memory stops the run with "Out of  memory\n". The warning for no
// atom at all names the subject when one is given (nsc_dclm).
void compute_residue_area(ChainList& chains, UnitSphere& sphere, MessageSink& messages = console_messages(),
                          const char* subject = nullptr);
// The same with a unit sphere of its own.
void compute_residue_area(ChainList& chains, MessageSink& messages = console_messages(),
                          const char* subject = nullptr);

// A line of the engine's source, for warnings: SourcePlace::here() is the place of its caller.
struct SourcePlace {
    int line = 0;
    const char* file = "";
    static constexpr SourcePlace here(int line = __builtin_LINE(), const char* file = __builtin_FILE())
    {
        return {line, file};
    }
};

// The file's path relative to the source tree ("engine/surface.cpp") when it lies inside it, else
// the path as the compiler saw it.
const char* source_tree_path(const char* file);

// "\n---> WARNING : line L in file F\n", the message, " ...!\n\n" on the run's error stream, with F
// relative to the source tree; both streams are then flushed.
void report_warning(MessageSink& messages, SourcePlace where, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace kelvorn::engine
