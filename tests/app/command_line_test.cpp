// The kelvorn command's arguments beyond the golden batch test: usage errors.
#include "app/lib/kelvorn_app.h"

#include "batch_support.h"

#include <sstream>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

class CommandLine : public ScratchDir {};

TEST_F(CommandLine, UsageErrorsSayWhatIsWrong)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"gui", "extra"}, "kelvorn: gui takes no argument\n"},
        {{"gui", "a", "b"}, "kelvorn: gui takes no argument\n"},
        {{"frobnicate"}, "kelvorn: unknown command 'frobnicate'\n"},
        {{"analyze", "a", "b"}, "kelvorn: analyze takes at most one folder\n"},
    };
    for (const auto& c : cases) {
        const CommandResult r = runCommand(KELVORN_BIN, c.args, dir());
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage: kelvorn analyze [FOLDER]\n"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(folderEntries().empty());
}

}  // namespace
}  // namespace kelvorn
