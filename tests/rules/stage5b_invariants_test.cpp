// Invariants of stage-5 rules 'G' to 'W' over real protein sequences and random ones, with the
// prediction preset to random strand, helix and blank runs.
#include "real_sequences.h"
#include "stage5b_fixture.h"

#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvorn::stage5b {
namespace {

std::vector<std::pair<std::string, std::string>> RealSequences() { return test_data::RealSequences(); }

// Runs of 'E', 'e', 'H' and blank with lengths 1 to 12.
std::string RandomPrediction(std::size_t n, std::mt19937& rng)
{
    static constexpr std::string_view kLetters = "EEEeHHH    ";
    std::string p;
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    std::uniform_int_distribution<std::size_t> run(1, 12);
    while (p.size() < n) p.append(std::min(run(rng), n - p.size()), kLetters[letter(rng)]);
    return p;
}

bool Keeps(std::string_view three, std::string_view cls)
{
    auto in = [](char c, std::string_view g) { return g.find(c) != std::string_view::npos; };
    int aromatic = 0;
    bool keep = false;
    for (char c : three) {
        keep = keep || in(c, "IVL");
        aromatic += in(c, "FY");
    }
    keep = keep || aromatic >= 2 || (cls[0] == 'G' && cls[2] == 'G');
    return keep && !in(three[1], "DN");
}

// Runs the four rule methods in the driver's order and checks what must hold afterwards.
void CheckInvariants(const std::string& name, const std::string& seq, const std::string& preset)
{
    Model m(seq, preset);
    m.Stage5RulesGtoK(5);
    m.Stage5RulesLtoP(5);
    m.Stage5RulesQtoU(5);
    m.Stage5RulesVW(5);
    const std::string& p = m.StagePrediction(5);
    const std::string& id = m.StageRuleIds(5);
    ASSERT_EQ(p.size(), seq.size()) << name;
    ASSERT_EQ(id.size(), seq.size()) << name;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        // The last writer of a position decides its letter: helix rules write 'H', the others clear.
        const char c = id[i];
        const bool helixRule = std::string_view("GIJKLNOPQSTU").find(c) != std::string_view::npos;
        const bool clearRule = std::string_view("HRVW").find(c) != std::string_view::npos;
        ASSERT_TRUE(c == ' ' || helixRule || clearRule) << name << ": identifier '" << c << "' at " << i;
        ASSERT_EQ(p[i], c == ' ' ? preset[i] : helixRule ? 'H' : ' ') << name << " at " << i;
    }
    // No strand run of one or two residues is left, and runs of three are hydrophobic enough.
    for (std::size_t i = 0; i < p.size();) {
        if (p[i] != 'E' && p[i] != 'e') { ++i; continue; }
        std::size_t j = i;
        while (j < p.size() && (p[j] == 'E' || p[j] == 'e')) ++j;
        ASSERT_GE(j - i, 3u) << name << " strand at " << i;
        if (j - i == 3) {
            const std::string_view cls = m.ResidueClassString();
            EXPECT_TRUE(Keeps(std::string_view(seq).substr(i, 3), cls.substr(i, 3))) << name << " strand at " << i;
        }
        i = j;
    }
}

TEST(Stage5Invariants, RealSequences)
{
    const auto proteins = RealSequences();
    ASSERT_GT(proteins.size(), 300u);
    std::mt19937 rng(12);
    for (const auto& [name, seq] : proteins) {
        // Every strand and every helix of the preset is a candidate for the rules.
        CheckInvariants(name + " strands", seq, std::string(seq.size(), 'E'));
        CheckInvariants(name + " runs", seq, RandomPrediction(seq.size(), rng));
    }
}

TEST(Stage5Invariants, RandomSequencesWithAllLetters)
{
    static constexpr std::string_view kAlphabet = "ACDEFGHIKLMNPQRSTVWYBZX";
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::size_t> letter(0, kAlphabet.size() - 1);
    for (std::size_t n = 0; n <= 300; ++n) {
        std::string seq;
        for (std::size_t i = 0; i < n; ++i) seq += kAlphabet[letter(rng)];
        CheckInvariants("random " + std::to_string(n), seq, RandomPrediction(n, rng));
        CheckInvariants("random strands " + std::to_string(n), seq, std::string(n, 'E'));
    }
}

TEST(Stage5Invariants, WholeProteinRunOnRealSequences)
{
    for (const auto& [name, seq] : RealSequences()) {
        PredictionModel m;
        m.ProteinSequence = seq;
        ASSERT_EQ(m.AnalyzeProtein(), 1);
        const std::string& p = m.StagePrediction(5);
        ASSERT_EQ(p.size(), seq.size()) << name;
        EXPECT_EQ(p.find_first_not_of(" EeH"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace kelvorn::stage5b
