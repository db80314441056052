/*
 * Turns atom coordinates into distances, angles and torsions, and bins the backbone torsions phi
 * and psi into map cells. The vector helpers at the top feed vertex_angle and torsion, which
 * return kUndefinedAngle for degenerate input. compute_torsions stores phi and psi in each
 * residue's props. assign_map_cells reads them from there, so it has to run afterwards. The
 * functions at the end construct or project single points and touch no chain.
 */
#include "engine/geometry.h"

#include <cmath>

namespace kelvorn::engine {

namespace {

// Moves a cosine that lies within 1e-6 of +1 or -1 that far inwards, so that acos never sits on 0 or
// 180 for nearly straight or folded geometry; the clamp after it only guards against rounding.
double pull_in(double c)
{
    // A cosine of exactly 1 becomes 0.999999, which acos turns into about 0.08 degrees. A NaN
    // fails every comparison here and comes back unchanged.
    if (c > 0.0 && std::fabs(c - 1.0) < 1e-6)
        c -= 1e-6;
    else if (c < 0.0 && std::fabs(c + 1.0) < 1e-6)
        c += 1e-6;
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    return c;
}

// Writes out while still reading a and b, so out must not be the same array as either.
void cross(const double* a, const double* b, double* out)
{
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        out[i] = a[j] * b[k] - a[k] * b[j];
    }
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

const float* atom_xyz(const Residue& r, int atom) { return r.coordinates[atom]; }

}  // namespace

float distance(const float* a, const float* b)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        // The sum is rounded to float after each axis, so a result can differ in its last digits
        // from a pure double calculation. The reach of the acceptor grid in hbonds.cpp allows for
        // this rounding.
        sum = static_cast<float>(sum + d * d);
    }
    return static_cast<float>(std::sqrt(sum));
}

float vertex_angle(const float* a, const float* b, const float* c)
{
    float u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = static_cast<float>(static_cast<double>(a[i]) - b[i]);
        v[i] = static_cast<float>(static_cast<double>(c[i]) - b[i]);
    }
    double uv = 0.0, uu = 0.0, vv = 0.0;
    for (int i = 0; i < 3; ++i) {
        uv += static_cast<double>(u[i]) * v[i];
        uu += static_cast<double>(u[i]) * u[i];
        vv += static_cast<double>(v[i]) * v[i];
    }
    const double norm = std::sqrt(uu) * std::sqrt(vv);
    // The negated test also catches a NaN norm, which norm <= 0.0 would let through.
    if (!(norm > 0.0))
        return kUndefinedAngle;
    return static_cast<float>(std::acos(pull_in(uv / norm)) * kRadToDeg);
}

float torsion(const float* p1, const float* p2, const float* p3, const float* p4)
{
    double b1[3], b2[3], b3[3];
    for (int i = 0; i < 3; ++i) {
        b1[i] = static_cast<double>(p2[i]) - p1[i];
        b2[i] = static_cast<double>(p3[i]) - p2[i];
        b3[i] = static_cast<double>(p4[i]) - p3[i];
    }
    double na[3], nb[3];
    cross(b1, b2, na);
    cross(b2, b3, nb);
    const double la = std::sqrt(dot(na, na));
    const double lb = std::sqrt(dot(nb, nb));
    if (!(la > 0.0) || !(lb > 0.0))
        return kUndefinedAngle;
    for (int i = 0; i < 3; ++i) {
        na[i] /= la;
        nb[i] /= lb;
    }
    // The angle between the two plane normals gives only the size of the torsion, 0 to 180; the
    // sign has to come from elsewhere.
    const double magnitude = std::acos(pull_in(dot(na, nb))) * kRadToDeg;
    // Positive when p1->p2 points to the same side of the second plane as its normal. For (1,0,0),
    // (0,0,0), (0,0,1), (0,1,1) the normals are (0,1,0) and (-1,0,0), and s is 1, giving +90. An s
    // of exactly 0 takes the minus sign.
    const double s = dot(b1, nb);
    return static_cast<float>(s > 0.0 ? magnitude : -magnitude);
}

void compute_phi(Chain& chain, int i)
{
    Residue& r = chain.residues[i];
    // Set first, so that each early return below leaves phi undefined rather than stale.
    r.props.phi = kUndefinedAngle;
    if (i == 0)
        return;
    const Residue& prev = chain.residues[i - 1];
    int c0, n, ca, c;
    if (!find_atom(chain, i - 1, "C", c0) || !find_atom(chain, i, "N", n) || !find_atom(chain, i, "CA", ca)
        || !find_atom(chain, i, "C", c))
        return;
    // A C-N gap of 2.5 or more counts as a chain break, and phi stays undefined even though all
    // four atoms exist.
    if (distance(atom_xyz(prev, c0), atom_xyz(r, n)) < 2.5f)
        r.props.phi = torsion(atom_xyz(prev, c0), atom_xyz(r, n), atom_xyz(r, ca), atom_xyz(r, c));
}

void compute_psi(Chain& chain, int i)
{
    Residue& r = chain.residues[i];
    r.props.psi = kUndefinedAngle;
    // The last residue has no following N, just as the first has no preceding C for phi.
    if (i == chain.residue_count() - 1)
        return;
    const Residue& next = chain.residues[i + 1];
    int n, ca, c, n1;
    if (!find_atom(chain, i, "N", n) || !find_atom(chain, i, "CA", ca) || !find_atom(chain, i, "C", c)
        || !find_atom(chain, i + 1, "N", n1))
        return;
    if (distance(atom_xyz(r, c), atom_xyz(next, n1)) < 2.5f)
        r.props.psi = torsion(atom_xyz(r, n), atom_xyz(r, ca), atom_xyz(r, c), atom_xyz(next, n1));
}

