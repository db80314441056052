#include "engine/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace kelvorn::engine {

namespace {

using Vec = std::array<double, 3>;

constexpr double kDegree = 0.017453293;  // radians per degree as the vertex table uses it
constexpr double kEdgeTolerance = 0.001;
// Grid cells per axis are capped so that a file with atoms scattered over an absurd range cannot make
// the cell numbers overflow; atoms beyond the capped grid fall into its last cell, which keeps every
// neighbour pair within one cell of each other.
constexpr double kMaxGridCells = 1 << 20;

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

// Cell index of a coordinate on one axis of a grid, clamped to [0, n - 1]; non-finite values land in
// cell 0 (the comparison is made before any conversion to an integer).
std::int64_t clamp_cell(double q, std::int64_t n)
{
    if (!(q > 0.0)) return 0;
    if (q > double(n - 1)) return n - 1;
    return std::int64_t(q);
}

// The derived cell table of a lattice-sorted sphere.
void describe_cells(UnitSphere& sphere)
{
    sphere.cells.clear();
    const int l3 = sphere.lattice_size * sphere.lattice_size * sphere.lattice_size;
    std::vector<int> order;
    for (int c = 0; c < l3; ++c)
        if (sphere.lattice[c] > 0) order.push_back(c);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return sphere.lattice[l3 + a] < sphere.lattice[l3 + b]; });
    for (int c : order) {
        UnitSphere::Cell cell;
        cell.first = sphere.lattice[l3 + c];
        cell.count = sphere.lattice[c];
        Vec sum{0.0, 0.0, 0.0};
        for (int d = cell.first; d < cell.first + cell.count; ++d)
            for (int a = 0; a < 3; ++a) sum[a] += sphere.dots[3 * d + a];
        for (int a = 0; a < 3; ++a) cell.centre[a] = sum[a] / cell.count;
        double r2 = 0.0;
        for (int d = cell.first; d < cell.first + cell.count; ++d)
            r2 = std::max(r2, squared_distance(dot_at(sphere.dots, d), {cell.centre[0], cell.centre[1], cell.centre[2]}));
        cell.radius = std::sqrt(r2);
        sphere.cells.push_back(cell);
    }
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

// One neighbour of the atom in hand: the vector to it and the burial threshold of its sphere.
struct Neighbours {
    std::vector<double> vx, vy, vz, threshold, length;
    int size = 0;
    void clear() { size = 0; }
    void reserve(std::size_t n)
    {
        vx.resize(n);
        vy.resize(n);
        vz.resize(n);
        threshold.resize(n);
        length.resize(n);
    }
    void add(double x, double y, double z, double thr)
    {
        vx[size] = x;
        vy[size] = y;
        vz[size] = z;
        threshold[size] = thr;
        length[size] = std::sqrt(x * x + y * y + z * z);
        ++size;
    }
    bool buries(int k, const double* u) const { return u[0] * vx[k] + u[1] * vy[k] + u[2] * vz[k] > threshold[k]; }
};

