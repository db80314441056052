// The benchmarks' corpus: the real structures of the shared data folder, in name order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvorn::bench {

inline std::vector<std::string> corpus_files()
{
    std::vector<std::string> files;
    const std::filesystem::path dir = std::filesystem::path(KELVORN_SHARED_DATA) / "pdb";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().filename().string().find(".pdb") != std::string::npos || entry.path().extension() == ".ent")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace kelvorn::bench
