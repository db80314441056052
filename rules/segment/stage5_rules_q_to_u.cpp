// Stage 5, rules 'Q' to 'S': hydrophobic triplets with three distinct partners turn a strand into
// helix ('Q'), polar five-residue segments are cleared ('R'), a leucine pattern turns a long strand
// into helix ('S').
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

void markSpan(PredictionModel& m, int k, int a, int b, char pred, char id)
{
    m.at(k, a).mark(0, b - a, pred, id);
}

// The letters a..b of the sequence (clipped to it); empty when a > b.
std::string_view window(const std::string& seq, int a, int b)
{
    a = std::max(a, 0);
    b = std::min(b, static_cast<int>(seq.size()) - 1);
    if (a > b) return {};
    return std::string_view(seq).substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a + 1));
}

// Rule 'Q': partner offsets, in this order.
constexpr std::array<int, 4> kPartnerOffsets{-3, -4, +3, +4};

}  // namespace

int PredictionModel::CanAssignThreeRoles(int from, int to, const IntList& a, const IntList& b,
                                         const IntList& c) const
{
    if (a.empty() || b.empty() || c.empty() || to < from) return 0;
    // One counter per position of [from, to]: the table is sized to the range, so a strand of any
    // length is judged the same way. Positions outside the range are not counted.
    const std::size_t width = static_cast<std::size_t>(to - from) + 1;
    std::vector<int> roles(width, 0);
    auto add = [&](const IntList& list, int bit) {
        for (std::uint32_t p : list) {
            const long long idx = static_cast<long long>(static_cast<int>(p)) - from;
            if (idx >= 0 && idx < static_cast<long long>(width)) roles[static_cast<std::size_t>(idx)] += bit;
        }
    };
    add(a, 1);
    add(b, 2);
    add(c, 4);
    std::string code(width, '0');
    for (std::size_t i = 0; i < width; ++i) code[i] = static_cast<char>('0' + roles[i]);

    // Roles with a single candidate are fixed, later ones overwriting earlier ones.
    auto fix = [&](const IntList& list, char digit) {
        if (list.size() != 1) return;
        const long long idx = static_cast<long long>(static_cast<int>(list[0])) - from;
        if (idx >= 0 && idx < static_cast<long long>(width)) code[static_cast<std::size_t>(idx)] = digit;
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
        if (window(seq, s, e).find("VLV") != std::string_view::npos) continue;
        for (int i = s; i < e - 1; ++i) {
            if (!(C(i) == 'G' && C(i + 1) == 'G' && C(i + 2) == 'G')) continue;
            const std::string_view t = window(seq, i, i + 2);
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
                markSpan(*this, k, s, e, 'H', 'Q');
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
                markSpan(*this, k, s, e, 'H', 'S');
                break;
            }
        }
    }
}

}  // namespace kelvorn
