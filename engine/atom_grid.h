// A sparse grid of atoms for neighbour searches: cubic cells of one edge, of which only the
// occupied ones are stored, in a hash table, so atoms scattered over any range cost what atoms
// packed together cost. The surface finds the spheres that overlap an atom's sphere with it, the
// hydrogen-bond search the acceptors near a donor.
#pragma once

#include <cstddef>
#include <vector>

namespace kelvorn::engine {

class AtomGrid {
public:
    // The atoms among n_atom (x, y, z per atom) whose three coordinates are finite, in cells of the
    // given edge (above 0; an infinite edge puts every atom in one cell). An atom with a NaN or
    // infinite coordinate lies within no finite distance of anything and stays out of the grid.
    AtomGrid(const double* coordinates, int n_atom, double edge);

    // The occupied cells, listed with z outermost and x innermost. The atoms of cell c are
    // placed(p) for cell_begin(c) <= p < cell_end(c), later input atoms first.
    int cell_count() const { return int(cell_key_.size()); }
    int cell_begin(int c) const { return cell_start_[c]; }
    int cell_end(int c) const { return cell_start_[c + 1]; }
    int placed(int p) const { return placed_[p]; }
    // The cell edge on an axis: the edge asked for, or, on an axis where the atoms span more than
    // 2^40 cells and reach beyond 2^900 of them from 0, 2^-900 times the largest magnitude of a
    // coordinate there, so that every cell number stays finite.
    double cell_edge(int axis) const { return axes_[axis].edge; }
    // Per axis, the lowest and the highest coordinate of the atoms of cell c.
    const double* cell_low(int c) const { return cell_low_[c].q; }
    const double* cell_high(int c) const { return cell_high_[c].q; }

    // Into `out` (replacing its content), the atoms of every occupied cell that holds a position
    // of the box lo[a] <= x[a] <= hi[a]: every atom inside the box, and others of the same cells.
    // The cells come in their listed order, each with its atoms in placed order. A box with
    // lo[a] > hi[a] or a NaN bound holds no position. Every cell number the box spans on each axis,
    // up to those of the outermost atoms, is looked up: keep the box a few cells wide.
    void gather(const double* lo, const double* hi, std::vector<int>& out) const;

private:
    // One axis. Cells are numbered from the lower bound of the atoms, which is the usual case, or,
    // when the atoms spread over more cells than the lower bound can number exactly, from 0 (every
    // cell number of a double is then an integer-valued double). Either numbering never
    // decreases along the axis, which is all the search relies on.
    struct Axis {
        bool from_bound = true;
        double lo = 0.0;    // the lower bound, moved down to centre the cells on the atoms
        double edge = 1.0;  // cell edge
        double n = 1.0;     // cells counted from the bound
        double cell(double c) const;
    };
    struct Key {
        double q[3] = {0.0, 0.0, 0.0};  // cell number per axis (or, for a cell's bounds, a coordinate)
        bool operator<(const Key& o) const;
        bool operator==(const Key& o) const { return q[0] == o.q[0] && q[1] == o.q[1] && q[2] == o.q[2]; }
    };
    static std::size_t hash(const Key& key);
    int find(const Key& key) const;

    Axis axes_[3];
    double low_[3] = {0.0, 0.0, 0.0}, high_[3] = {0.0, 0.0, 0.0};     // the lowest and highest coordinates
    double first_[3] = {0.0, 0.0, 0.0}, last_[3] = {0.0, 0.0, 0.0};  // and their cells
    std::vector<int> placed_;            // atoms in cell order
    std::vector<Key> cell_key_;          // occupied cells, in the order listed
    std::vector<int> cell_start_;        // first position in placed_ per cell, and the end
    std::vector<Key> cell_low_, cell_high_;
    std::vector<int> slots_;             // open addressing over cell_key_, at most half full
};

}  // namespace kelvorn::engine
