#include "engine/surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "engine/atom_grid.h"

// The burial test must round exactly as written (see engine/CMakeLists.txt).
#if defined(__FAST_MATH__)
#error "engine/surface.cpp must not be built with -ffast-math: the burial test would round differently"
#endif

#if defined(__SSE__)
#include <immintrin.h>
#endif

namespace kelvorn::engine {

namespace {

using Vec = std::array<double, 3>;

constexpr double kDegree = 0.017453293;  // radians per degree as the vertex table uses it
constexpr double kEdgeTolerance = 0.001;
// Lattice of the burial screen's cells (their dots lie together in the screen's copy of the sphere).
constexpr int kScreenLattice = 6;
// Bands of polar angle that the path over the screen's cells runs through.
constexpr int kScreenBands = 5;
// Lanes of the burial screen: it tests four neighbours against a cell, or one neighbour against
// four cells, at a time (one SSE register of floats; see FloatLanes).
constexpr int kLanes = 4;

double dot3(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec cross3(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec normalised(const Vec& a)
{
    const double len = std::sqrt(dot3(a, a));
    return {a[0] / len, a[1] / len, a[2] / len};
}

double squared_distance(const Vec& a, const Vec& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

Vec dot_at(const std::vector<double>& dots, int i) { return {dots[3 * i], dots[3 * i + 1], dots[3 * i + 2]}; }

void append_dot(std::vector<double>& dots, const Vec& v)
{
    dots.push_back(v[0]);
    dots.push_back(v[1]);
    dots.push_back(v[2]);
}

// Subdivision count of a type: the smallest t >= 1 whose sphere reaches the density.
int subdivisions(int density, int per_t2)
{
    const double wanted = std::ceil(std::sqrt(std::max(0.0, double(density - 2) / per_t2)));
    return wanted < 1.0 ? 1 : int(wanted);
}

// Interior points of the spherical triangle (a, b, c) split in t steps per edge. A point with step
// counts (i, j, k), i + j + k = t, i towards a, j towards b, k towards c, is found three times, once
// on the arc parallel to each edge, and the three estimates are averaged on the sphere.
void append_face_points(std::vector<double>& dots, const Vec& a, const Vec& b, const Vec& c, int t)
{
    for (int m = 1; m < t - 1; ++m) {
        for (int m2 = 1; m2 < t - m; ++m2) {
            const int k = m, j = m2, i = t - m - m2;
            // Arc at constant k (parallel to ab): from the ac-edge point to the bc-edge point.
            const Vec p1 = arc_point(arc_point(a, c, k, t), arc_point(b, c, k, t), j, i + j);
            // Arc at constant i (parallel to bc): from the ba-edge point to the ca-edge point.
            const Vec p2 = arc_point(arc_point(b, a, i, t), arc_point(c, a, i, t), k, j + k);
            // Arc at constant j (parallel to ca): from the cb-edge point to the ab-edge point.
            const Vec p3 = arc_point(arc_point(c, b, j, t), arc_point(a, b, j, t), i, k + i);
            append_dot(dots, normalised({p1[0] + p2[0] + p3[0], p1[1] + p2[1] + p3[1], p1[2] + p2[2] + p3[2]}));
        }
    }
}

// Edge and face subdivision of a triangulated sphere whose edges have one of the given squared lengths.
void subdivide(std::vector<double>& dots, const std::vector<Vec>& corners, const std::vector<double>& edge2, int t)
{
    const int n = int(corners.size());
    auto is_edge = [&](int i, int j) {
        const double d2 = squared_distance(corners[i], corners[j]);
        for (double e : edge2)
            if (std::fabs(d2 - e) < kEdgeTolerance) return true;
        return false;
    };
    if (t > 1) {
        for (int i = 0; i < n - 1; ++i)
            for (int j = i + 1; j < n; ++j)
                if (is_edge(i, j))
                    for (int m = 1; m < t; ++m) append_dot(dots, arc_point(corners[i], corners[j], m, t));
    }
    for (int i = 0; i < n - 2; ++i)
        for (int j = i + 1; j < n - 1; ++j) {
            if (!is_edge(i, j)) continue;
            for (int k = j + 1; k < n; ++k)
                if (is_edge(i, k) && is_edge(j, k)) append_face_points(dots, corners[i], corners[j], corners[k], t);
        }
}

// Cell index of a dot coordinate on one axis of the unit-sphere lattice, clamped to [0, n - 1] (the
// comparison is made before any conversion to an integer).
std::int64_t clamp_cell(double q, std::int64_t n)
{
    if (!(q > 0.0)) return 0;
    if (q > double(n - 1)) return n - 1;
    return std::int64_t(q);
}

// The cells of the burial screen: the dots grouped by a lattice of kScreenLattice^3 cells, each
// non-empty cell with the centre of its dots and the largest distance of a dot from it. The screen
// keeps its own copy of the dots, each cell's dots together (the cells in lattice order, x
// outermost), with their unit-sphere index. The cells are then listed along a path over the
// sphere, so that consecutive cells lie side by side: a neighbour that covers a cell, or buries a
// dot of it, is likely to do the same in the next.
void describe_cells(UnitSphere& sphere)
{
    sphere.cells.clear();
    sphere.screen_dots.clear();
    sphere.screen_index.clear();
    const int l = kScreenLattice;
    std::vector<std::vector<int>> members(std::size_t(l) * l * l);
    for (int d = 0; d < sphere.n_dot; ++d) {
        int idx[3];
        for (int a = 0; a < 3; ++a) idx[a] = int(clamp_cell(std::floor((sphere.dots[3 * d + a] + 1.0) * l / 2.0), l));
        members[std::size_t(idx[2]) + l * (std::size_t(idx[1]) + l * std::size_t(idx[0]))].push_back(d);
    }
    for (const std::vector<int>& dots : members) {
        if (dots.empty()) continue;
        UnitSphere::Cell cell;
        cell.first = int(sphere.screen_index.size());
        cell.count = int(dots.size());
        Vec sum{0.0, 0.0, 0.0};
        for (int d : dots)
            for (int a = 0; a < 3; ++a) sum[a] += sphere.dots[3 * d + a];
        for (int a = 0; a < 3; ++a) cell.centre[a] = sum[a] / cell.count;
        double r2 = 0.0;
        for (int d : dots) {
            r2 = std::max(r2, squared_distance(dot_at(sphere.dots, d), {cell.centre[0], cell.centre[1], cell.centre[2]}));
            sphere.screen_index.push_back(d);
            for (int a = 0; a < 3; ++a) sphere.screen_dots.push_back(sphere.dots[3 * d + a]);
        }
        cell.radius = std::sqrt(r2);
        for (int a = 0; a < 3; ++a) cell.screen[a] = float(cell.centre[a]);
        cell.screen[3] = float(cell.radius * (1.0 + 1e-6));
        sphere.cells.push_back(cell);
    }
    // Visit the cells along a path over the sphere, so that each lies beside the one before: bands
    // of polar angle, each run through in azimuth, one way and then back.
    const double pi = 3.14159265358979323846;
    auto band = [&](const UnitSphere::Cell& c) {
        const double len = std::sqrt(c.centre[0] * c.centre[0] + c.centre[1] * c.centre[1] + c.centre[2] * c.centre[2]);
        return std::min(int(std::acos(std::clamp(c.centre[2] / len, -1.0, 1.0)) / pi * kScreenBands), kScreenBands - 1);
    };
    auto azimuth = [](const UnitSphere::Cell& c) { return std::atan2(c.centre[1], c.centre[0]); };
    std::stable_sort(sphere.cells.begin(), sphere.cells.end(), [&](const UnitSphere::Cell& a, const UnitSphere::Cell& b) {
        const int ba = band(a), bb = band(b);
        if (ba != bb) return ba < bb;
        return ba % 2 == 0 ? azimuth(a) < azimuth(b) : azimuth(a) > azimuth(b);
    });
    // The cells' screen values by coordinate, each padded to a whole number of lanes (the cover
    // test reads kLanes cells at a time) with cells of infinite radius, which no neighbour covers.
    const std::size_t padded = (sphere.cells.size() + kLanes - 1) / kLanes * kLanes;
    sphere.cell_screen.assign(4 * padded, 0.0f);
    for (std::size_t c = 0; c < padded; ++c)
        for (int a = 0; a < 4; ++a)
            sphere.cell_screen[a * padded + c] =
                c < sphere.cells.size() ? sphere.cells[c].screen[a] : (a == 3 ? std::numeric_limits<float>::infinity() : 0.0f);
}

}  // namespace

const char* source_tree_path(const char* file)
{
    // The build names the top of the source tree; files outside it keep their path.
    constexpr std::string_view root = KELVORN_SOURCE_ROOT "/";
    const std::string_view path(file);
    return path.substr(0, root.size()) == root ? file + root.size() : file;
}

void report_warning(MessageSink& messages, SourcePlace where, const char* format, ...)
{
    messages.err("\n---> WARNING : line %i in file %s\n", where.line, source_tree_path(where.file));
    va_list args;
    va_start(args, format);
    messages.vprint(Stream::err, format, args);
    va_end(args);
    messages.write(Stream::err, " ...!\n\n");
    messages.flush();
}

double atom_radius(const char* atom_name)
{
    if (std::strcmp(atom_name, "O") == 0) return 1.40;
    if (std::strcmp(atom_name, "N") == 0) return 1.65;
    if (std::strcmp(atom_name, "CA") == 0) return 1.87;
    if (std::strcmp(atom_name, "C") == 0) return 1.76;
    return 1.80;
}

int unit_sphere_type(int density)
{
    int t1 = 1;
    while (10 * t1 * t1 + 2 < density) ++t1;
    int t2 = 1;
    while (30 * t2 * t2 + 2 < density) ++t2;
    return 10 * t1 * t1 < 30 * t2 * t2 ? 10 : 9;
}

void icosahedron_vertices(std::array<std::array<double, 3>, 12>& out)
{
    const double c = std::cos(72.0 * kDegree);
    const double rh = std::sqrt(1.0 - 2.0 * c) / (1.0 - c);
    const double rg = c / (1.0 - c);
    auto ring = [&](double degrees, double z) -> Vec {
        return {rh * std::cos(degrees * kDegree), rh * std::sin(degrees * kDegree), z};
    };
    out[0] = {0.0, 0.0, 1.0};
    out[1] = ring(72.0, rg);
    out[2] = ring(144.0, rg);
    out[3] = ring(216.0, rg);
    out[4] = ring(288.0, rg);
    out[5] = {rh, 0.0, rg};
    out[6] = ring(36.0, -rg);
    out[7] = ring(108.0, -rg);
    out[8] = {-rh, 0.0, -rg};
    out[9] = ring(252.0, -rg);
    out[10] = ring(324.0, -rg);
    out[11] = {0.0, 0.0, -1.0};
}

double safe_asin(double x)
{
    if (x < 1.0) return std::asin(x);
    return 1.5707963267948966;
}

std::array<double, 3> arc_point(const std::array<double, 3>& a, const std::array<double, 3>& b, int m, int n)
{
    const Vec w = cross3(a, b);
    const double wlen = std::sqrt(dot3(w, w));
    const double phi = safe_asin(wlen / std::sqrt(dot3(a, a) * dot3(b, b))) * m / n;
    const double s = dot3(a, w) / wlen;
    const double cp = std::cos(phi), sp = std::sin(phi);
    const Vec wa = cross3(w, a);
    Vec p;
    for (int i = 0; i < 3; ++i) p[i] = w[i] * s * (1.0 - cp) / wlen + a[i] * cp + wa[i] * sp / wlen;
    return normalised(p);
}

int ico_arc_dots(UnitSphere& sphere, int density)
{
    const int t = subdivisions(density, 10);
    std::array<Vec, 12> ico;
    icosahedron_vertices(ico);
    std::vector<double> dots;
    dots.reserve(3 * std::size_t(10 * t * t + 2));
    for (const Vec& v : ico) append_dot(dots, v);
    const std::vector<Vec> corners(ico.begin(), ico.end());
    subdivide(dots, corners, {squared_distance(ico[0], ico[1])}, t);
    sphere.dots = std::move(dots);
    return int(sphere.dots.size() / 3);
}

int ico_dod_dots(UnitSphere& sphere, int density)
{
    const int t = subdivisions(density, 30);
    std::array<Vec, 12> ico;
    icosahedron_vertices(ico);
    const double ico_edge2 = squared_distance(ico[0], ico[1]);
    auto adjacent = [&](int i, int j) { return std::fabs(squared_distance(ico[i], ico[j]) - ico_edge2) < kEdgeTolerance; };
    // The 20 face centres of the icosahedron are the vertices of the dodecahedron.
    std::vector<Vec> corners(ico.begin(), ico.end());
    for (int i = 0; i < 10; ++i)
        for (int j = i + 1; j < 11; ++j) {
            if (!adjacent(i, j)) continue;
            for (int k = j + 1; k < 12; ++k)
                if (adjacent(i, k) && adjacent(j, k))
                    corners.push_back(normalised({ico[i][0] + ico[j][0] + ico[k][0], ico[i][1] + ico[j][1] + ico[k][1],
                                                  ico[i][2] + ico[j][2] + ico[k][2]}));
        }
    std::vector<double> dots;
    dots.reserve(3 * std::size_t(30 * t * t + 2));
    for (const Vec& v : corners) append_dot(dots, v);
    // The 32 points triangulate the sphere with two edge lengths: a face centre to the corners of its
    // face, and a face centre to the centres of the three neighbouring faces.
    double mixed2 = std::numeric_limits<double>::max(), dod2 = std::numeric_limits<double>::max();
    for (int i = 0; i < 12; ++i) mixed2 = std::min(mixed2, squared_distance(corners[12], corners[i]));
    for (int i = 13; i < 32; ++i) dod2 = std::min(dod2, squared_distance(corners[12], corners[i]));
    subdivide(dots, corners, {mixed2, dod2}, t);
    sphere.dots = std::move(dots);
    return int(sphere.dots.size() / 3);
}

int make_unsp(UnitSphere& sphere, int density, int type, int* n_dot, int lattice_size, MessageSink& messages)
{
    sphere.dots.clear();
    sphere.lattice.clear();
    sphere.cells.clear();
    sphere.n_dot = 0;
    sphere.type = 0;
    const bool sort = type < 0;
    const int kind = sort ? -type : type;
    int count = 0;
    if (kind == 10) {
        count = ico_arc_dots(sphere, density);
    } else if (kind == 9) {
        count = ico_dod_dots(sphere, density);
    } else {
        report_warning(messages, SourcePlace::here(), "make_unsp: mode %c%d not allowed", sort ? '-' : '+', kind);
        return 1;
    }
    sphere.n_dot = count;
    sphere.density = density;
    sphere.type = kind;
    if (n_dot) *n_dot = count;
    if (!sort || lattice_size < 1) return 0;

    const int l = lattice_size;
    sphere.type = -kind;
    sphere.lattice_size = l;
    sphere.cell_edge = 2.0 / l;
    std::vector<int> cell_of(count);
    for (int d = 0; d < count; ++d) {
        std::int64_t idx[3];
        for (int a = 0; a < 3; ++a) idx[a] = clamp_cell(std::floor((sphere.dots[3 * d + a] + 1.0) / sphere.cell_edge), l);
        cell_of[d] = int(idx[0] + l * (idx[1] + l * idx[2]));
    }
    const int l3 = l * l * l;
    sphere.lattice.assign(2 * std::size_t(l3) + 1, 0);
    int pos = 0;
    for (int ix = 0; ix < l; ++ix)
        for (int iy = 0; iy < l; ++iy)
            for (int iz = 0; iz < l; ++iz) {
                const int cell = ix + l * (iy + l * iz);
                sphere.lattice[l3 + cell] = pos;
                int moved = 0;
                for (int d = pos; d < count; ++d) {
                    if (cell_of[d] != cell) continue;
                    for (int a = 0; a < 3; ++a) std::swap(sphere.dots[3 * d + a], sphere.dots[3 * pos + a]);
                    std::swap(cell_of[d], cell_of[pos]);
                    ++pos;
                    ++moved;
                }
                sphere.lattice[cell] = moved;
            }
    describe_cells(sphere);
    return 0;
}

namespace {

bool has_finite_position(const double* xyz)
{
    return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
}

// The atoms with finite coordinates in a grid of cells twice the largest radius among them wide.
// Two spheres overlap only when their centres are at most |ri + rk| <= 2 rmax apart; the reach
// adds a margin for the rounding of the overlap test. Below 2^-500 the squares in that test lose
// their relative precision (they underflow), so such radii get cells of edge 1. (When the square
// of 2 rmax overflows, the reach is beyond any finite distance.)
class SphereGrid {
public:
    SphereGrid(const double* coordinates, const double* radii, int n_atom)
        : SphereGrid(coordinates, n_atom, cell_edge(coordinates, radii, n_atom))
    {
    }

    const AtomGrid& cells() const { return grid_; }

    // Every atom that can overlap an atom of cell c, the cell's own atoms included: the atoms of
    // the cells that hold positions within the reach of the cell's atoms.
    void gather(int c, std::vector<int>& out) const
    {
        const double *low = grid_.cell_low(c), *high = grid_.cell_high(c);
        const double lo[3] = {low[0] - reach_, low[1] - reach_, low[2] - reach_};
        const double hi[3] = {high[0] + reach_, high[1] + reach_, high[2] + reach_};
        grid_.gather(lo, hi, out);
    }

private:
    SphereGrid(const double* coordinates, int n_atom, double edge)
        : reach_(edge * (1.0 + 0x1p-40)), grid_(coordinates, n_atom, edge)
    {
    }

    static double cell_edge(const double* coordinates, const double* radii, int n_atom)
    {
        double rmax = 0.0;
        for (int i = 0; i < n_atom; ++i)
            if (has_finite_position(coordinates + 3 * i) && std::fabs(radii[i]) > rmax) rmax = std::fabs(radii[i]);
        return 2.0 * rmax >= 0x1p-500 ? 2.0 * rmax : 1.0;
    }

    double reach_;
    AtomGrid grid_;
};

// The atoms gathered for one grid cell, in arrays for the neighbour test, padded to an even count
// (the test takes two at a time) with entries at a NaN position, which overlap nothing.
struct Gathered {
    int size = 0;
    std::vector<int> atom;
    std::vector<double> x, y, z, r;

    void fill(const std::vector<int>& atoms, const double* coordinates, const double* radii)
    {
        size = int(atoms.size());
        const std::size_t padded = atoms.size() + (atoms.size() & 1);
        if (x.size() < padded) {
            for (auto* v : {&x, &y, &z, &r}) v->resize(padded);
            atom.resize(padded);
        }
        for (int j = 0; j < size; ++j) {
            const int k = atoms[j];
            atom[j] = k;
            x[j] = coordinates[3 * k];
            y[j] = coordinates[3 * k + 1];
            z[j] = coordinates[3 * k + 2];
            r[j] = radii[k];
        }
        if (padded > atoms.size()) {
            atom[size] = -1;
            x[size] = y[size] = z[size] = std::numeric_limits<double>::quiet_NaN();
            r[size] = 0.0;
        }
    }
};

typedef double DoublePair __attribute__((vector_size(2 * sizeof(double))));

DoublePair load_pair(const double* p)
{
    DoublePair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The positions in `g` of the neighbours of the atom at (xi, yi, zi) with radius ri, in gathered
// order; returns their count. A neighbour lies at a finite squared distance d2 with
// (ri + rk)^2 >= d2 (a pair at no finite distance never buries a dot: its burial threshold is
// infinite or NaN), and is not a sphere on the same centre (v = 0) and no larger (|rk| <= ri):
// such a sphere buries no dot (u . 0 = 0 is never above its threshold, (ri^2 - rk^2) / (2 ri) >= 0),
// and leaving it out keeps atoms stacked on one point from costing every dot a test per atom. This
// also leaves out the atom itself. Two atoms are tested at a time, each lane with the same double
// expressions as a single test.
int find_neighbours(const Gathered& g, double xi, double yi, double zi, double ri, int* found)
{
    const DoublePair px = {xi, xi}, py = {yi, yi}, pz = {zi, zi}, pr = {ri, ri};
    const DoublePair largest = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    const DoublePair zero = {0.0, 0.0};
    int n = 0;
    for (int j = 0; j < g.size; j += 2) {
        const DoublePair vx = load_pair(g.x.data() + j) - px, vy = load_pair(g.y.data() + j) - py,
                         vz = load_pair(g.z.data() + j) - pz;
        const DoublePair d2 = vx * vx + vy * vy + vz * vz;
        const DoublePair rk = load_pair(g.r.data() + j);
        const DoublePair reach = pr + rk;
        const auto at_zero = d2 == zero;  // the atom itself, a stacked sphere, or an underflow
        const auto keep = (d2 <= largest) & (reach * reach >= d2) & ~at_zero;
        found[n] = j;
        n += keep[0] & 1;
        found[n] = j + 1;
        n += keep[1] & 1;
        if ((at_zero[0] | at_zero[1]) != 0) {
            for (int l = 0; l < 2; ++l) {
                const bool stacked = vx[l] == 0.0 && vy[l] == 0.0 && vz[l] == 0.0 && std::fabs(rk[l]) <= ri;
                if (at_zero[l] && !stacked && reach[l] * reach[l] >= 0.0) found[n++] = j + l;
            }
        }
    }
    return n;
}

// The lanes of the burial screen as GCC and Clang vector types, which lower to the target's SIMD
// (four floats are one SSE register on every x86-64).
typedef float FloatLanes __attribute__((vector_size(kLanes * sizeof(float))));
typedef int MaskLanes __attribute__((vector_size(kLanes * sizeof(int))));

FloatLanes load_lanes(const float* p)
{
    FloatLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One bit per lane whose mask is set, lane 0 lowest.
int lane_bits(MaskLanes m)
{
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
    int bits = 0;
    for (int l = 0; l < kLanes; ++l) bits |= (m[l] & 1) << l;
    return bits;
#endif
}

// For each set of lanes (as lane_bits gives it), the lanes in order: candidates are written four at
// a time and the count advances by the number of lanes set, without a branch.
struct LaneList {
    int lane[kLanes];
    int count;
};
constexpr std::array<LaneList, 1 << kLanes> make_lane_lists()
{
    std::array<LaneList, 1 << kLanes> lists{};
    for (int bits = 0; bits < (1 << kLanes); ++bits) {
        int n = 0;
        for (int l = 0; l < kLanes; ++l)
            if (bits & (1 << l)) lists[bits].lane[n++] = l;
        lists[bits].count = n;
    }
    return lists;
}
constexpr std::array<LaneList, 1 << kLanes> kLaneLists = make_lane_lists();

// Screen values stay far from the float range: beyond it a neighbour is never screened out.
constexpr double kScreenRange = 1e30;
// The screen's margin, relative to the size of the values: far above the rounding of the float
// screen (about 1e-6) and of the double dot test (about 1e-15).
constexpr double kScreenMargin = 1e-5;

// Bounds on cos a, a the half angle of a neighbour's cap (threshold / distance), that sort the
// neighbours into groups by the size of their caps: the screen tries the larger caps first, as they
// cover most cells.
constexpr double kCapGroups[] = {-0.25, 0.15, 0.45};
constexpr int kCapGroupCount = int(std::size(kCapGroups)) + 2;  // the last holds the wild ones

// The neighbours of the atom in hand: the vector to each and the burial threshold of its sphere, as
// the dot test uses them, and the same in float with a margin for the screen of the sphere's
// cells. They are added as found; finish() groups them by the size of their caps, the largest
// caps first, in the order found within a group, with the wild ones last.
struct Neighbours {
    int size = 0;
    std::vector<double> vx, vy, vz, threshold;
    // Screen values, padded with entries that neither cover nor touch a cell up to a whole number
    // of lanes: the vector, its length, and the threshold raised and lowered by the margin.
    std::vector<float> sx, sy, sz, slen, shi, slo;
    // Neighbours whose values the float screen cannot hold (their screen values cover and touch
    // no cell): tried on every dot of every cell that no neighbour covers.
    std::vector<int> wild;

    int padded() const { return (size + kLanes - 1) / kLanes * kLanes; }
    void clear()
    {
        size = 0;
        wild.clear();
        for (int& n : group_size) n = 0;
    }
    void reserve(std::size_t n)
    {
        if (n <= vx.size()) return;
        for (auto* v : {&vx, &vy, &vz, &threshold, &found_x, &found_y, &found_z, &found_len, &found_threshold})
            v->resize(n);
        for (auto* v : {&sx, &sy, &sz, &slen, &shi, &slo}) v->resize(n + kLanes);
        found_group.resize(n);
    }
    void add(double x, double y, double z, double d2, double thr)
    {
        const double len = std::sqrt(d2);
        int g = kCapGroupCount - 1;
        if (len < kScreenRange && std::fabs(thr) < kScreenRange) {
            g = 0;
            for (double bound : kCapGroups) g += thr >= bound * len;  // cos a = thr / len
        }
        found_x[size] = x;
        found_y[size] = y;
        found_z[size] = z;
        found_len[size] = len;
        found_threshold[size] = thr;
        found_group[size] = g;
        ++group_size[g];
        ++size;
    }
    // Puts the neighbours in the order of their cap groups, fills the screen values and pads them.
    void finish()
    {
        int next[kCapGroupCount];
        for (int g = 0, at = 0; g < kCapGroupCount; at += group_size[g], ++g) next[g] = at;
        for (int f = 0; f < size; ++f) {
            const int k = next[found_group[f]]++;
            const double x = found_x[f], y = found_y[f], z = found_z[f], thr = found_threshold[f];
            vx[k] = x;
            vy[k] = y;
            vz[k] = z;
            threshold[k] = thr;
            if (found_group[f] < kCapGroupCount - 1) {
                const double len = found_len[f];
                const double margin = kScreenMargin * (1.0 + len + std::fabs(thr));
                set_screen(k, float(x), float(y), float(z), float(len), float(thr + margin), float(thr - margin));
            } else {
                set_screen(k, 0.0f, 0.0f, 0.0f, 0.0f, kNever, kNever);
                wild.push_back(k);
            }
        }
        for (int k = size; k < padded(); ++k) set_screen(k, 0.0f, 0.0f, 0.0f, 0.0f, kNever, kNever);
    }
    // The dot test: u . v > threshold.
    bool buries(int k, const double* u) const { return u[0] * vx[k] + u[1] * vy[k] + u[2] * vz[k] > threshold[k]; }

private:
    static constexpr float kNever = std::numeric_limits<float>::infinity();
    std::vector<double> found_x, found_y, found_z, found_len, found_threshold;
    std::vector<int> found_group;
    int group_size[kCapGroupCount] = {};
    void set_screen(int k, float x, float y, float z, float len, float hi, float lo)
    {
        sx[k] = x;
        sy[k] = y;
        sz[k] = z;
        slen[k] = len;
        shi[k] = hi;
        slo[k] = lo;
    }
};

// Marks the exposed dots of one atom and returns their count. A dot u is buried when
// u . v > threshold for some neighbour. The dots are taken cell by cell of the screen, in the
// cells' order along their path over the sphere, and each cell is screened first, in float with a
// margin: with c the centre of the cell and R the largest distance of its dots from c, a
// neighbour with c . v - R |v| above its threshold covers the cell (buries every dot of it), and
// one with c . v + R |v| below its threshold buries none of its dots. The screen only decides what
// the dot test would decide, so the exposed dots are those the plain test over all neighbours
// gives.
// A cell is screened against the neighbours in their order, kLanes at a time, from the first. The
// first neighbour found to cover it is screened at once against the cells after it, and every one
// it covers is skipped as well. In a cell that no neighbour covers, each dot is tried on the
// neighbour that buried the last buried dot (neighbour 0 before any), then on the neighbours that
// touch the cell and on the wild ones, in order, until one buries it.
int mark_exposed(const UnitSphere& sphere, const Neighbours& nb, char* exposed, int* candidates,
                 std::uint64_t* covered_cells)
{
    const int n_dot = sphere.n_dot;
    if (nb.size == 0) {
        std::fill(exposed, exposed + n_dot, char(1));
        return n_dot;
    }
    std::fill(exposed, exposed + n_dot, char(0));
    const int padded = nb.padded();
    const float *sx = nb.sx.data(), *sy = nb.sy.data(), *sz = nb.sz.data(), *slen = nb.slen.data(),
                *shi = nb.shi.data(), *slo = nb.slo.data();
    const double* dots = sphere.screen_dots.data();
    const int* dot_index = sphere.screen_index.data();
    int count = 0;
    int last_buried_by = 0;
    // Cells known to be covered, a bit each: cover_cells(k, from) screens neighbour k against the
    // cells from `from` on (from the start of its lane block) and sets the bit of each it covers.
    const int n_cells = int(sphere.cells.size());
    const std::size_t cell_block = sphere.cell_screen.size() / 4;
    const float* cell_x = sphere.cell_screen.data();
    const float *cell_y = cell_x + cell_block, *cell_z = cell_y + cell_block, *cell_r = cell_z + cell_block;
    std::uint64_t* covered = covered_cells;
    std::fill(covered, covered + (n_cells + 63) / 64, std::uint64_t(0));
    auto cover_cells = [&](int k, int from) {
        const FloatLanes vx = {sx[k], sx[k], sx[k], sx[k]}, vy = {sy[k], sy[k], sy[k], sy[k]},
                         vz = {sz[k], sz[k], sz[k], sz[k]}, len = {slen[k], slen[k], slen[k], slen[k]},
                         hi = {shi[k], shi[k], shi[k], shi[k]};
        for (int c = from / kLanes * kLanes; c < n_cells; c += kLanes) {
            const FloatLanes cv = load_lanes(cell_x + c) * vx + load_lanes(cell_y + c) * vy + load_lanes(cell_z + c) * vz;
            covered[c / 64] |= std::uint64_t(lane_bits(cv - load_lanes(cell_r + c) * len > hi)) << (c % 64);
        }
    };
    for (int ci = 0; ci < n_cells; ++ci) {
        // The next cell not yet known to be covered.
        std::uint64_t open = ~covered[ci / 64] >> (ci % 64);
        while (open == 0 && (ci | 63) + 1 < n_cells) {
            ci = (ci | 63) + 1;
            open = ~covered[ci / 64];
        }
        if (open == 0) break;
        ci += std::countr_zero(open);
        if (ci >= n_cells) break;
        const UnitSphere::Cell& cell = sphere.cells[ci];
        const float cx = cell.screen[0], cy = cell.screen[1], cz = cell.screen[2], cr = cell.screen[3];
        const FloatLanes lx = {cx, cx, cx, cx}, ly = {cy, cy, cy, cy}, lz = {cz, cz, cz, cz}, lr = {cr, cr, cr, cr};
        // The neighbours that touch the cell, in order, until one covers it.
        int n_candidates = 0;
        int covered_by = -1;
        for (int base = 0; base < padded; base += kLanes) {
            const FloatLanes cv = lx * load_lanes(sx + base) + ly * load_lanes(sy + base) + lz * load_lanes(sz + base);
            const FloatLanes spread = lr * load_lanes(slen + base);
            const int covers = lane_bits((cv - spread) > load_lanes(shi + base));
            if (covers != 0) {
                covered_by = base + std::countr_zero(unsigned(covers));
                break;
            }
            const LaneList& touches = kLaneLists[lane_bits((cv + spread) >= load_lanes(slo + base))];
            for (int l = 0; l < kLanes; ++l) candidates[n_candidates + l] = base + touches.lane[l];
            n_candidates += touches.count;
        }
        if (covered_by >= 0) {
            cover_cells(covered_by, ci + 1);
            continue;
        }
        for (int k : nb.wild) candidates[n_candidates++] = k;
        const int end = cell.first + cell.count;
        for (int d = cell.first; d < end; ++d) {
            const double* u = dots + 3 * d;
            if (nb.buries(last_buried_by, u)) continue;
            bool buried = false;
            for (int c = 0; c < n_candidates; ++c) {
                if (nb.buries(candidates[c], u)) {
                    last_buried_by = candidates[c];
                    buried = true;
                    break;
                }
            }
            if (!buried) {
                exposed[dot_index[d]] = 1;
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

int nsc_dclm(UnitSphere& sphere, const double* coordinates, const double* radii, int n_atom, int density, int mode,
             SurfaceResult& out, MessageSink& messages, const char* subject)
{
    const int type = unit_sphere_type(density);
    const bool reuse = sphere.type == -type && sphere.lattice_size == kUnitSphereLattice &&
                       (sphere.density == density || sphere.n_dot == density) && !sphere.cells.empty();
    try {
        if (!reuse) {
            int n = 0;
            if (make_unsp(sphere, density, -type, &n, kUnitSphereLattice, messages) != 0) return kSurfaceFailed;
        }
        if (n_atom <= 0) {
            report_warning(messages, SourcePlace::here(), "nsc_dclm: no surface atoms selected%s%s", subject ? " in " : "",
                           subject ? printable(subject).c_str() : "");
            return kSurfaceFailed;
        }
        const int n_dot = sphere.n_dot;
        const double area_per_dot = kFourPi / n_dot;
        const bool want_dots = (mode & kSurfaceDots) != 0;
        const bool want_volume = (mode & kSurfaceVolume) != 0;
        const bool want_areas = (mode & kSurfaceAtomAreas) != 0;

        std::vector<double> atom_areas;
        if (want_areas) atom_areas.assign(std::size_t(n_atom), 0.0);
        std::vector<double> found_dots;
        if (want_dots) found_dots.reserve((3 * std::size_t(n_dot) * std::size_t(n_atom)) / 10);

        // The mean position (for the volume) over every atom; the grid holds only the atoms whose
        // three coordinates are finite. An atom with a NaN or infinite coordinate buries no dot of
        // any other atom and has none of its own buried: its vector to any atom has a NaN or an
        // infinite component, so the overlap test fails or, with an infinite radius, the burial
        // threshold is NaN. It keeps its whole sphere and takes no part in the neighbour search.
        double mean[3] = {0.0, 0.0, 0.0};
        std::vector<int> loose;
        for (int i = 0; i < n_atom; ++i) {
            for (int a = 0; a < 3; ++a) mean[a] += coordinates[3 * i + a];
            if (!has_finite_position(coordinates + 3 * i)) loose.push_back(i);
        }
        for (int a = 0; a < 3; ++a) mean[a] /= n_atom;
        const SphereGrid grid(coordinates, radii, n_atom);

        std::vector<int> gathered;
        Gathered near;
        std::vector<int> found;
        Neighbours nb;
        std::vector<char> exposed(static_cast<std::size_t>(n_dot));
        std::vector<int> candidates;
        std::vector<std::uint64_t> covered_cells((sphere.cells.size() + 63) / 64 + 1);

        double total = 0.0, volume_sum = 0.0;
        // Area, dots and volume share of atom i, whose neighbours are among `near`.
        auto measure = [&](int i) {
            const double xi = coordinates[3 * i], yi = coordinates[3 * i + 1], zi = coordinates[3 * i + 2];
            const double ri = radii[i];
            nb.clear();
            const int n_found = find_neighbours(near, xi, yi, zi, ri, found.data());
            for (int f = 0; f < n_found; ++f) {
                const int j = found[f];
                const double vx = near.x[j] - xi, vy = near.y[j] - yi, vz = near.z[j] - zi;
                const double d2 = vx * vx + vy * vy + vz * vz;
                const double rk = near.r[j];
                nb.add(vx, vy, vz, d2, (d2 + ri * ri - rk * rk) / (2.0 * ri));
            }
            nb.finish();
            const int n_exposed = mark_exposed(sphere, nb, exposed.data(), candidates.data(), covered_cells.data());
            const double area = ri * ri * area_per_dot * n_exposed;
            total += area;
            if (want_areas) atom_areas[i] = area;
            if (want_dots || want_volume) {
                double s[3] = {0.0, 0.0, 0.0};
                for (int d = 0; d < n_dot; ++d) {
                    if (!exposed[d]) continue;
                    const double* u = sphere.dots.data() + 3 * d;
                    if (want_dots) {
                        found_dots.push_back(xi + ri * u[0]);
                        found_dots.push_back(yi + ri * u[1]);
                        found_dots.push_back(zi + ri * u[2]);
                    }
                    for (int a = 0; a < 3; ++a) s[a] += u[a];
                }
                if (want_volume)
                    volume_sum += ri * ri *
                                  ((xi - mean[0]) * s[0] + (yi - mean[1]) * s[1] + (zi - mean[2]) * s[2] + n_exposed * ri);
            }
        };

        for (int i : loose) measure(i);
        const AtomGrid& cells = grid.cells();
        for (int c = 0; c < cells.cell_count(); ++c) {
            grid.gather(c, gathered);
            near.fill(gathered, coordinates, radii);
            nb.reserve(gathered.size());
            if (found.size() < gathered.size() + 2) found.resize(gathered.size() + 2);
            if (candidates.size() < gathered.size() + kLanes) candidates.resize(gathered.size() + kLanes);
            for (int p = cells.cell_begin(c); p < cells.cell_end(c); ++p) measure(cells.placed(p));
        }

        out.total_area = total;
        if (want_volume) out.volume = volume_sum * kFourPi / (3.0 * n_dot);
        if (want_dots) {
            out.n_dots = int(found_dots.size() / 3);
            out.dots = std::move(found_dots);
        }
        if (want_areas) out.atom_areas = std::move(atom_areas);
        return kSurfaceOk;
    } catch (const std::bad_alloc&) {
        return kSurfaceOutOfMemory;
    }
}

std::vector<std::vector<int>> surface_neighbours(const double* coordinates, const double* radii, int n_atom)
{
    std::vector<std::vector<int>> out(static_cast<std::size_t>(std::max(n_atom, 0)));
    if (n_atom <= 0) return out;
    const SphereGrid grid(coordinates, radii, n_atom);
    const AtomGrid& cells = grid.cells();
    std::vector<int> gathered, found;
    Gathered near;
    for (int c = 0; c < cells.cell_count(); ++c) {
        grid.gather(c, gathered);
        near.fill(gathered, coordinates, radii);
        found.resize(gathered.size() + 2);
        for (int p = cells.cell_begin(c); p < cells.cell_end(c); ++p) {
            const int i = cells.placed(p);
            const int n = find_neighbours(near, coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2],
                                          radii[i], found.data());
            for (int f = 0; f < n; ++f) out[i].push_back(near.atom[found[f]]);
            std::sort(out[i].begin(), out[i].end());
        }
    }
    return out;
}

void compute_residue_area(ChainList& chains, UnitSphere& sphere, MessageSink& messages, const char* subject)
{
    auto takes_part = [](const Chain& chain) { return chain.valid != 0; };
    std::size_t n_atom = 0;
    for (const auto& chain : chains) {
        if (!takes_part(*chain)) continue;
        for (const Residue& residue : chain->residues)
            for (int a = 0; a < residue.atom_count; ++a)
                if (!is_hydrogen_name(residue.atom_names[a])) ++n_atom;
    }
    if (n_atom > std::size_t(std::numeric_limits<int>::max() / 3)) fatal_error("%s", kOutOfMemoryMessage);

    std::vector<double> coordinates, radii;
    coordinates.reserve(3 * n_atom);
    radii.reserve(n_atom);
    for (const auto& chain : chains) {
        if (!takes_part(*chain)) continue;
        for (const Residue& residue : chain->residues)
            for (int a = 0; a < residue.atom_count; ++a) {
                if (is_hydrogen_name(residue.atom_names[a])) continue;
                for (int c = 0; c < 3; ++c) coordinates.push_back(residue.coordinates[a][c]);
                radii.push_back(atom_radius(residue.atom_names[a]) + kProbeRadius);
            }
    }

    SurfaceResult surface;
    const int status = nsc_dclm(sphere, coordinates.data(), radii.data(), int(n_atom), kAreaDotDensity,
                                kSurfaceAtomAreas, surface, messages, subject);
    if (status == kSurfaceOutOfMemory) fatal_error("%s", kOutOfMemoryMessage);

    std::size_t next = 0;
    for (auto& chain : chains) {
        if (!takes_part(*chain)) continue;
        for (Residue& residue : chain->residues) {
            // The area field is summed atom by atom, as a float.
            residue.props.area = 0.0f;
            for (int a = 0; a < residue.atom_count; ++a) {
                if (is_hydrogen_name(residue.atom_names[a])) continue;
                if (next < surface.atom_areas.size())
                    residue.props.area = static_cast<float>(residue.props.area + surface.atom_areas[next]);
                ++next;
            }
        }
    }
}

void compute_residue_area(ChainList& chains, MessageSink& messages, const char* subject)
{
    UnitSphere sphere;
    compute_residue_area(chains, sphere, messages, subject);
}

}  // namespace kelvorn::engine
