#include "engine/options.h"

#include "engine/run_failure.h"

namespace kelvorn::engine {

void default_options(EngineOptions& options)
{
    options = EngineOptions{};
}

bool options_unique(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        for (std::size_t j = i + 1; j < arguments.size(); ++j) {
            if (!arguments[i].empty() && arguments[i][0] == '-' && arguments[i] == arguments[j]) return false;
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
    (void)arguments;
}

void print_usage(const EngineOptions& options)
{
    (void)options;
    end_run(0);
}

}  // namespace kelvorn::engine
