// Stage 5, rules 'Q' to 'U': hydrophobic triplets with three distinct partners turn a strand into
// helix ('Q'), polar five-residue segments are cleared ('R'), a leucine pattern turns a long strand
// into helix ('S'), helices grow over a short loop into a neighbouring strand ('T') and over polar
// blank ends ('U').
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

bool hasAny(std::string_view text, std::initializer_list<std::string_view> words)
{
    for (std::string_view w : words)
        if (text.find(w) != std::string_view::npos) return true;
    return false;
}

// Rule 'Q': partner offsets, in this order.
constexpr std::array<int, 4> kPartnerOffsets{-3, -4, +3, +4};

// Rule 'T', strand signals over j = ss..se-2: V-x-V; h-(F or polar)-h; h-h-h (h in "IVL").
bool hasStrandSignal(PredictionModel& m, int k, int ss, int se)
{
    for (int j = ss; j <= se - 2; ++j) {
        auto a = m.at(k, j);
        if (a.s(0) == 'V' && a.s(+2) == 'V') return true;
        if (a.S(0, "IVL") && a.S(+2, "IVL") && (a.S(+1, "F") || a.c(+1) == 'R')) return true;
        if (a.S(0, "IVL") && a.S(+1, "IVL") && a.S(+2, "IVL")) return true;
    }
    return false;
}

// Rule 'T', the strand that a strand position next to a helix belongs to. near is the position
// two residues from the helix, far1 and far2 those three and four away. A lone strand residue at
// near leaves only far2. Returns false when the helix has no such strand.
bool findNearStrand(const PredictionModel& m, int near, int far1, int far2, int* ss, int* se)
{
    if (m.FindStrandSegmentAt(near, ss, se)) {
        if (*se > *ss) return true;
        return m.FindStrandSegmentAt(far2, ss, se) == 1;
    }
    if (m.FindStrandSegmentAt(far1, ss, se)) return true;
    return m.FindStrandSegmentAt(far2, ss, se) == 1;
}

// Rule 'U', three blank residues x1 (next to the helix), x2, x3 extend it when
// x1 in "ST", C(x2) = C(x3) = 'R', neither x2 nor x3 in "DSN"; or all three of class 'R' with
// at most one in "DSN".
bool polarByThree(PredictionModel& m, int k, int x1, int x2, int x3)
{
    auto a1 = m.at(k, x1), a2 = m.at(k, x2), a3 = m.at(k, x3);
    const int dsn = a1.S(0, "DSN") + a2.S(0, "DSN") + a3.S(0, "DSN");
    return (a1.S(0, "ST") && a2.c(0) == 'R' && a3.c(0) == 'R' && a2.notS(0, "DSN") && a3.notS(0, "DSN")) ||
           (a1.c(0) == 'R' && a2.c(0) == 'R' && a3.c(0) == 'R' && dsn <= 1);
}

bool blank(const PredictionModel& m, int k, int p)
{
    return m.StagePrediction(k)[static_cast<std::size_t>(p)] == ' ';
}

}  // namespace

int PredictionModel::CanAssignThreeRoles(int from, int to, const IntList& a, const IntList& b,
                                         const IntList& c) const
{
    if (a.empty() || b.empty() || c.empty() || to < from) return 0;
    // One code digit per position of [from, to], the sum of the role bits of the lists that name
    // it; positions outside the range are not counted. A position that no list names keeps '0',
    // which no step below reads or writes, so only the named positions are kept, in ascending
    // order: the leftmost named position with a digit is the leftmost position of the range with it.
    auto inRange = [&](std::uint32_t p) {
        const long long v = static_cast<int>(p);
        return v >= from && v <= to;
    };
    std::vector<int> named;
    for (const IntList* list : {&a, &b, &c})
        for (std::uint32_t p : *list)
            if (inRange(p)) named.push_back(static_cast<int>(p));
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    auto slot = [&](std::uint32_t p) {
        return static_cast<std::size_t>(std::lower_bound(named.begin(), named.end(), static_cast<int>(p)) - named.begin());
    };
    std::vector<int> roles(named.size(), 0);
    auto add = [&](const IntList& list, int bit) {
        for (std::uint32_t p : list)
            if (inRange(p)) roles[slot(p)] += bit;
    };
    add(a, 1);
    add(b, 2);
    add(c, 4);
    std::string code(named.size(), '0');
    for (std::size_t i = 0; i < named.size(); ++i) code[i] = static_cast<char>('0' + roles[i]);

    // Roles with a single candidate are fixed, later ones overwriting earlier ones.
    auto fix = [&](const IntList& list, char digit) {
        if (list.size() != 1) return;
        if (inRange(list[0])) code[slot(list[0])] = digit;
    };
    fix(a, '1');
    fix(b, '2');
    fix(c, '4');

    // A missing role takes the leftmost position that allows it, in the order of the options.
    auto place = [&](char digit, std::initializer_list<char> options) {
        if (code.find(digit) != std::string::npos) return;
        for (char o : options) {
            const std::size_t at = code.find(o);
            if (at != std::string::npos) {
                code[at] = digit;
                return;
            }
        }
    };
    place('1', {'3', '5', '7'});
    place('2', {'3', '6', '7'});
    place('4', {'5', '6', '7'});

    const bool all = code.find('1') != std::string::npos && code.find('2') != std::string::npos &&
                     code.find('4') != std::string::npos;
    return all ? 1 : 0;
}

