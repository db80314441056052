#include "engine/options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/records.h"
#include "engine/run_failure.h"

namespace kelvorn::engine {

namespace {

constexpr const char* kUsageLines[] = {
    "\nAction: secondary structure assignment\n",
    "Usage: kelvorn-assign [Options] InputFile [ > file ]\n",
    "Options:  \n",
    "  -fFile      Output file\n",
    "  -mFile      MolScript file\n",
    "  -o          Report secondary structure summary Only\n",
    "  -h          Report Hydrogen bonds\n",
    "  -rId1Id2..  Read only chains Id1, Id2 ...\n",
    "  -cId1Id2..  Process only Chains Id1, Id2 ...\n",
    "  -q[File]    Generate SeQuence file in FASTA format and died\n",
    "\nOptions are position  and case insensitive\n",
};

constexpr const char* kDetailedUsageLines[] = {
    "  -phFile        PhiPsiMap file for alpha helix\n",
    "  -peFile        PhiPsiMap file for beta-sheet\n",
    "  -pgFile        PhiPsiMap file for 3-1 helix\n",
    "  -tha           treshold (Ener*Conf*Conf) for H\n",
    "  -thc           treshold (Conf) for H\n",
    "  -thd           treshold (Conf) for H\n",
    "  -tea           treshold (Ener*Conf*Conf) for E\n",
    "  -teb           treshold (Conf) for E\n",
    "  -dFile         Dssp file\n",
    "  -b             Include Brookhaven assignment\n",
    "  -i             Print detailed information\n",
    "  -llNumber      Sequence Length less then Number (with -s)\n",
    "  -lgNumber      Sequence Length greater then Number (with -s)\n",
    "  -ulNumber      ResolUtion less (better) then Number (with -s)\n",
    "  -ugNumber      ResolUtion greater (worse) then Number (with -s)\n",
    "  -s[xcnmapd]    Stringent: discard wrong or suspisious PDB files \n",
    "       -x Process X-Ray structures\n",
    "       -n Process NMR structures\n",
    "       -m Process Model structures\n",
    "       -c Exlude structures with only Calpha atoms\n",
    "       -d Exculde structures with automatic secondary structure assignment\n",
    "       -a Exclude structures without secondary structure assignment\n",
    "       -p Exlude structures that are not published or in press\n",
    "  -z             Measure differences with PDB and DSSP\n",
};

constexpr std::size_t kMaxStringentLetters = kStringentLettersSize - 1;

constexpr const char* kHelpOption = "--help";

char upper_at(const std::string& text, std::size_t index)
{
    if (index >= text.size()) return '\0';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[index])));
}

// The text after the first n characters ("" when the argument is shorter).
const char* rest_after(const std::string& text, std::size_t n)
{
    return n <= text.size() ? text.c_str() + n : "";
}

// Stores an option's value in its field. A value that the field cannot hold whole would name
// another file, chain list or residue: the run stops with status 1 (the message names the option
// and what it carries), before any file is opened.
template <std::size_t N>
void store_value(char (&field)[N], std::string_view value, const char* option, const char* what,
                 const EngineOptions& options)
{
    if (copy_text(field, value)) return;
    MessageSink& messages = options.messages != nullptr ? *options.messages : console_messages();
    messages.err("%s: %s longer than %d characters\n", option, what, static_cast<int>(N) - 1);
    end_run(1);
}

constexpr const char* kFileName = "file name";
constexpr const char* kChainList = "chain list";
constexpr const char* kResidueNumber = "residue number";

// A usage error that a message says well enough on its own: the message, then status 2.
[[noreturn]] void refuse_usage(const EngineOptions& options, const std::string& message)
{
    messages_of(options).write(Stream::err, message);
    end_run(kUsageErrorStatus);
}

// A file name or chain list value: an empty one would leave its option meaning nothing, and a
// value written after a blank ("-f out.txt") would be taken as the input file.
template <std::size_t N>
void store_name(char (&field)[N], std::string_view value, const char* option, const char* what,
                const EngineOptions& options)
{
    if (value.empty()) refuse_usage(options, format("%s: no %s\n", option, what));
    store_value(field, value, option, what, options);
}

// A number that a conversion read from text up to end: refused unless it took something and only
// blanks follow ("abc", "1,5" and "2x" are refused; "" and blanks alone say that no number is there).
void check_number(const char* text, const char* end, const char* option, const EngineOptions& options)
{
    const char* first = text;
    while (std::isspace(static_cast<unsigned char>(*first)) != 0) ++first;
    if (*first == '\0') refuse_usage(options, format("%s: no number\n", option));
    bool whole = end != text;
    for (const char* p = end; whole && *p != '\0'; ++p) whole = std::isspace(static_cast<unsigned char>(*p)) != 0;
    if (!whole) refuse_usage(options, format("%s: not a number: %s\n", option, printable(text).c_str()));
}

