// The file that kelvorn-assign -f writes its report to. An existing file stays exactly as it was
// unless the report is written; then the report replaces it whole:
// - it is written under a temporary beside the file that the name leads to (links followed, so a
//   link stays and its target is replaced), ".NAME.PID.N.tmp", made when the file is opened and
//   given the old file's permission bits; at the end it is synced, closed and renamed over the
//   file. Every way out before that removes it, and so does SIGINT, SIGTERM or SIGHUP where
//   platform::InstallInterruptCleanup() is in force.
// - A name that leads to something other than a regular file (a device such as /dev/stdout or
//   /dev/null, a pipe), or that the system resolves past what its links say (/dev/stdout when
//   the standard output is a file), is written directly, as it is opened.
// - Where the folder refuses the temporary (EACCES, EPERM, EROFS) but the existing file may be
//   written, the file itself is written: opened without truncation, and truncated only when the
//   report begins.
#pragma once

#include <cstdio>
#include <string>

#include "platform/interrupt_cleanup.h"

namespace kelvorn {

class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();   // closes the file and removes a temporary not put in place
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Opens the file for the report: 0, or the errno of why it cannot be written (an existing
    // file that may not be written, a folder that does not exist, ...).
    int Open(const std::string& name);
    // The stream the report goes to, once opened.
    FILE* stream() const { return file_; }
    // Called just before the report is written: a file written in place is emptied now. 0, or
    // the errno of the failure.
    int Begin();
    // The report is written: its last bytes reach the disk and it replaces the file. 0, or the
    // errno of the first failure, with the old file left as it was (but for a file written in
    // place) and the temporary removed.
    int Commit();

private:
    enum class Way { direct, temporary, in_place };
    void discard();

    FILE* file_ = nullptr;
    Way way_ = Way::direct;
    std::string target_;      // the file replaced, links followed
    std::string temporary_;   // beside it
    platform::RemovedOnInterrupt note_;
};

}  // namespace kelvorn
