/*
 * Pins down the helpers that the engine's record handling rests on: residue codes, word splitting,
 * lookups, path and text utilities, fixed capacities, run stopping and number reading. Most checks
 * are tables of input and expected result, and they fix the odd edge cases as firmly as the
 * ordinary ones. Full containers refuse further entries through their return value, while a fatal
 * error leaves by throwing RunStopped. The last test compares the float reader with strtod bit by
 * bit over fixed, pseudo-random and midpoint texts.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/records.h"
#include "engine/run_failure.h"

using namespace kelvorn::engine;

namespace {

std::vector<std::string> words_of(const char* line, int max)
{
    // The strings returned are copies, so they stay valid after this local buffer is gone. A
    // caller's max must not exceed the 16 pointers in words.
    WordBuffer buffer;
    char* words[16];
    const int count = split_words(buffer, line, words, max);
    return std::vector<std::string>(words, words + count);
}

}  // namespace

TEST(ResidueCodes, OneLetterCodesAreExactAndCaseSensitive)
{
    // The whole name must match: lower case, a shortened name or a trailing blank all give X, as
    // does an unlisted residue such as HOH.
    const struct {
        const char* name;
        char letter;
    } cases[] = {{"ALA", 'A'}, {"ASX", 'B'}, {"GLX", 'Z'}, {"TRP", 'W'}, {"VAL", 'V'}, {"HOH", 'X'},
                 {"MSE", 'X'}, {"ala", 'X'}, {"AL", 'X'},  {"", 'X'},    {"ALA ", 'X'}};
    for (const auto& c : cases) EXPECT_EQ(one_letter_code(c.name), c.letter) << c.name;
}

TEST(ResidueCodes, ThreeLetterCodesInvertTheTable)
{
    // B and Z, the codes of ASX and GLX, make the round trip too. X has its own name, UNK, while
    // letters outside the table give three asterisks.
    for (const char letter : std::string("ARNDBCQEZGHILKMPFSTWYV")) {
        EXPECT_EQ(one_letter_code(three_letter_code(letter)), letter) << letter;
    }
    EXPECT_STREQ(three_letter_code('X'), "UNK");
    EXPECT_STREQ(three_letter_code('J'), "***");
    EXPECT_STREQ(three_letter_code('a'), "***");
}

// The scan stops one character before the end of the text, and a word still open there is cut at
// the last character. In "12 345" the second word is open when the scan stops at 4, so 5 is lost.
// In "12 34" it only begins at 3, the last character examined, and so keeps the 4. A one-character
// text has nothing to examine and yields no words.
TEST(SplitWords, CutsTheLastCharacterAsTheLineEnd)
{
    const struct {
        const char* line;
        int max;
        std::vector<std::string> words;
    } cases[] = {
        {"ATOM      1  N   ALA A   1\n", 1, {"ATOM"}},
        // A one-character word on the last examined character keeps the line end.
        {"ATOM      1  N   ALA A   1\n", 10, {"ATOM", "1", "N", "ALA", "A", "1\n"}},
        {"ATOM      1  N   ALA A  12\n", 10, {"ATOM", "1", "N", "ALA", "A", "12"}},
        {"12 345", 10, {"12", "34"}},  // a word that runs to the end loses the last character
        {"12 34", 10, {"12", "34"}},   // a word that begins on the last examined one keeps it
        {"   \n", 10, {}},
        {"", 10, {}},
        {"x", 10, {}},
        {"\tREMARK   2 RESOLUTION. 2.00 ANGSTROMS.\n", 10, {"REMARK", "2", "RESOLUTION.", "2.00", "ANGSTROMS."}},
        {"a b c d\n", 2, {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(words_of(c.line, c.max), c.words) << '"' << c.line << '"';
}

TEST(SplitWords, LongLinesStayInsideTheBuffer)
{
    const std::string line(3000, 'A');
    const auto words = words_of(line.c_str(), 5);
    ASSERT_EQ(words.size(), 1u);
    // One place goes to the terminator and one to the last character, which is cut as if it were
    // the line end.
    EXPECT_EQ(words[0].size(), static_cast<std::size_t>(kWordBufferSize - 2));
}

TEST(Lookups, AtomAndResidueSearch)
{
    Chain chain;
    chain.residues.resize(2);
    copy_text(chain.residues[0].pdb_number, "23");
    copy_text(chain.residues[1].pdb_number, "23A");
    const float xyz[3] = {1.0f, 2.0f, 3.0f};
    chain.residues[1].add_atom("N", xyz);
    chain.residues[1].add_atom("CA", xyz);

    // The odd starting value shows that the search writes the index itself. On a miss find_residue
    // leaves the residue count there, but find_atom leaves -1, so callers must not treat the two
    // alike.
    int index = 99;
    EXPECT_EQ(find_residue(chain, "23A", index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(find_residue(chain, "24", index), 0);
    EXPECT_EQ(index, 2);  // the residue count
    EXPECT_EQ(find_atom(chain, 1, "CA", index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(find_atom(chain, 1, "CB", index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(find_atom(chain, 7, "CA", index), 0);  // no such residue
    EXPECT_EQ(index, -1);

    ChainList chains;
    chains.push_back(new_chain());
    chains.push_back(new_chain());
    chains[1]->id = 'B';
    EXPECT_EQ(find_chain(chains, 2, ' '), 0);
    EXPECT_EQ(find_chain(chains, 2, 'B'), 1);
    // The count limits the search: chain B sits at position 1 and is not seen when only one chain
    // is examined.
    EXPECT_EQ(find_chain(chains, 1, 'B'), -1);
}

TEST(Lookups, NameTests)
{
    // A leading digit is passed over and the next letter decides, so 1HB counts and 1C does not.
    // OH fails because its H is not the first letter.
    for (const char* name : {"HA", "1HB", "DG", "QB", "T", "2H"}) EXPECT_TRUE(is_hydrogen_name(name)) << name;
    for (const char* name : {"CA", "N", "1C", "", "OH"}) EXPECT_FALSE(is_hydrogen_name(name)) << name;
    EXPECT_EQ(chain_id_display(' '), '-');
    EXPECT_EQ(chain_id_display('A'), 'A');
    // This test ignores case in both directions, unlike the residue names below, where "ala" is
    // rejected.
    EXPECT_TRUE(char_in_set("abC", 'A'));
    EXPECT_TRUE(char_in_set("abC", 'c'));
    EXPECT_FALSE(char_in_set("abC", 'd'));
    EXPECT_FALSE(char_in_set("", 'a'));
    EXPECT_EQ(is_standard_residue("HOH"), 1);
    EXPECT_EQ(is_standard_residue("MN"), 1);
    EXPECT_EQ(is_standard_residue("MSE"), 0);
    EXPECT_EQ(is_standard_residue("ala"), 0);
    EXPECT_EQ(is_standard_atom("3HZ"), 1);
    EXPECT_EQ(is_standard_atom("OXT"), 1);
    EXPECT_EQ(is_standard_atom("HH11"), 0);
}

TEST(StringUtilities, PathParts)
{
    EXPECT_EQ(strip_extension("dir.v1/1abc.pdb"), "dir.v1/1abc");
    EXPECT_EQ(strip_extension("1abc"), "1abc");
    EXPECT_EQ(strip_directory("C:\\data\\1abc.pdb"), "1abc.pdb");
    EXPECT_EQ(strip_directory("/tmp/x/1abc.pdb"), "1abc.pdb");
    // A closing bracket ends the directory part just as a slash or backslash does.
    EXPECT_EQ(strip_directory("DISK:[DIR]1abc.pdb"), "1abc.pdb");
    EXPECT_EQ(strip_directory("1abc.pdb"), "1abc.pdb");
    EXPECT_EQ(lowercase("NPixel"), "npixel");
}

TEST(Capacities, FixedFieldsAndListsKeepTheFirstEntries)
{
    char field[kNumberTextSize];
    // A text that is too long returns false but still leaves a terminated prefix, here the first
    // five characters.
    EXPECT_FALSE(copy_text(field, "1234567"));
    EXPECT_STREQ(field, "12345");
    EXPECT_TRUE(copy_text(field, "23A"));
    EXPECT_STREQ(field, "23A");

    Residue residue;
    const float xyz[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < kAtomSlots; ++i) EXPECT_EQ(residue.add_atom("C", xyz), i);
    EXPECT_EQ(residue.add_atom("H", xyz), -1);
    EXPECT_EQ(residue.atom_count, kAtomSlots);

    Chain chain;
    TurnRecord turn;
    for (int i = 0; i < kMaxAssignedTurns; ++i) {
        // The codes run from 1 to 8 and start again, so @ cannot occur among them and its absence
        // at the end proves that the refused turn replaced nothing.
        turn.turn_code = static_cast<char>('1' + i % 8);
        ASSERT_TRUE(chain.add_assigned_turn(turn));
    }
    turn.turn_code = '@';
    EXPECT_FALSE(chain.add_assigned_turn(turn));
    EXPECT_EQ(chain.assigned_turn_count(), kMaxAssignedTurns);
    EXPECT_NE(chain.assigned_turns.back().turn_code, '@');

    SheetRecord sheet;
    SheetStrand strand;
    for (int i = 0; i < kMaxStrands; ++i) ASSERT_TRUE(sheet.add_strand(strand));
    EXPECT_FALSE(sheet.add_strand(strand));
    EXPECT_EQ(sheet.strand_count, kMaxStrands);
}

TEST(RunStop, FatalErrorCarriesItsMessageAndStopsWithStatusOne)
{
    // If fatal_error returned instead of throwing, this -1 and the empty message would fail the
    // checks below.
    int status = -1;
    std::string message;
    try {
        fatal_error("Number of hydrogen bonds exceeds current limit of %d in %s\n", kMaxHBonds, "x.pdb");
    } catch (const RunStopped& stop) {
        status = stop.exit_status();
        message = stop.message();
    }
    EXPECT_EQ(message, "Number of hydrogen bonds exceeds current limit of 50000 in x.pdb\n");
    EXPECT_EQ(status, 1);

    try {
        end_run(0);
    } catch (const RunStopped& stop) {
        // The status is still 1 from the first stop, so the 0 expected below can only come from
        // this catch.
        status = stop.exit_status();
    }
    EXPECT_EQ(status, 0);

    BufferedSink messages;
    EXPECT_EQ(warn(messages, 0, "File %s has no coordinates\n", "a.pdb"), 0);
    EXPECT_EQ(messages.text(Stream::err), "File a.pdb has no coordinates\n");
    EXPECT_EQ(messages.text(Stream::out), "");
}

TEST(Records, NumbersReadAsTheCLibraryReadsThemWithinTheirTypes)
{
    const struct {
        const char* text;
        float expected;
    } floats[] = {{"1.5", 1.5f}, {"  -2.25x", -2.25f}, {"abc", 0.0f}, {"", 0.0f},
                  {"1e40", INFINITY}, {"-1e40", -INFINITY}, {"3.4e38", 3.4e38f}};
    for (const auto& c : floats) EXPECT_EQ(text_to_float(c.text), c.expected) << c.text;
    // NaN is unequal even to itself, so it cannot go in the table above.
    EXPECT_TRUE(std::isnan(text_to_float("nan")));

    const struct {
        const char* text;
        // Values beyond the int range stop at its limits instead of wrapping.
        int expected;
    } ints[] = {{"12abc", 12}, {" -7", -7}, {"x", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const auto& c : ints) EXPECT_EQ(text_to_int(c.text), c.expected) << c.text;
}

// Plain decimals ([+-]digits[.digits], as coordinates are written) are read without strtod; every
// text must still give the bits that strtod's correctly rounded double, narrowed, gives.
TEST(Records, PlainDecimalsReadBitForBitAsStrtodReadsThem)
{
    const auto reference = [](const char* text) {
        const double value = std::strtod(text, nullptr);
        // Converting a double outside the float range is undefined in C++, so these cases are
        // settled before the cast. NaN fails both comparisons and reaches it.
        if (value > FLT_MAX) return INFINITY;
        if (value < -FLT_MAX) return -INFINITY;
        return static_cast<float>(value);
    };
    // Comparing bytes tells -0.0 from 0.0 and lets equal NaNs match; == would do neither.
    const auto same_bits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The sign needs care: "-0" must give negative zero, but "-" has no digits and gives positive
    // zero. 16777217 is 2^24 + 1, halfway between two floats, and rounds to the even one,
    // 16777216.
    std::vector<std::string> texts = {"-0.000", "0", "-0", "+1.5", ".5", "-.5", "5.", "-5.", ".", "-", "+", "",
                                      "123456789012345", "1234567890123456", "12345678.9012345", "0.000000000000001",
                                      "-999999999999999", "000000000000000012.5", "0x1A", "0X1p3", "1e5", "1.5E-3",
                                      " 1.0", "1.5A", "1..5", "1.5.5", "--1", "+-1", "inf", "-nan", "9.999999999999999",
                                      "0.1", "0.2", "0.3", "16777217", "16777217.0", "33554431.5", "-123.456",
                                      "8.000001", "1.00000005960464477539"};
    // Numbers of every width a coordinate column holds, near float ties among them.
    unsigned seed = 12345;
    // The fixed seed gives the same texts on each run. The lowest 8 bits are dropped because they
    // repeat after short periods in such a generator.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int k = 0; k < 20000; ++k) {
        std::string text = k % 3 == 0 ? "-" : "";
        const int whole = static_cast<int>(next() % 9), decimals = static_cast<int>(next() % 9);
        for (int d = 0; d < whole; ++d) text.push_back(static_cast<char>('0' + next() % 10));
        // Every fifth text gets its point even without decimals, which yields forms such as "12."
        // and a bare ".".
        if (decimals > 0 || k % 5 == 0) text.push_back('.');
        for (int d = 0; d < decimals; ++d) text.push_back(static_cast<char>('0' + next() % 10));
        texts.push_back(text);
    }
    // Exact midpoints between two floats, and their nearest neighbours in the last digit: a
    // quotient off by one unit of the double would round them the other way.
    for (int j = 0; j <= 6; ++j) {
        for (int k = 0; k < 200; ++k) {
            // Floats from 2^(23-j) up to the next power of two lie 2^-j apart, so the random
            // number counts whole steps and the sum is exact. For j = 2 the step is 0.25 and the
            // midpoint lies 0.125 above low, which j + 1 = 3 decimals print in full.
            const float low = std::ldexp(1.0f, 23 - j) + static_cast<float>(next() % 100000) * std::ldexp(1.0f, -j);
            const double middle = (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", j + 1, middle);
            texts.push_back(text);
            // The added zero changes the digit count but not the value, so the tie must round the
            // same way.
            texts.push_back(std::string("-") + text + "0");
            std::string up = text, down = text;
            up.back() = static_cast<char>(up.back() + 1);    // the midpoint ends in 5
            down.back() = static_cast<char>(down.back() - 1);
            texts.push_back(up);
            texts.push_back(down);
        }
    }
    for (const std::string& text : texts) {
        EXPECT_TRUE(same_bits(text_to_float(text.c_str()), reference(text.c_str())))
            << text << ": " << text_to_float(text.c_str()) << " against " << reference(text.c_str());
    }
}