// A number value, as text_to_float reads it. Whatever strtod takes whole keeps the value it had
// before values were checked: blanks around it, a sign, "1e3", "0x10", "inf", "nan".
float number_value(const char* text, const char* option, const EngineOptions& options)
{
    char* end = nullptr;
    std::strtod(text, &end);
    check_number(text, end, option, options);
    return text_to_float(text);
}

// An integer value, as text_to_int reads it: decimal digits with an optional sign and blanks
// around them; "1e3", "0x10" and "5.0", which it would read as 1, 0 and 5, are refused.
int integer_value(const char* text, const char* option, const EngineOptions& options)
{
    char* end = nullptr;
    std::strtol(text, &end, 10);
    check_number(text, end, option, options);
    return text_to_int(text);
}

bool is_hidden_letter(char letter)
{
    return std::strchr("IZKWXYDBPTSLU", letter) != nullptr;
}

// What became of one option argument: taken, or refused with the usage text after a line that
// names it (an unknown option, a hidden one without -$) or after none (too many -s letters).
enum class Verdict { taken, unknown, hidden, malformed };

// Applies one option argument (it begins with '-').
Verdict apply_option(const std::string& arg, bool hidden_allowed, EngineOptions& options)
{
    const char letter = upper_at(arg, 1);
    const char* rest = rest_after(arg, 2);
    if (letter != '\0' && is_hidden_letter(letter) && !hidden_allowed) return Verdict::hidden;
    switch (letter) {
    case 'M':
        store_name(options.molscript_file, rest, "Option -m", kFileName, options);
        options.molscript = 1;
        return Verdict::taken;
    case 'O':
        options.summary_only = 1;
        return Verdict::taken;
    case 'H':
        options.report_hbonds = 1;
        return Verdict::taken;
    case 'R':
        store_name(options.read_chains, rest, "Option -r", kChainList, options);
        return Verdict::taken;
    case 'C':
        store_name(options.process_chains, rest, "Option -c", kChainList, options);
        return Verdict::taken;
    case 'F':
        store_name(options.output_file, rest, "Option -f", kFileName, options);
        return Verdict::taken;
    case 'Q':
        store_value(options.sequence_file, rest, "Option -q", kFileName, options);
        options.write_sequence = 1;
        return Verdict::taken;
    case '$':
        return Verdict::taken;
    case 'I':
        options.detailed_info = 1;
        return Verdict::taken;
    case 'Z':
        options.differences = 1;
        return Verdict::taken;
    case 'K':
        options.contact_order = 1;
        return Verdict::taken;
    case 'W':
        options.ca_distances = 1;
        return Verdict::taken;
    case 'X':
        store_value(options.contact_first, rest, "Option -x", kResidueNumber, options);
        return Verdict::taken;
    case 'Y':
        store_value(options.contact_last, rest, "Option -y", kResidueNumber, options);
        return Verdict::taken;
    case 'D':
        store_name(options.dssp_file, rest, "Option -d", kFileName, options);
        options.dssp_comparison = 1;
        return Verdict::taken;
    case 'B':
        options.file_assignment = 1;
        return Verdict::taken;
    case 'P': {
        const char which = upper_at(arg, 2);
        if (which == 'H') {
            store_name(options.helix_map_file, rest_after(arg, 3), "Option -ph", kFileName, options);
            return Verdict::taken;
        }
        if (which == 'E') {
            store_name(options.sheet_map_file, rest_after(arg, 3), "Option -pe", kFileName, options);
            return Verdict::taken;
        }
        return Verdict::unknown;
    }
    case 'T': {
        const char kind = upper_at(arg, 2);
        const char which = upper_at(arg, 3);
        float* field = nullptr;
        if (kind == 'H') {
            switch (which) {
            case 'A': field = &options.helix_energy_threshold; break;
            case 'C': field = &options.helix_start_probability; break;
            case 'D': field = &options.helix_end_probability; break;
            default: return Verdict::unknown;
            }
        } else if (kind == 'E') {
            switch (which) {
            case 'A': field = &options.antiparallel_threshold; break;
            case 'B': field = &options.parallel_threshold; break;
            case 'C': field = &options.sheet_threshold_c; break;
            case 'D': field = &options.sheet_threshold_d; break;
            default: return Verdict::unknown;
            }
        } else {
            return Verdict::taken;  // -t with another second letter is ignored
        }
        const std::string option = "Option " + lowercase(arg.substr(0, 4));  // "Option -tha"
        *field = number_value(rest_after(arg, 4), option.c_str(), options);
        return Verdict::taken;
    }
    case 'S':
        options.stringent = 1;
        if (std::strlen(rest) > kMaxStringentLetters) return Verdict::malformed;
        store_value(options.stringent_letters, rest, "Option -s", "stringent letters", options);
        return Verdict::taken;
    case 'L': {
        const char which = upper_at(arg, 2);
        if (which == 'L') options.max_length = integer_value(rest_after(arg, 3), "Option -ll", options);
        else if (which == 'G') options.min_length = integer_value(rest_after(arg, 3), "Option -lg", options);
        return Verdict::taken;
    }
    case 'U': {
        const char which = upper_at(arg, 2);
        if (which == 'L') options.max_resolution = number_value(rest_after(arg, 3), "Option -ul", options);
        else if (which == 'G') options.min_resolution = number_value(rest_after(arg, 3), "Option -ug", options);
        return Verdict::taken;
    }
    default:
        return Verdict::unknown;
    }
}

