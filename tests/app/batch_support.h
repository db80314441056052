// Helpers of the batch tests beyond the golden one: a sink that keeps a run's messages as text,
// the three output files read back together, the entries of a folder and real structures to list.
#pragma once

#include "app/lib/dialog_texts.h"
#include "engine/messages.h"

#include "app_test_support.h"

#include <set>
#include <string>
#include <string_view>


namespace kelvorn::testing {

// Keeps what each stream was given, in order.
class CapturedMessages final : public engine::MessageSink {
public:
    void write(engine::Stream stream, std::string_view text) override
    {
        (stream == engine::Stream::out ? out : err).append(text);
    }
    std::string out, err;
};

struct ThreeFiles {
    std::string bad, results, pairs;
    bool operator==(const ThreeFiles&) const = default;
};

inline ThreeFiles readThreeFiles(const fs::path& folder = ".")
{
    return {readFile(folder / kBadFileName), readFile(folder / kResultsName), readFile(folder / kPairsName)};
}

// The names in a folder, so that a test sees every file a batch leaves behind.
inline std::set<std::string> folderEntries(const fs::path& folder = ".")
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A folder of the real structures and malformed files of the test data, whose runs print many kinds
// of messages and some of which fail.
inline void copyTestStructures(const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(KELVORN_TEST_DATA))
        if (e.is_regular_file() && e.path().extension() == ".pdb") fs::copy_file(e.path(), to / e.path().filename());
}

inline const fs::path& realStructure()
{
    static const fs::path p = fs::path(KELVORN_TEST_DATA) / "batch_tree" / "1ii7.pdb";
    return p;
}

}  // namespace kelvorn::testing