// Marks the exposed dots of one atom and returns their count. A dot is buried when u . v > threshold
// for some neighbour. The sphere's lattice cells are screened first: a neighbour whose cap holds a
// whole cell buries it at once, a neighbour whose cap misses the cell is not tried on its dots. The
// screen only decides what the dot test would decide, with a margin far above rounding, so the set of
// exposed dots is the one the plain test over all neighbours gives.
int mark_exposed(const UnitSphere& sphere, const Neighbours& nb, std::vector<char>& exposed, std::vector<int>& candidates)
{
    const int n_dot = sphere.n_dot;
    if (nb.size == 0) {
        std::fill(exposed.begin(), exposed.begin() + n_dot, char(1));
        return n_dot;
    }
    std::fill(exposed.begin(), exposed.begin() + n_dot, char(0));
    int count = 0;
    int last = 0;  // the neighbour that buried the previous dot is tried first
    const double* dots = sphere.dots.data();
    for (const UnitSphere::Cell& cell : sphere.cells) {
        candidates.clear();
        bool whole_cell_buried = false;
        for (int k = 0; k < nb.size; ++k) {
            const double cv = cell.centre[0] * nb.vx[k] + cell.centre[1] * nb.vy[k] + cell.centre[2] * nb.vz[k];
            const double spread = cell.radius * nb.length[k];
            const double margin = 1e-9 * (1.0 + nb.length[k] + std::fabs(nb.threshold[k]));
            if (cv - spread > nb.threshold[k] + margin) {
                whole_cell_buried = true;
                last = k;
                break;
            }
            if (cv + spread + margin >= nb.threshold[k]) candidates.push_back(k);
        }
        if (whole_cell_buried) continue;
        const int end = cell.first + cell.count;
        for (int d = cell.first; d < end; ++d) {
            const double* u = dots + 3 * d;
            if (nb.buries(last, u)) continue;
            bool buried = false;
            for (int k : candidates) {
                if (nb.buries(k, u)) {
                    last = k;
                    buried = true;
                    break;
                }
            }
            if (!buried) {
                exposed[d] = 1;
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

int nsc_dclm(UnitSphere& sphere, const double* coordinates, const double* radii, int n_atom, int density, int mode,
             SurfaceResult& out, MessageSink& messages)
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
            report_warning(messages, SourcePlace::here(), "nsc_dclm: no surface atoms selected");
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

        // Bounds, the largest radius and the mean position.
        double lo[3], hi[3], mean[3] = {0.0, 0.0, 0.0};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::numeric_limits<double>::infinity();
            hi[a] = -std::numeric_limits<double>::infinity();
        }
        double rmax = 0.0;
        for (int i = 0; i < n_atom; ++i) {
            for (int a = 0; a < 3; ++a) {
                const double c = coordinates[3 * i + a];
                if (c < lo[a]) lo[a] = c;
                if (c > hi[a]) hi[a] = c;
                mean[a] += c;
            }
            if (radii[i] > rmax) rmax = radii[i];
        }
        for (int a = 0; a < 3; ++a) mean[a] /= n_atom;

        // Grid of cells of twice the largest radius, centred on the atoms.
        const double g = 2.0 * rmax > 0.0 ? 2.0 * rmax : 1.0;
        std::int64_t cells[3];
        for (int a = 0; a < 3; ++a) {
            const double extent = hi[a] - lo[a];
            double n = std::ceil(extent / g);
            if (!(n >= 1.0)) n = 1.0;
            if (n > kMaxGridCells) {
                n = kMaxGridCells;
            } else {
                const double shift = (n * g - extent) / 2.0;
                lo[a] -= shift;
                hi[a] += shift;
            }
            cells[a] = std::int64_t(n);
        }
        const std::int64_t nx = cells[0], ny = cells[1], nz = cells[2];

        // Bin the atoms. The cell numbers run x fastest, so sorting the occupied cells by number visits
        // them with z outermost; within a cell the atoms are placed last input atom first.
        std::vector<std::int64_t> cell_of(static_cast<std::size_t>(n_atom));
        for (int i = 0; i < n_atom; ++i) {
            std::int64_t idx[3];
            for (int a = 0; a < 3; ++a) idx[a] = clamp_cell(std::floor((coordinates[3 * i + a] - lo[a]) / g), cells[a]);
            cell_of[i] = idx[0] + nx * (idx[1] + ny * idx[2]);
        }
        std::vector<int> placed(static_cast<std::size_t>(n_atom));
        for (int i = 0; i < n_atom; ++i) placed[i] = n_atom - 1 - i;
        std::stable_sort(placed.begin(), placed.end(), [&](int a, int b) { return cell_of[a] < cell_of[b]; });
        std::vector<std::int64_t> cell_key;  // occupied cells, ascending
        std::vector<int> cell_start;         // first placed position of each, plus the end
        int largest = 0;
        for (int p = 0; p < n_atom; ++p) {
            if (p == 0 || cell_of[placed[p]] != cell_key.back()) {
                if (!cell_start.empty()) largest = std::max(largest, p - cell_start.back());
                cell_key.push_back(cell_of[placed[p]]);
                cell_start.push_back(p);
            }
        }
        largest = std::max(largest, n_atom - cell_start.back());
        cell_start.push_back(n_atom);
        auto find_cell = [&](std::int64_t key) -> int {
            const auto it = std::lower_bound(cell_key.begin(), cell_key.end(), key);
            return it != cell_key.end() && *it == key ? int(it - cell_key.begin()) : -1;
        };

        const std::size_t gather_room = std::min<std::size_t>(std::size_t(n_atom), 27 * std::size_t(largest));
        std::vector<int> gathered;
        gathered.reserve(gather_room);
        Neighbours nb;
        nb.reserve(gather_room);
        std::vector<char> exposed(static_cast<std::size_t>(n_dot));
        std::vector<int> candidates;
        candidates.reserve(gather_room);

        double total = 0.0, volume_sum = 0.0;
        for (std::size_t c = 0; c < cell_key.size(); ++c) {
            const std::int64_t key = cell_key[c];
            const std::int64_t ix = key % nx, iy = (key / nx) % ny, iz = key / (nx * ny);
            gathered.clear();
            for (std::int64_t jz = std::max<std::int64_t>(iz - 1, 0); jz <= std::min(iz + 1, nz - 1); ++jz)
                for (std::int64_t jy = std::max<std::int64_t>(iy - 1, 0); jy <= std::min(iy + 1, ny - 1); ++jy)
                    for (std::int64_t jx = std::max<std::int64_t>(ix - 1, 0); jx <= std::min(ix + 1, nx - 1); ++jx) {
                        const int other = find_cell(jx + nx * (jy + ny * jz));
                        if (other < 0) continue;
                        for (int p = cell_start[other]; p < cell_start[other + 1]; ++p) gathered.push_back(placed[p]);
                    }
            for (int p = cell_start[c]; p < cell_start[c + 1]; ++p) {
                const int i = placed[p];
                const double xi = coordinates[3 * i], yi = coordinates[3 * i + 1], zi = coordinates[3 * i + 2];
                const double ri = radii[i];
                nb.clear();
                for (int k : gathered) {
                    if (k == i) continue;
                    const double vx = coordinates[3 * k] - xi, vy = coordinates[3 * k + 1] - yi,
                                 vz = coordinates[3 * k + 2] - zi;
                    const double d2 = vx * vx + vy * vy + vz * vz;
                    const double rk = radii[k];
                    // A sphere on the same centre and no larger buries no dot (u . 0 = 0 is never
                    // above its threshold, which is >= 0): leaving it out changes no result but
                    // keeps atoms stacked on one point from costing every dot a test per atom.
                    if (d2 == 0.0 && rk <= ri) continue;
                    if ((ri + rk) * (ri + rk) >= d2) nb.add(vx, vy, vz, (d2 + ri * ri - rk * rk) / (2.0 * ri));
                }
                const int n_exposed = mark_exposed(sphere, nb, exposed, candidates);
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
            }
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

void compute_residue_area(ChainList& chains, UnitSphere& sphere, MessageSink& messages)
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
                                kSurfaceAtomAreas, surface, messages);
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

void compute_residue_area(ChainList& chains, MessageSink& messages)
{
    UnitSphere sphere;
    compute_residue_area(chains, sphere, messages);
}

}  // namespace kelvorn::engine
