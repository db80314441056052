/*
 * Pins how an argument list becomes an EngineOptions and how a bad list is refused. The helper
 * parse captures both console streams, runs parse_options and turns a RunStopped into a
 * ParseOutcome, so that fields, exit status and printed text can be compared side by side; tests
 * that watch a message sink call parse_options themselves. Status 0 goes with help, 1 with a value
 * too long for its field and 2 with the other refusals, while -1 marks a parse that returned.
 * Argument 0 is the place of the input file, empty when the file is to be found among the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/options.h"
#include "engine/records.h"
#include "engine/run_failure.h"

using namespace kelvorn::engine;

namespace {

// Compared character by character, spelling and double blanks included, so a change to the printed
// usage needs the same change here.
const std::string kShortUsage =
    "\nAction: secondary structure assignment\n"
    "Usage: kelvorn-assign [Options] InputFile [ > file ]\n"
    "Options:  \n"
    "  -fFile      Output file\n"
    "  -mFile      MolScript file\n"
    "  -o          Report secondary structure summary Only\n"
    "  -h          Report Hydrogen bonds\n"
    "  -rId1Id2..  Read only chains Id1, Id2 ...\n"
    "  -cId1Id2..  Process only Chains Id1, Id2 ...\n"
    "  -q[File]    Generate SeQuence file in FASTA format and died\n"
    "\nOptions are position  and case insensitive\n";

// Follows the short text directly, without a heading, when detailed_info is set; the tests join
// the two strings in that order.
const std::string kDetailedUsage =
    "  -phFile        PhiPsiMap file for alpha helix\n"
    "  -peFile        PhiPsiMap file for beta-sheet\n"
    "  -pgFile        PhiPsiMap file for 3-1 helix\n"
    "  -tha           treshold (Ener*Conf*Conf) for H\n"
    "  -thc           treshold (Conf) for H\n"
    "  -thd           treshold (Conf) for H\n"
    "  -tea           treshold (Ener*Conf*Conf) for E\n"
    "  -teb           treshold (Conf) for E\n"
    "  -dFile         Dssp file\n"
    "  -b             Include Brookhaven assignment\n"
    "  -i             Print detailed information\n"
    "  -llNumber      Sequence Length less then Number (with -s)\n"
    "  -lgNumber      Sequence Length greater then Number (with -s)\n"
    "  -ulNumber      ResolUtion less (better) then Number (with -s)\n"
    "  -ugNumber      ResolUtion greater (worse) then Number (with -s)\n"
    "  -s[xcnmapd]    Stringent: discard wrong or suspisious PDB files \n"
    "       -x Process X-Ray structures\n"
    "       -n Process NMR structures\n"
    "       -m Process Model structures\n"
    "       -c Exlude structures with only Calpha atoms\n"
    "       -d Exculde structures with automatic secondary structure assignment\n"
    "       -a Exclude structures without secondary structure assignment\n"
    "       -p Exlude structures that are not published or in press\n"
    "  -z             Measure differences with PDB and DSSP\n";

// What one parse left behind. After a stop the options may be filled only in part, so the tests
// read them only when the parse returned.
struct ParseOutcome {
    bool stopped = false;
    // Stays -1 when parse_options returns; the stops seen in these tests carry 0, 1 or 2.
    int status = -1;
    std::string error_output;
    std::string output;
    EngineOptions options;
};

// The options are handed over without a sink, so a refusal's message lands on the captured error
// stream.
ParseOutcome parse(std::vector<std::string> arguments)
{
    ParseOutcome outcome;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // A refusal arrives as an exception and does not end the process, so one test can go through
    // many bad lists.
    try {
        parse_options(arguments, outcome.options);
    } catch (const RunStopped& stop) {
        outcome.stopped = true;
        outcome.status = stop.exit_status();
    }
    // Read after the catch, so that text written just before a stop is included.
    outcome.error_output = ::testing::internal::GetCapturedStderr();
    outcome.output = ::testing::internal::GetCapturedStdout();
    return outcome;
}

}  // namespace

TEST(Options, TheBatchArgumentsLeaveTheDefaults)
{
    // The value starts right behind the option letter: "-fd:\1.txt" is -f with the value
    // "d:\1.txt", and the d is not taken for an option.
    const ParseOutcome out = parse({"/data/1abc.pdb", "-fd:\\1.txt"});
    ASSERT_FALSE(out.stopped);
    EXPECT_EQ(out.error_output, "");
    const EngineOptions& o = out.options;
    EXPECT_STREQ(o.input_file, "/data/1abc.pdb");
    EXPECT_STREQ(o.output_file, "d:\\1.txt");
    // An option that was not given leaves an empty string in its text field, never a null pointer.
    for (const char* text : {o.sequence_file, o.helix_map_file, o.sheet_map_file, o.molscript_file, o.dssp_file,
                             o.read_chains, o.process_chains, o.stringent_letters, o.contact_first, o.contact_last}) {
        EXPECT_STREQ(text, "");
    }
    EXPECT_EQ(o.energy_variant, 'G');
    EXPECT_EQ(o.map_size, 0);
    EXPECT_EQ(o.read_chain_count, 0);
    EXPECT_EQ(o.process_chain_count, 0);
    EXPECT_EQ(o.min_length, 0);
    // The length and resolution limits start out wide, 0 to 20000 and 0.1 to 100, and are narrowed
    // by -lg, -ll, -ug and -ul.
    EXPECT_EQ(o.max_length, 20000);
    EXPECT_FLOAT_EQ(o.map_step, 0.0f);
    EXPECT_FLOAT_EQ(o.max_donor_acceptor_distance, 6.0f);
    EXPECT_FLOAT_EQ(o.helix_energy_threshold, -230.0f);
    EXPECT_FLOAT_EQ(o.helix_start_probability, 0.12f);
    EXPECT_FLOAT_EQ(o.helix_end_probability, 0.06f);
    EXPECT_FLOAT_EQ(o.antiparallel_threshold, -240.0f);
    EXPECT_FLOAT_EQ(o.parallel_threshold, -310.0f);
    EXPECT_FLOAT_EQ(o.min_resolution, 0.1f);
    EXPECT_FLOAT_EQ(o.max_resolution, 100.0f);
    EXPECT_FLOAT_EQ(o.helix_weight_a, -1.0f);
    EXPECT_FLOAT_EQ(o.helix_weight_b, 1.0f);
    EXPECT_FLOAT_EQ(o.sheet_weight_c, -0.2f);
    EXPECT_FLOAT_EQ(o.sheet_weight_d, 0.2f);
    // Of these four switches only side_chain_bonds starts off; the two bond criteria and the area
    // are on without any option.
    EXPECT_EQ(o.side_chain_bonds, 0);
    EXPECT_EQ(o.angle_criteria, 1);
    EXPECT_EQ(o.energy_criterion, 1);
    EXPECT_EQ(o.area, 1);
    for (unsigned char flag : {o.detailed_info, o.summary_only, o.report_hbonds, o.file_assignment,
                               o.dssp_comparison, o.molscript, o.write_sequence, o.stringent, o.differences,
                               o.contact_order, o.ca_distances}) {
        EXPECT_EQ(flag, 0);
    }
}

// A usage error writes the text to the error stream and stops with status 2; --help writes it to
// the standard output and stops with status 0.
TEST(Options, UsageTextIsExact)
{
    EngineOptions options;
    // print_usage and print_help are called directly here, without a parse before them, so the
    // defaults are set by hand.
    default_options(options);
    for (const bool detailed : {false, true}) {
        // This field alone selects the long text; -i sets it in a parsed list.
        options.detailed_info = detailed ? 1 : 0;
        const std::string text = detailed ? kShortUsage + kDetailedUsage : kShortUsage;
        for (const bool help : {false, true}) {
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            // Would still be -1 at the check if the print function returned, so the status
            // comparison also proves that it stopped.
            int status = -1;
            try {
                if (help) print_help(options);
                else print_usage(options);
            } catch (const RunStopped& stop) {
                status = stop.exit_status();
            }
            const std::string err = ::testing::internal::GetCapturedStderr();
            const std::string out = ::testing::internal::GetCapturedStdout();
            // Both streams are checked, the one that carries the text and the one that must stay
            // empty.
            EXPECT_EQ(help ? out : err, text) << help;
            EXPECT_EQ(help ? err : out, "") << help;
            EXPECT_EQ(status, help ? 0 : 2);
        }
    }
}

TEST(Options, HelpPrintsTheUsageOnTheStandardOutput)
{
    // An empty argument 0 means that the caller named no file. Help needs none, may stand before
    // other options, and wins over the error for two input files. With -i accepted the long text
    // follows the short one.
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{"", "--help"}, kShortUsage},
        {{"", "-$", "-i", "--help"}, kShortUsage + kDetailedUsage},
        {{"f.pdb", "--help", "-o"}, kShortUsage},
        {{"", "a.pdb", "b.pdb", "--help"}, kShortUsage},  // asked for help, not for a run
    };
    for (const auto& c : cases) {
        const ParseOutcome out = parse(c.arguments);
        EXPECT_TRUE(out.stopped) << c.arguments.back();
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.output, c.output);
        EXPECT_EQ(out.error_output, "");
    }
    // Without -$ the hidden -i is a usage error like any other, and so is a second --help.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"", "-i", "--help"}, std::vector<std::string>{"", "--help", "--help"}}) {
        // The usage is searched for, not compared whole, because a line naming the error comes
        // before it.
        const ParseOutcome out = parse(arguments);
        EXPECT_EQ(out.status, 2) << arguments[1];
        EXPECT_EQ(out.output, "");
        EXPECT_NE(out.error_output.find(kShortUsage), std::string::npos);
    }
}

TEST(Options, RejectedArgumentListsPrintTheUsageAndStopWithStatusTwo)
{
    // The whole error output has to equal prefix, short usage and, if detailed is set, the long
    // usage. It is set in the two lists where -i comes with -$ and so takes effect before the
    // refusal. Arguments are quoted with control bytes escaped: a tab in the argument appears as a
    // backslash and a t. The list of 20 letters after -s gets the usage with no line before it; 19
    // letters are taken, as the next test shows.
    const struct {
        std::vector<std::string> arguments;
        std::string prefix;  // what precedes the usage text
        bool detailed;
    } cases[] = {
        {{"f.pdb", "-b", "-$", "-b"}, "All options must be unique\n", false},
        {{"f.pdb", "-tha-100"}, "kelvorn-assign: option '-tha-100' is taken only with -$\n", false},
        {{"f.pdb", "-i"}, "kelvorn-assign: option '-i' is taken only with -$\n", false},
        {{"f.pdb", "-$", "-sxcnmapdxcnmapdxcnmap"}, "", false},  // 20 letters
        // -pg is listed in the usage, but the parser refuses it.
        {{"f.pdb", "-$", "-pg1.map"}, "kelvorn-assign: unknown option '-pg1.map'\n", false},
        {{"f.pdb", "-$", "-i", "-thx1"}, "kelvorn-assign: unknown option '-thx1'\n", true},
        {{"f.pdb", "-$", "-tez1"}, "kelvorn-assign: unknown option '-tez1'\n", false},
        {{"f.pdb", "-g"}, "kelvorn-assign: unknown option '-g'\n", false},
        {{"f.pdb", "-"}, "kelvorn-assign: unknown option '-'\n", false},
        {{"f.pdb", "--"}, "kelvorn-assign: unknown option '--'\n", false},
        {{"f.pdb", "--helpme"}, "kelvorn-assign: unknown option '--helpme'\n", false},
        {{"f.pdb", "-g\tx"}, "kelvorn-assign: unknown option '-g\\tx'\n", false},
        {{"a.pdb", "b.pdb"}, "kelvorn-assign: more than one input file: a.pdb b.pdb\n", false},
        {{"", "a.pdb", "-o", "b.pdb", "c\nd.pdb"}, "kelvorn-assign: more than one input file: a.pdb b.pdb c\\nd.pdb\n", false},
        {{"", "-$", "-i", "a.pdb", "a.pdb"}, "kelvorn-assign: more than one input file: a.pdb a.pdb\n", true},
    };
    for (const auto& c : cases) {
        const ParseOutcome out = parse(c.arguments);
        EXPECT_TRUE(out.stopped) << c.arguments.back();
        EXPECT_EQ(out.status, 2);
        // Equality also shows that a refused list gets one error line, not one for each thing
        // wrong with it.
        EXPECT_EQ(out.error_output, c.prefix + kShortUsage + (c.detailed ? kDetailedUsage : ""))
            << c.arguments.back();
    }
}

TEST(Options, HiddenAndPlainOptionsSetTheirFields)
{
    {
        // Option names match in either case and the number follows without a blank, so
        // "-tha-100.5" is -tha with -100.5. The last three arguments are accepted though no field
        // is expected to change for them.
        const ParseOutcome out = parse({"f.pdb", "-$", "-tha-100.5", "-THC0.3", "-thD0.2", "-tea-1", "-teb-2",
                                        "-tec3", "-ted4", "-LL300", "-lg10", "-ul2.5", "-ug1.5", "-lx9", "-ux9",
                                        "-tz9"});
        ASSERT_FALSE(out.stopped) << out.error_output;
        const EngineOptions& o = out.options;
        EXPECT_FLOAT_EQ(o.helix_energy_threshold, -100.5f);
        EXPECT_FLOAT_EQ(o.helix_start_probability, 0.3f);
        EXPECT_FLOAT_EQ(o.helix_end_probability, 0.2f);
        EXPECT_FLOAT_EQ(o.antiparallel_threshold, -1.0f);
        EXPECT_FLOAT_EQ(o.parallel_threshold, -2.0f);
        EXPECT_FLOAT_EQ(o.sheet_threshold_c, 3.0f);
        EXPECT_FLOAT_EQ(o.sheet_threshold_d, 4.0f);
        // The second letter tells the side of the limit: "less" (-ll, -ul) sets the maximum and
        // "greater" (-lg, -ug) the minimum.
        EXPECT_EQ(o.max_length, 300);
        EXPECT_EQ(o.min_length, 10);
        EXPECT_FLOAT_EQ(o.max_resolution, 2.5f);
        EXPECT_FLOAT_EQ(o.min_resolution, 1.5f);
    }
    {
        // Only the option name ignores case, the value keeps its own: "-PHh.map" gives "h.map" and
        // "-peE.map" gives "E.map".
        const ParseOutcome out = parse({"f.pdb", "-$", "-z", "-sxcnmapdxcnmapdxcnma", "-PHh.map", "-peE.map",
                                        "-x10", "-y20A", "-k", "-w", "-i"});
        ASSERT_FALSE(out.stopped) << out.error_output;
        const EngineOptions& o = out.options;
        // -z switches on three flags at once, the comparison itself and the two assignments it
        // needs, but names no DSSP file.
        EXPECT_EQ(o.differences, 1);
        EXPECT_EQ(o.file_assignment, 1);
        EXPECT_EQ(o.dssp_comparison, 1);
        EXPECT_STREQ(o.dssp_file, "");
        EXPECT_EQ(o.stringent, 1);
        // 19 letters, the longest list that is taken; one more is refused in the test above.
        EXPECT_STREQ(o.stringent_letters, "xcnmapdxcnmapdxcnma");
        EXPECT_STREQ(o.helix_map_file, "h.map");
        EXPECT_STREQ(o.sheet_map_file, "E.map");
        EXPECT_STREQ(o.contact_first, "10");
        // Residue numbers are kept as text because they may end in a letter, as 20A does.
        EXPECT_STREQ(o.contact_last, "20A");
        EXPECT_EQ(o.contact_order, 1);
        EXPECT_EQ(o.ca_distances, 1);
        EXPECT_EQ(o.detailed_info, 1);
    }
    {
        // Here -$ stands after the plain options and before the hidden ones. -m and -d each store
        // a file name and also switch on their flag.
        const ParseOutcome out = parse({"f.pdb", "-rAb", "-cA", "-o", "-h", "-mout.mol", "-q", "-$", "-dx.dssp", "-b"});
        ASSERT_FALSE(out.stopped) << out.error_output;
        const EngineOptions& o = out.options;
        EXPECT_STREQ(o.read_chains, "Ab");
        // Each character is one chain id and its case counts, so "Ab" is the two chains A and b.
        EXPECT_EQ(o.read_chain_count, 2);
        EXPECT_STREQ(o.process_chains, "A");
        EXPECT_EQ(o.process_chain_count, 1);
        EXPECT_EQ(o.summary_only, 1);
        EXPECT_EQ(o.report_hbonds, 1);
        EXPECT_STREQ(o.molscript_file, "out.mol");
        EXPECT_EQ(o.molscript, 1);
        // A bare -q still asks for the sequence; the empty file name only leaves open where it
        // goes.
        EXPECT_EQ(o.write_sequence, 1);
        EXPECT_STREQ(o.sequence_file, "");
        EXPECT_STREQ(o.dssp_file, "x.dssp");
        EXPECT_EQ(o.dssp_comparison, 1);
        EXPECT_EQ(o.file_assignment, 1);
    }
}

// The input file is argument 0 when the caller gives it, else the one argument that is not an
// option; both at once are two input files (above).
TEST(Options, TheInputFileIsArgumentZeroOrTheOneNonOption)
{
    // In the last list no file is named at all, and the parse still returns, with an empty
    // input_file. Whoever calls it must be ready for that.
    const struct {
        std::vector<std::string> arguments;
        const char* input;
    } cases[] = {
        {{"first.pdb", "-o"}, "first.pdb"},
        {{"", "-o", "second.pdb"}, "second.pdb"},
        {{"", "-o"}, ""},
    };
    for (const auto& c : cases) {
        const ParseOutcome out = parse(c.arguments);
        ASSERT_FALSE(out.stopped) << out.error_output;
        EXPECT_STREQ(out.options.input_file, c.input);
        EXPECT_EQ(out.options.summary_only, 1);
    }
    // The two helpers by themselves. Equal options need not be neighbours to count as repeated,
    // while equal words without a dash do not count: a file named twice is left to the check for
    // more than one input file. option_present likewise passes over argument 0 and wants the dash
    // in front of the letter.
    EXPECT_FALSE(options_unique({"f", "-o", "x", "-o"}));
    EXPECT_TRUE(options_unique({"-o", "-o"}));  // index 0 takes no part
    EXPECT_TRUE(options_unique({"f", "x", "x"}));
    EXPECT_TRUE(option_present({"f", "-$"}, '$'));
    EXPECT_FALSE(option_present({"-$"}, '$'));
    EXPECT_FALSE(option_present({"f", "$-"}, '$'));
}

namespace {

// Keeps what a run writes to its message sink, both streams in one text.
class KeptMessages final : public MessageSink {
public:
    // append copies the characters, so nothing here depends on how long the caller's view lives.
    void write(Stream, std::string_view text) override { kept.append(text); }
    std::string kept;
};

}  // namespace

// A value that its field cannot hold whole is refused, never cut: the message goes to the run's
// sink and the parse stops with status 1. A value that just fits is taken whole.
TEST(Options, ValuesLongerThanTheirFieldsAreRefused)
{
    // Exactly as long as a file name may be; the last checks of this test add one character to
    // reach 1025.
    const std::string path_fits(1024, 'p');
    const std::string chains_fit(100, 'A');
    // Options are spelled in mixed case on purpose: the messages name them in lower case, so "-PE"
    // is reported as -pe and "-C" as -c. Each lambda returns the character array that the option
    // fills.
    const struct {
        std::vector<std::string> prefix;  // the arguments before the value
        std::string option;               // the option text the value follows
        std::size_t fits;                 // the longest value its field holds
        const char* message;              // for a value one character longer
        char* (*field)(EngineOptions&);
    } cases[] = {
        {{}, "-f", 1024, "Option -f: file name longer than 1024 characters\n",
         [](EngineOptions& o) { return o.output_file; }},
        {{}, "-m", 1024, "Option -m: file name longer than 1024 characters\n",
         [](EngineOptions& o) { return o.molscript_file; }},
        {{}, "-q", 1024, "Option -q: file name longer than 1024 characters\n",
         [](EngineOptions& o) { return o.sequence_file; }},
        {{"-$"}, "-d", 1024, "Option -d: file name longer than 1024 characters\n",
         [](EngineOptions& o) { return o.dssp_file; }},
        {{"-$"}, "-ph", 1024, "Option -ph: file name longer than 1024 characters\n",
         [](EngineOptions& o) { return o.helix_map_file; }},
        {{"-$"}, "-PE", 1024, "Option -pe: file name longer than 1024 characters\n",
         [](EngineOptions& o) { return o.sheet_map_file; }},
        {{}, "-r", 100, "Option -r: chain list longer than 100 characters\n",
         [](EngineOptions& o) { return o.read_chains; }},
        {{}, "-C", 100, "Option -c: chain list longer than 100 characters\n",
         [](EngineOptions& o) { return o.process_chains; }},
        {{"-$"}, "-x", 5, "Option -x: residue number longer than 5 characters\n",
         [](EngineOptions& o) { return o.contact_first; }},
        {{"-$"}, "-y", 5, "Option -y: residue number longer than 5 characters\n",
         [](EngineOptions& o) { return o.contact_last; }},
    };
    for (const auto& c : cases) {
        // The longest value that fits, one character more, and far more: 5, 6 and 4005 for -x, or
        // 1024, 1025 and 5024 for a file name. Both long ones must give the same message.
        for (const std::size_t length : {c.fits, c.fits + 1, c.fits + 4000}) {
            // A digit is valid in every kind of value here: file name, chain list and residue
            // number.
            const std::string value(length, '7');
            std::vector<std::string> arguments{"f.pdb"};
            arguments.insert(arguments.end(), c.prefix.begin(), c.prefix.end());
            arguments.push_back(c.option + value);
            KeptMessages messages;
            EngineOptions options;
            // Set before the call, because the refusal happens inside it; parse_options has to
            // leave this pointer alone when it fills the other fields.
            options.messages = &messages;
            int status = -1;
            try {
                parse_options(arguments, options);
            } catch (const RunStopped& stop) {
                status = stop.exit_status();
            }
            if (length == c.fits) {
                EXPECT_EQ(status, -1) << c.option << " " << length;
                EXPECT_EQ(messages.kept, "") << c.option;
                // The std::string on the right makes this a comparison of characters, not of
                // pointers, so a value cut short would fail.
                EXPECT_EQ(c.field(options), value) << c.option;
            } else {
                EXPECT_EQ(status, 1) << c.option << " " << length;
                EXPECT_EQ(messages.kept, c.message) << c.option << " " << length;
            }
        }
    }

    // The input file, argument 0, the same way.
    for (const std::size_t length : {std::size_t{1024}, std::size_t{1025}}) {
        KeptMessages messages;
        EngineOptions options;
        options.messages = &messages;
        int status = -1;
        // -o in the list below is only company; the length of argument 0 decides, and its message
        // names the input file and no option.
        const std::string path(length, 'i');
        try {
            parse_options({path, "-o"}, options);
        } catch (const RunStopped& stop) {
            status = stop.exit_status();
        }
        if (length == 1024) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(options.input_file, path);
            EXPECT_EQ(messages.kept, "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(messages.kept, "Input file: file name longer than 1024 characters\n");
        }
    }

    // Without a sink of its own the message goes to the error stream.
    const ParseOutcome out = parse({"f.pdb", "-f" + path_fits + "x"});
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.error_output, "Option -f: file name longer than 1024 characters\n");
    // A full chain list counts every character, repeated ids included: 100 times A gives 100.
    EXPECT_EQ(parse({"f.pdb", "-r" + chains_fit}).options.read_chain_count, 100);
}

// A file name or a chain list that is empty would leave its option meaning nothing, and written
// after a blank ("-f out.txt in.pdb") the value would become the input file: refused with status 2.
// An empty -q means the standard output.
TEST(Options, EmptyFileNamesAndChainListsAreRefused)
{
    // The first list also has two words that are not options, yet the message is the one about -f,
    // so the empty value is reported ahead of a second input file. A bare -d is refused even
    // beside -z, which by itself leaves the DSSP file name empty.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"", "-f", "out.txt", "in.pdb"}, "Option -f: no file name\n"},
        {{"in.pdb", "-m"}, "Option -m: no file name\n"},
        {{"in.pdb", "-M"}, "Option -m: no file name\n"},
        {{"in.pdb", "-$", "-d"}, "Option -d: no file name\n"},
        {{"in.pdb", "-$", "-z", "-d"}, "Option -d: no file name\n"},
        {{"in.pdb", "-$", "-ph"}, "Option -ph: no file name\n"},
        {{"in.pdb", "-$", "-PE"}, "Option -pe: no file name\n"},
        {{"in.pdb", "-r"}, "Option -r: no chain list\n"},
        {{"in.pdb", "-c"}, "Option -c: no chain list\n"},
    };
    for (const auto& c : cases) {
        const ParseOutcome out = parse(c.arguments);
        EXPECT_TRUE(out.stopped) << c.message;
        EXPECT_EQ(out.status, 2) << c.message;
        // The message stands alone here: unlike the other refusals with status 2, this one prints
        // no usage text.
        EXPECT_EQ(out.error_output, c.message);
    }
    const ParseOutcome q = parse({"in.pdb", "-q"});
    ASSERT_FALSE(q.stopped) << q.error_output;
    EXPECT_EQ(q.options.write_sequence, 1);
    EXPECT_STREQ(q.options.sequence_file, "");
}

// A numeric value is refused with status 2 when it holds no number or goes on after it. Every
// value that is taken keeps what the conversions read from it before values were checked.
TEST(Options, NumericValuesMustBeNumbers)
{
    // One numeric option: how it is typed, how messages spell it, whether it takes whole numbers
    // only, and how to read its field. Reading as double lets one check serve the int and the
    // float fields without loss.
    struct Field {
        const char* option;
        const char* message_name;
        bool integer;
        double (*value)(const EngineOptions&);
    };
    const Field fields[] = {
        {"-tha", "-tha", false, [](const EngineOptions& o) { return double(o.helix_energy_threshold); }},
        {"-THC", "-thc", false, [](const EngineOptions& o) { return double(o.helix_start_probability); }},
        {"-thd", "-thd", false, [](const EngineOptions& o) { return double(o.helix_end_probability); }},
        {"-tea", "-tea", false, [](const EngineOptions& o) { return double(o.antiparallel_threshold); }},
        {"-teb", "-teb", false, [](const EngineOptions& o) { return double(o.parallel_threshold); }},
        {"-tEc", "-tec", false, [](const EngineOptions& o) { return double(o.sheet_threshold_c); }},
        {"-ted", "-ted", false, [](const EngineOptions& o) { return double(o.sheet_threshold_d); }},
        {"-ul", "-ul", false, [](const EngineOptions& o) { return double(o.max_resolution); }},
        {"-UG", "-ug", false, [](const EngineOptions& o) { return double(o.min_resolution); }},
        {"-ll", "-ll", true, [](const EngineOptions& o) { return double(o.max_length); }},
        {"-lg", "-lg", true, [](const EngineOptions& o) { return double(o.min_length); }},
    };
    // Texts that both kinds take, that only a number takes, and that neither takes.
    using Texts = std::vector<const char*>;
    // One leading or trailing blank and a plus sign are allowed, and a number too large for a
    // 32-bit int is still taken.
    const Texts whole_numbers{"5", "-100", "+7", " 12", "12 ", "0", "99999999999"};
    // Given only to the float fields, which also accept hexadecimal, infinity in either case and
    // an exponent out of range.
    const Texts numbers_only{"-100.5", "1e3", ".5", "3.", "0x10", "inf", "-INF", "1e999"};
    // Here the text holds no number or something is left over after it: "1e" has an exponent
    // without digits, "1,5" stops at the comma and "5 5" at the second number.
    const Texts refused{"", "abc", "1,5", "2x", "1e", "-", ".", " ", "5 5", "nanx"};
    // An integer field refuses these and does not keep the leading digits, so "2.5" never becomes
    // 2.
    const Texts integers_refused{"1e3", "0x10", "5.0", "2.5"};

    // A failed ASSERT leaves only this lambda, so the loops below go on with the next text.
    const auto check = [](const Field& field, const char* text, bool taken) {
        const std::string arg = std::string(field.option) + text;
        const ParseOutcome out = parse({"in.pdb", "-$", arg});
        if (taken) {
            ASSERT_FALSE(out.stopped) << arg << ": " << out.error_output;
            // The expected value comes from the engine's own conversions, so this checks that the
            // parse agrees with them, also where a text overflows. The comparison is exact, which
            // is why nan has a check of its own further down.
            const double expected = field.integer ? double(text_to_int(text)) : double(text_to_float(text));
            EXPECT_EQ(field.value(out.options), expected) << arg;
        } else {
            EXPECT_TRUE(out.stopped) << arg;
            EXPECT_EQ(out.status, 2) << arg;
            // True for the empty text and for blanks alone; those get "no number", while anything
            // else is quoted back after "not a number".
            const bool blank = std::string(text).find_first_not_of(' ') == std::string::npos;
            EXPECT_EQ(out.error_output, std::string("Option ") + field.message_name +
                                            (blank ? ": no number" : std::string(": not a number: ") + text) + "\n");
        }
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.option);
        for (const char* text : whole_numbers) check(field, text, true);
        for (const char* text : refused) check(field, text, false);
        // The one flag picks both list and outcome: an integer field must refuse integers_refused,
        // a float field must take numbers_only.
        for (const char* text : field.integer ? integers_refused : numbers_only) check(field, text, !field.integer);
    }
    // Not a number in its own name, but strtod reads it as one, and so it was read before.
    const ParseOutcome nan = parse({"in.pdb", "-$", "-thanan"});
    ASSERT_FALSE(nan.stopped);
    // NaN is unequal even to itself, so an equality check could not pass.
    EXPECT_TRUE(std::isnan(nan.options.helix_energy_threshold));
    // The message shows the value as a line may carry it.
    EXPECT_EQ(parse({"in.pdb", "-$", "-tha1\n2"}).error_output, "Option -tha: not a number: 1\\n2\n");
    // Forms that are ignored still take no value.
    EXPECT_FALSE(parse({"in.pdb", "-$", "-tzabc", "-lxabc", "-uxabc"}).stopped);
}