// An option argument that was not taken: the line that names it, when there is one, then the
// usage text.
void refuse_option(Verdict verdict, const std::string& arg, const EngineOptions& options)
{
    if (verdict == Verdict::taken) return;
    const std::string shown = "'" + printable(arg) + "'";
    if (verdict == Verdict::unknown)
        messages_of(options).write(Stream::err, "kelvorn-assign: unknown option " + shown + "\n");
    else if (verdict == Verdict::hidden)
        messages_of(options).write(Stream::err, "kelvorn-assign: option " + shown + " is taken only with -$\n");
    print_usage(options);
}

}  // namespace

void default_options(EngineOptions& options)
{
    // The defaults are settings; where the messages go is the caller's and stays.
    MessageSink* const messages = options.messages;
    options = EngineOptions{};
    options.messages = messages;
}

bool options_unique(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].empty() || arguments[i][0] != '-') continue;
        for (std::size_t j = i + 1; j < arguments.size(); ++j) {
            if (arguments[i] == arguments[j]) return false;
        }
    }
    return true;
}

bool option_present(const std::vector<std::string>& arguments, char letter)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].size() >= 2 && arguments[i][0] == '-' && arguments[i][1] == letter) return true;
    }
    return false;
}

void parse_options(const std::vector<std::string>& arguments, EngineOptions& options)
{
    default_options(options);
    if (!options_unique(arguments)) {
        messages_of(options).write(Stream::err, "All options must be unique\n");
        print_usage(options);
    }
    const bool hidden_allowed = option_present(arguments, '$');

    // The input files: the caller's (argument 0) and every argument that is not an option.
    std::vector<const std::string*> inputs;
    if (!arguments.empty() && !arguments[0].empty()) inputs.push_back(&arguments[0]);
    bool help = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg.empty() || arg[0] != '-') {
            inputs.push_back(&arg);
        } else if (arg == kHelpOption) {
            help = true;
        } else {
            refuse_option(apply_option(arg, hidden_allowed, options), arg, options);
        }
    }
    if (options.differences) {
        options.file_assignment = 1;
        options.dssp_comparison = 1;
    }
    if (help) print_help(options);

    if (inputs.size() > 1) {
        std::string names;
        for (const std::string* input : inputs) names += " " + printable(*input);
        messages_of(options).write(Stream::err, "kelvorn-assign: more than one input file:" + names + "\n");
        print_usage(options);
    }
    if (!inputs.empty()) store_value(options.input_file, *inputs.front(), "Input file", kFileName, options);
    options.read_chain_count = static_cast<int>(std::strlen(options.read_chains));
    options.process_chain_count = static_cast<int>(std::strlen(options.process_chains));
}

void write_usage(const EngineOptions& options, Stream stream)
{
    MessageSink& messages = messages_of(options);
    for (const char* line : kUsageLines) messages.write(stream, line);
    if (options.detailed_info) {
        for (const char* line : kDetailedUsageLines) messages.write(stream, line);
    }
}

void print_usage(const EngineOptions& options)
{
    write_usage(options, Stream::err);
    end_run(kUsageErrorStatus);
}

void print_help(const EngineOptions& options)
{
    write_usage(options, Stream::out);
    end_run(0);
}

}  // namespace kelvorn::engine