void PredictionModel::Stage5RulesQtoU(int k)
{
    const int n = length();
    const std::string& seq = ProteinSequence;
    auto S = [&](int p) { return seq[static_cast<std::size_t>(p)]; };
    auto C = [&](int p) { return ResidueClassString()[static_cast<std::size_t>(p)]; };

    // Rule 'Q': e-s >= 5, no "VLV" in the window; i in [s, e-1) with C(i..i+2) = 'G', the
    // triplet T not inside "VLLVYLV" or "VLYVLLV", not an Ala with two of L, I, V beside it; each
    // residue of T with hydrophobic partners at -3, -4, +3, +4 inside the segment, three distinct
    // ones: mark s..e 'H'.
    FindStrandSegments(k, 0, 3);
    std::array<IntList, 3> RoleCandidates;
    for (std::size_t g = 0; g < StrandSegments.size(); ++g) {
        const int s = StrandSegments.start(g), e = StrandSegments.end(g);
        if (e - s < 5) continue;
        if (SequenceWindow(s, e).find("VLV") != std::string_view::npos) continue;
        for (int i = s; i < e - 1; ++i) {
            if (!(C(i) == 'G' && C(i + 1) == 'G' && C(i + 2) == 'G')) continue;
            const std::string_view t = SequenceWindow(i, i + 2);
            if (std::string_view("VLLVYLV").find(t) != std::string_view::npos ||
                std::string_view("VLYVLLV").find(t) != std::string_view::npos)
                continue;
            const std::size_t ala = t.find('A');
            if (ala != std::string_view::npos) {
                int aliphatic = 0;
                for (std::size_t x = 0; x < 3; ++x)
                    if (x != ala && std::string_view("LIV").find(t[x]) != std::string_view::npos) ++aliphatic;
                if (aliphatic == 2) continue;
            }
            for (int r = 0; r < 3; ++r) {
                RoleCandidates[static_cast<std::size_t>(r)].clear();
                for (int o : kPartnerOffsets) {
                    const int p = i + r + o;
                    if (p >= s && p <= e && IsHydrophobicPair(S(i + r), S(p)))
                        RoleCandidates[static_cast<std::size_t>(r)].push_back(static_cast<std::uint32_t>(p));
                }
            }
            if (CanAssignThreeRoles(s, e, RoleCandidates[0], RoleCandidates[1], RoleCandidates[2])) {
                MarkSpan(k, s, e, 'H', 'Q');
                break;
            }
        }
    }

    // Rule 'R': five-residue strand, then helix segments holding an S or T (bit 1), a D or N
    // (bit 2) and an H, K or R (bit 4; E and Q add nothing): clear s..e. Both lists are built
    // before the rule clears anything.
    FindStrandSegments(k, 0, 3);
    FindHelixSegments(std::string(StagePrediction(k)));
    auto polarMask = [&](int s, int e) {
        int mask = 0;
        for (int p = s; p <= e; ++p) {
            auto a = at(k, p);
            if (a.S(0, "ST")) mask |= 1;
            else if (a.S(0, "DN")) mask |= 2;
            else if (a.S(0, "EQ")) {}
            else if (a.c(0) == 'R') mask |= 4;
        }
        return mask;
    };
    for (const SegmentLists* list : {&StrandSegments, &HelixSegments})
        for (std::size_t g = 0; g < list->size(); ++g) {
            const int s = list->start(g), e = list->end(g);
            if (e - s == 4 && polarMask(s, e) == 7) at(k, s).clear(0, 4, 'R');
        }

    // Rule 'S': e-s >= 10, i in [s, e-9): S[0] = 'L', S[+4] = 'L', C[+5] = 'R', S[+6] = 'L',
    // S[+10] = 'L': mark s..e 'H'.
    FindStrandSegments(k, 0, 3);
    for (std::size_t g = 0; g < StrandSegments.size(); ++g) {
        const int s = StrandSegments.start(g), e = StrandSegments.end(g);
        if (e - s < 10) continue;
        for (int i = s; i < e - 9; ++i) {
            auto a = at(k, i);
            if (a.s(0) == 'L' && a.s(+4) == 'L' && a.c(+5) == 'R' && a.s(+6) == 'L' && a.s(+10) == 'L') {
                MarkSpan(k, s, e, 'H', 'S');
                break;
            }
        }
    }

    // Rule 'T': three passes; each joins a helix with a strand up to four residues before it, then
    // with one up to four residues after it, across the loop, when the strand has no strand
    // signal, the loop no breaker pair, and a contact spans the junction.
    for (int pass = 0; pass < 3; ++pass) {
        // Strand before the helix [hs, he], hs > 3: at hs-2 (lone residue: hs-4), else hs-3, else hs-4.
        FindHelixSegments(std::string(StagePrediction(k)));
        FindStrandSegments(k, 0, 1);
        for (std::size_t h = 0; h < HelixSegments.size(); ++h) {
            const int hs = HelixSegments.start(h), he = HelixSegments.end(h);
            if (hs <= 3) continue;
            int ss = -1, se = -1;
            if (!findNearStrand(*this, hs - 2, hs - 3, hs - 4, &ss, &se)) continue;
            if (hasStrandSignal(*this, k, ss, se)) continue;
            const std::string_view loop = SequenceWindow(se + 1, hs - 1);
            if (hasAny(loop, {"SN", "NS", "SS", "DN", "ND", "SD", "DS", "PD", "DP", "GD", "DG", "GS", "SG",
                              "GG", "PP", "DD", "GP", "PG", "NP", "PN", "PS", "SP", "PQ", "QP", "NG", "GN"}))
                continue;
            if (loop.size() == 3 && ((loop[0] == 'P' && loop[1] == 'R' && (loop[2] == 'S' || loop[2] == 'T')) ||
                                     ((loop[0] == 'S' || loop[0] == 'T') && loop[1] == 'R' && loop[2] == 'P')))
                continue;
            // Contact scan, j = max(hs-4, 0)..se; the first test that holds ends it.
            bool contact = false;
            for (int j = std::max(hs - 4, 0); j <= se; ++j) {
                auto a = at(k, j);
                const bool glyBetween = a.s(+1) == 'G' || a.s(+2) == 'G' || a.s(+3) == 'G';
                if (a.S(0, "LIV") && a.S(+3, "LIV")) { contact = true; break; }                       // 1
                if (a.S(0, "LIV") && a.S(+4, "LIV")) { contact = true; break; }                       // 2
                if (a.S(0, "YF") && a.S(+4, "IVL")) { contact = true; break; }                        // 3
                if (a.S(0, "IVL") && a.S(+4, "YF")) { contact = true; break; }                        // 4
                if (a.S(0, "KR") && a.S(+4, "LIV")) { contact = !glyBetween; break; }                 // 5
                if (a.S(0, "LIV") && a.S(+4, "KR")) { contact = !glyBetween; break; }                 // 6
                if (a.c(0) == 'G' && a.S(+3, "LIV") && a.S(+4, "LIV")) { contact = true; break; }     // 7
                if (a.C(+4, "G") && a.S(+1, "LIV") && a.S(0, "LIV")) { contact = true; break; }       // 8
                if (a.S(0, "F") && a.S(+3, "A") && a.S(+4, "K")) { contact = true; break; }           // 9
                if (a.S(0, "K") && a.S(+1, "A") && a.S(+4, "F")) { contact = true; break; }           // 10
            }
            // Junction across a loop of three: S(se), S(hs) both in "LIV", or both 'C', or
            // S(se..hs) holds "LRGDL" or "LDGRL".
            if (hs - se == 4) {
                auto x = at(k, se), y = at(k, hs);
                if ((x.S(0, "LIV") && y.S(0, "LIV")) || (x.S(0, "C") && y.S(0, "C")) ||
                    hasAny(SequenceWindow(se, hs), {"LRGDL", "LDGRL"}))
                    contact = true;
            }
            if (contact) MarkSpan(k, ss, he, 'H', 'T');
        }

        // Strand after the helix [hs, he], he <= n-3: at he+2 (lone residue: he+4), else he+3,
        // else he+4.
        FindHelixSegments(std::string(StagePrediction(k)));
        FindStrandSegments(k, 0, 1);
        for (std::size_t h = 0; h < HelixSegments.size(); ++h) {
            const int hs = HelixSegments.start(h), he = HelixSegments.end(h);
            if (he > n - 3) continue;
            int ss = -1, se = -1;
            if (!findNearStrand(*this, he + 2, he + 3, he + 4, &ss, &se)) continue;
            if (hasStrandSignal(*this, k, ss, se)) continue;
            const std::string_view loop = SequenceWindow(he + 1, ss - 1);
            if (hasAny(loop, {"SN", "NS", "SS", "DN", "ND", "SD", "DS", "PD", "DP", "GD", "DG", "GS", "SG",
                              "GG", "PP", "DD"}))
                continue;
            if (loop == "PRS" || loop == "SRP") continue;
            // Contact scan, j = max(ss-4, 0)..he; the first test that holds sets the flag.
            bool contact = false;
            for (int j = std::max(ss - 4, 0); j <= he && !contact; ++j) {
                auto a = at(k, j);
                contact = (a.S(0, "LIV") && a.S(+3, "LIV")) ||                      // 1
                          (a.S(0, "LIV") && a.S(+4, "LIV")) ||                      // 2
                          (a.S(0, "YWF") && a.S(+4, "IVL")) ||                      // 3
                          (a.S(0, "IVL") && a.S(+4, "YWF")) ||                      // 4
                          (a.S(0, "KR") && a.S(+4, "LIV")) ||                       // 5
                          (a.S(0, "LIV") && a.S(+4, "KR")) ||                       // 6
                          (a.c(0) == 'G' && a.S(+3, "LIV") && a.S(+4, "LIV")) ||    // 7
                          (a.C(+4, "G") && a.S(+1, "LIV") && a.S(0, "LIV"));        // 8
            }
            // Junction across a loop of three: S(he), S(ss) both in "LIV", or both 'C', or
            // S(he..ss) holds "LRGDL" or "LDGRL".
            if (ss - he == 4) {
                auto x = at(k, he), y = at(k, ss);
                if ((x.S(0, "LIV") && y.S(0, "LIV")) || (x.S(0, "C") && y.S(0, "C")) ||
                    hasAny(SequenceWindow(he, ss), {"LRGDL", "LDGRL"}))
                    contact = true;
            }
            if (contact) MarkSpan(k, hs, se, 'H', 'T');
        }
    }

    // Rule 'U': a helix [hs, he] grows over blank polar residues:
    //   start by three, hs >= 3, hs-3..hs-1 blank and polar by three: mark hs-3..hs-1 'H';
    //   end by three, he < n-3, he+1..he+3 blank and polar by three: mark he+1..he+3 'H', next helix;
    //   start by two, hs >= 2, hs-2..hs-1 blank, C = 'R', not in "DSN": mark hs-2..hs-1 'H';
    //   end by two, he < n-2, he+1..he+2 blank, C = 'R', not in "DSN": mark he+1..he+2 'H'.
    FindHelixSegments(std::string(StagePrediction(k)));
    for (std::size_t h = 0; h < HelixSegments.size(); ++h) {
        const int hs = HelixSegments.start(h), he = HelixSegments.end(h);
        if (hs >= 3 && blank(*this, k, hs - 1) && blank(*this, k, hs - 2) && blank(*this, k, hs - 3) &&
            polarByThree(*this, k, hs - 1, hs - 2, hs - 3))
            at(k, hs).mark(-3, -1, 'H', 'U');
        if (he < n - 3 && blank(*this, k, he + 1) && blank(*this, k, he + 2) && blank(*this, k, he + 3) &&
            polarByThree(*this, k, he + 1, he + 2, he + 3)) {
            at(k, he).mark(+1, +3, 'H', 'U');
            continue;
        }
        auto a = at(k, hs);
        if (hs >= 2 && blank(*this, k, hs - 1) && blank(*this, k, hs - 2) && a.c(-1) == 'R' && a.c(-2) == 'R' &&
            a.notS(-1, "DSN") && a.notS(-2, "DSN"))
            a.mark(-2, -1, 'H', 'U');
        auto b = at(k, he);
        if (he < n - 2 && blank(*this, k, he + 1) && blank(*this, k, he + 2) && b.c(+1) == 'R' && b.c(+2) == 'R' &&
            b.notS(+1, "DSN") && b.notS(+2, "DSN"))
            b.mark(+1, +2, 'H', 'U');
    }
}

}  // namespace kelvorn