void compute_omega(Chain& chain, int i)
{
    Residue& r = chain.residues[i];
    r.props.omega = kUndefinedAngle;
    if (i == 0)
        return;
    const Residue& prev = chain.residues[i - 1];
    int ca0, c0, n, ca;
    if (!find_atom(chain, i - 1, "CA", ca0) || !find_atom(chain, i - 1, "C", c0) || !find_atom(chain, i, "N", n)
        || !find_atom(chain, i, "CA", ca))
        return;
    // No C-N distance test here, unlike phi and psi.
    r.props.omega = torsion(atom_xyz(prev, ca0), atom_xyz(prev, c0), atom_xyz(r, n), atom_xyz(r, ca));
}

void compute_torsions(ChainList& chains, int chain_count)
{
    for (int c = 0; c < chain_count; ++c) {
        for (int i = 0; i < chains[c]->residue_count(); ++i) {
            compute_phi(*chains[c], i);
            compute_psi(*chains[c], i);
        }
    }
}

namespace {

// Cells are open below and closed above: with a step of 30, -60 falls in cell 3 (-90 to -60), not
// cell 4. Exactly -180 belongs to no cell and gives -1.
int angle_cell(float angle, int size, float step)
{
    for (int k = 0; k < size; ++k) {
        const float low = static_cast<float>(k) * step + -180.0f;
        // The same expression as the next cell's low, so neighbouring cells share an identical
        // bound and rounding opens no gap between them.
        const float high = static_cast<float>(k + 1) * step + -180.0f;
        if (low < angle && angle <= high)
            return k;
    }
    return -1;
}

}  // namespace

void assign_map_cells(ChainList& chains, int chain_count, const EngineOptions& options)
{
    const int size = options.map_size;
    const float step = options.map_step;
    for (int c = 0; c < chain_count; ++c) {
        Chain& chain = *chains[c];
        const int n = chain.residue_count();
        for (int j = 0; j < n; ++j) {
            ResidueProps& p = chain.residues[j].props;
            p.phi_cell = -1;
            p.psi_cell = -1;
            if (j > 0)
                p.phi_cell = angle_cell(p.phi, size, step);
            if (j < n - 1)
                p.psi_cell = angle_cell(p.psi, size, step);
        }
        // Needs its own pass, because phi looks ahead to a cell the first loop must already have
        // set. Going upwards, a psi cell carries on through a run of gaps, while a phi cell moves
        // back by one residue only: psi cells 4, -1, -1 become 4, 4, 4, but phi cells -1, -1, 7
        // become -1, 7, 7.
        for (int j = 0; j < n; ++j) {
            ResidueProps& p = chain.residues[j].props;
            if (j > 0 && p.psi_cell == -1)
                p.psi_cell = chain.residues[j - 1].props.psi_cell;
            if (j < n - 1 && p.phi_cell == -1)
                p.phi_cell = chain.residues[j + 1].props.phi_cell;
        }
    }
}

// Puts out at the given length from p3 with the given angle p2-p3-out in degrees, in the plane of
// the three points and on p1's side of the axis.
void place_atom(const float* p1, const float* p2, const float* p3, float length, float angle, float* out)
{
    const double pi = 3.1415927;
    double u[3], w[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = static_cast<double>(p3[i]) - p2[i];
        w[i] = static_cast<double>(p1[i]) - p2[i];
    }
    const double lu = std::sqrt(dot(u, u));
    if (!(lu > 0.0)) {
        for (int i = 0; i < 3; ++i)
            out[i] = p3[i];
        return;
    }
    for (int i = 0; i < 3; ++i)
        u[i] /= lu;
    // The part of p2->p1 perpendicular to the axis, pointing towards p1.
    const double along = dot(w, u);
    for (int i = 0; i < 3; ++i)
        w[i] -= along * u[i];
    const double lw = std::sqrt(dot(w, w));
    if (lw > 0.0)
        for (int i = 0; i < 3; ++i)
            w[i] /= lw;
    // Measured from the prolonged axis: an angle of 180 gives t = 0, straight on from p3, and 90
    // gives a step purely along w.
    const double t = (180.0 - angle) * pi / 180.0;
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(p3[i] + length * std::cos(t) * u[i] + length * std::sin(t) * w[i]);
}

// The vector left in out is not normalised; derived_point divides it by the returned length
// itself.
float cross_product_norm(const double* a, const double* b, double* out)
{
    cross(a, b, out);
    return static_cast<float>(std::sqrt(dot(out, out)));
}

// Projects p4 onto the plane through p1, p2 and p3. With (1,0,0), the origin and (0,1,0), the
// point (2,3,5) has nv = 5 and becomes (2,3,0).
void derived_point(const float* p1, const float* p2, const float* p3, const float* p4, float* out)
{
    double a[3], b[3], n[3], v[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = static_cast<double>(p1[i]) - p2[i];
        b[i] = static_cast<double>(p3[i]) - p2[i];
        v[i] = static_cast<double>(p4[i]) - p1[i];
    }
    const double len = cross_product_norm(a, b, n);
    // Three points on one line span no plane, so p4 is copied unchanged.
    if (!(len > 0.0)) {
        for (int i = 0; i < 3; ++i)
            out[i] = p4[i];
        return;
    }
    for (int i = 0; i < 3; ++i)
        n[i] /= len;
    const double nv = dot(n, v);
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(p1[i] + v[i] - nv * n[i]);
}

}  // namespace kelvorn::engine
