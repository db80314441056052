// Helpers of the batch tests beyond the golden one: a sink that keeps a run's messages as text,
// the three output files read back together, the entries of a folder, real structures to list,
// and the kelvorn command run as an ordinary user.
#pragma once

#include "app/lib/dialog_texts.h"
#include "engine/messages.h"

#include "app_test_support.h"

#include <set>
#include <string>
#include <string_view>

#include <sys/stat.h>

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

// The user the file permissions apply to: the test's own, or "nobody" when the test runs as root
// (for whom no permission bit counts).
constexpr uid_t kNobody = 65534;
inline bool permissionsApply() { return ::geteuid() != 0; }

// Hands the folder tree to the user that runCommandAsUser runs as.
inline void giveToUser(const fs::path& folder)
{
    if (permissionsApply()) return;
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) return;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (::lchown(e.path().c_str(), kNobody, kNobody) != 0) return;
}

// runCommand as the user of permissionsApply: the test's own, or nobody when the test is root.
inline CommandResult runCommandAsUser(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd)
{
    return runCommand(program, args, cwd, permissionsApply() ? -1 : static_cast<int>(kNobody));
}

}  // namespace kelvorn::testing
