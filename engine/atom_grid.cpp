#include "engine/atom_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvorn::engine {

namespace {

bool finite_position(const double* xyz) { return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]); }

// The cell number after q: the next integer, or the next double where integers are no longer all
// representable.
double next_cell(double q)
{
    const double up = q + 1.0;
    return up > q ? up : std::nextafter(q, std::numeric_limits<double>::infinity());
}

// Cells per axis up to which the cells are numbered from the lower bound: the numbers stay exact
// and the offset from the bound keeps well below a cell of rounding.
constexpr double kMaxBoundCells = 0x1p40;

}  // namespace

inline double AtomGrid::Axis::cell(double c) const
{
    if (from_bound) {
        const double q = std::floor((c - lo) / edge);
        if (!(q > 0.0)) return 0.0;
        if (q > n - 1.0) return n - 1.0;
        return q;
    }
    return std::floor(c / edge) + 0.0;  // + 0.0 turns -0 into 0
}

bool AtomGrid::Key::operator<(const Key& o) const
{
    if (q[2] != o.q[2]) return q[2] < o.q[2];
    if (q[1] != o.q[1]) return q[1] < o.q[1];
    return q[0] < o.q[0];
}

// A cell number is an integer-valued double, whose bits sit in the exponent and the top of the
// mantissa, while the table takes the low bits of the hash. So each coordinate is folded in by a
// full 64 x 64-bit multiply whose high half is added back to its low half: every input bit then
// reaches the low bits, at the cost of one multiply.
inline std::size_t AtomGrid::hash(const Key& key)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (double q : key.q) {
        const unsigned __int128 m = static_cast<unsigned __int128>(h ^ std::bit_cast<std::uint64_t>(q)) * 0xBF58476D1CE4E5B9ull;
        h = static_cast<std::uint64_t>(m >> 64) ^ static_cast<std::uint64_t>(m);
    }
    return std::size_t(h);
}

inline int AtomGrid::find(const Key& key) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash(key) & mask;; s = (s + 1) & mask) {
        const int c = slots_[s];
        if (c < 0) return -1;
        if (cell_key_[c] == key) return c;
    }
}

AtomGrid::AtomGrid(const double* coordinates, int n_atom, double edge)
{
    std::vector<int> inside;
    double lo[3], hi[3], largest_abs[3] = {0.0, 0.0, 0.0};
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::numeric_limits<double>::infinity();
        hi[a] = -std::numeric_limits<double>::infinity();
    }
    for (int i = n_atom - 1; i >= 0; --i) {
        const double* xyz = coordinates + 3 * i;
        if (!finite_position(xyz)) continue;
        inside.push_back(i);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], xyz[a]);
            hi[a] = std::max(hi[a], xyz[a]);
            largest_abs[a] = std::max(largest_abs[a], std::fabs(xyz[a]));
        }
    }
    if (inside.empty()) {
        cell_start_.push_back(0);
        return;
    }
    for (int a = 0; a < 3; ++a) {
        Axis& axis = axes_[a];
        const double extent = hi[a] - lo[a];
        double n = std::ceil(extent / edge);
        if (!(n >= 1.0)) n = 1.0;
        if (n <= kMaxBoundCells) {
            axis.from_bound = true;
            axis.edge = edge;
            axis.n = n;
            axis.lo = lo[a] - (n * edge - extent) / 2.0;
        } else {
            // Wider cells where the coordinates are so large that c / edge would overflow.
            axis.from_bound = false;
            axis.edge = std::max(edge, largest_abs[a] * 0x1p-900);
        }
    }

    // The atoms sorted by cell; the stable sort keeps the later input atom first within a cell.
    std::vector<Key> key_of(static_cast<std::size_t>(n_atom));
    for (int i : inside)
        for (int a = 0; a < 3; ++a) key_of[i].q[a] = axes_[a].cell(coordinates[3 * i + a]);
    placed_ = std::move(inside);
    std::stable_sort(placed_.begin(), placed_.end(), [&](int a, int b) { return key_of[a] < key_of[b]; });
    for (int p = 0; p < int(placed_.size()); ++p) {
        if (p == 0 || !(key_of[placed_[p]] == cell_key_.back())) {
            cell_key_.push_back(key_of[placed_[p]]);
            cell_start_.push_back(p);
        }
    }
    cell_start_.push_back(int(placed_.size()));
    for (int a = 0; a < 3; ++a) {
        low_[a] = lo[a];
        high_[a] = hi[a];
        first_[a] = axes_[a].cell(lo[a]);
        last_[a] = axes_[a].cell(hi[a]);
    }

    std::size_t size = 1;
    while (size < 2 * cell_key_.size()) size *= 2;
    slots_.assign(size, -1);
    for (int c = 0; c < int(cell_key_.size()); ++c) {
        std::size_t s = hash(cell_key_[c]) & (size - 1);
        while (slots_[s] >= 0) s = (s + 1) & (size - 1);
        slots_[s] = c;
    }

    cell_low_.resize(cell_key_.size());
    cell_high_.resize(cell_key_.size());
    for (int c = 0; c < int(cell_key_.size()); ++c) {
        for (int a = 0; a < 3; ++a) {
            cell_low_[c].q[a] = std::numeric_limits<double>::infinity();
            cell_high_[c].q[a] = -std::numeric_limits<double>::infinity();
        }
        for (int p = cell_start_[c]; p < cell_start_[c + 1]; ++p)
            for (int a = 0; a < 3; ++a) {
                cell_low_[c].q[a] = std::min(cell_low_[c].q[a], coordinates[3 * placed_[p] + a]);
                cell_high_[c].q[a] = std::max(cell_high_[c].q[a], coordinates[3 * placed_[p] + a]);
            }
    }
}

// The cell numbers never decrease along an axis, so the cells that hold positions of the box lie
// between the cell of its lower bound and the cell of its upper bound, and no cell outside the
// cells of the lowest and the highest atom is occupied. A box that misses the span of the atoms
// on an axis meets no cell: the outermost cells take in whatever lies beyond them, which is no
// atom.
void AtomGrid::gather(const double* lo, const double* hi, std::vector<int>& out) const
{
    out.clear();
    if (cell_key_.empty()) return;
    double from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        if (!(lo[a] <= hi[a]) || hi[a] < low_[a] || lo[a] > high_[a]) return;
        from[a] = std::max(axes_[a].cell(lo[a]), first_[a]);
        to[a] = std::min(axes_[a].cell(hi[a]), last_[a]);
    }
    Key key;
    for (key.q[2] = from[2]; key.q[2] <= to[2]; key.q[2] = next_cell(key.q[2]))
        for (key.q[1] = from[1]; key.q[1] <= to[1]; key.q[1] = next_cell(key.q[1]))
            for (key.q[0] = from[0]; key.q[0] <= to[0]; key.q[0] = next_cell(key.q[0])) {
                const int other = find(key);
                if (other < 0) continue;
                out.insert(out.end(), placed_.begin() + cell_start_[other], placed_.begin() + cell_start_[other + 1]);
            }
}

}  // namespace kelvorn::engine
