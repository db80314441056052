/*
 * Gives a rule its reads, tests and marks around one anchor position. Group tests go through the
 * model's MatchResidueGroup, plain reads through readAt, and marks are written straight into the
 * stage's strings, so a later test on the same stage sees them at once.
 */
#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {
char readAt(const std::string& s, int p)
{
    return (p >= 0 && p < static_cast<int>(s.size())) ? s[static_cast<std::size_t>(p)] : '\0';
}
}  // namespace

bool AnchorView::S(int off, std::string_view g) const { return m_.MatchResidueGroup(m_.ProteinSequence, i_, off, g) == 1; }
// A plain negation, so it holds outside the sequence too; a rule that needs the residue to exist
// must bound the offset itself.
bool AnchorView::notS(int off, std::string_view g) const { return !S(off, g); }
bool AnchorView::C(int off, std::string_view g) const { return m_.MatchResidueGroup(m_.ResidueClassString(), i_, off, g) == 1; }
bool AnchorView::notC(int off, std::string_view g) const { return !C(off, g); }
bool AnchorView::P(int off, std::string_view g) const { return Pj(k_, off, g); }
bool AnchorView::notP(int off, std::string_view g) const { return !P(off, g); }
bool AnchorView::Pj(int j, int off, std::string_view g) const { return m_.MatchResidueGroup(m_.StagePrediction(j), i_, off, g) == 1; }
bool AnchorView::notPj(int j, int off, std::string_view g) const { return !Pj(j, off, g); }

char AnchorView::s(int off) const { return readAt(m_.ProteinSequence, i_ + off); }
char AnchorView::c(int off) const { return readAt(m_.ResidueClassString(), i_ + off); }
char AnchorView::p(int off) const { return readAt(m_.StagePrediction(k_), i_ + off); }
char AnchorView::pj(int j, int off) const { return readAt(m_.StagePrediction(j), i_ + off); }
char AnchorView::id(int j, int off) const { return readAt(m_.StageRuleIds(j), i_ + off); }

void AnchorView::mark(int from, int to, char pred, char ruleId) const
{
    markPredOnly(from, to, pred);
    markIdOnly(from, to, ruleId);
}

void AnchorView::markPredOnly(int from, int to, char pred) const
{
    std::string& p = m_.StagePrediction(k_);
    // Clipped position by position: marking -2..0 at anchor 1 writes only positions 0 and 1.
    for (int q = i_ + from; q <= i_ + to; ++q)
        if (q >= 0 && q < static_cast<int>(p.size())) p[static_cast<std::size_t>(q)] = pred;
}

void AnchorView::markIdOnly(int from, int to, char ruleId) const
{
    std::string& d = m_.StageRuleIds(k_);
    for (int q = i_ + from; q <= i_ + to; ++q)
        if (q >= 0 && q < static_cast<int>(d.size())) d[static_cast<std::size_t>(q)] = ruleId;
}

std::string_view PredictionModel::SequenceWindow(int a, int b) const
{
    const int lo = a < 0 ? 0 : a;
    const int hi = b >= length() ? length() - 1 : b;
    // With length 10, -3..4 becomes 0..4, while 12..15 becomes 12..9 and gives an empty view. The
    // view points into ProteinSequence, so it is invalid once that string changes.
    if (lo > hi) return {};
    return std::string_view(ProteinSequence).substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo + 1));
}

}  // namespace kelvorn
