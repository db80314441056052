// The batch's three output files, replaced together or not at all. Each is written under a
// temporary name beside the file it replaces; only when all three are completely written, synced
// and closed are they renamed over the old ones. Until then, and after any failure, the old files
// stay exactly as they were and the temporaries are removed.
#pragma once

#include "platform/output_file.h"

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace kelvorn {

class BatchFiles {
public:
    enum Which { kBad = 0, kResults = 1, kPairs = 2 };
    // Makes the file object each temporary is written through; tests make one that fails.
    using FileMaker = std::function<std::unique_ptr<platform::OutputFile>()>;

    // The three files by their names, bad_file.txt, Results.txt and Pairs.txt in that order.
    BatchFiles(std::array<std::string, 3> names, FileMaker maker = {});
    ~BatchFiles();   // removes the temporaries of files not put in place
    BatchFiles(const BatchFiles&) = delete;
    BatchFiles& operator=(const BatchFiles&) = delete;

    // Creates the three temporaries. false when one of the files cannot be replaced (a read-only
    // file, a folder of that name) or its temporary cannot be created; failedName() names it.
    bool Open();
    std::ostream& stream(Which which) { return *streams_[which]; }
    std::streambuf* buffer(Which which) { return files_[which].get(); }
    // Finishes the three temporaries and renames them over the old files. false, with nothing
    // replaced and the temporaries removed, when any write failed or a file cannot be replaced.
    bool Commit();
    const std::string& failedName() const { return names_[failed_]; }

private:
    struct Target {
        std::string path;        // the file that is replaced (a link is replaced at its target)
        std::string temporary;   // beside it
        bool existed = false;
        unsigned mode = 0;       // of the file replaced, given to its successor
    };
    bool replaceable(std::size_t k);
    bool fail(std::size_t k);
    void removeTemporaries();

    std::array<std::string, 3> names_;
    FileMaker maker_;
    std::array<Target, 3> targets_;
    std::array<std::unique_ptr<platform::OutputFile>, 3> files_;
    std::array<std::unique_ptr<std::ostream>, 3> streams_;
    std::size_t failed_ = 0;
};

}  // namespace kelvorn
