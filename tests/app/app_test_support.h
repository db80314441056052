// Helpers of the application tests: scratch folders, the working directory, whole files, and
// running the kelvorn command as a child process (arguments passed as data, no shell).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvorn::testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Removes a folder with everything in it. A folder whose mode a test took away (a user other
// than root cannot enter it then) gets its owner's rights back first.
inline void removeFolderTree(const fs::path& folder)
{
    std::error_code ec;
    if (fs::remove_all(folder, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

// A fresh folder in the temporary folder, removed with its contents when the object goes,
// whatever became of the test.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) : path_(fs::temp_directory_path() / name)
    {
        removeFolderTree(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() { removeFolderTree(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A fresh scratch folder for one test, removed afterwards, passed or failed; the test runs with
// it as the current directory, and the previous one is restored.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch_.emplace(std::string("kelvorn_") + info->test_suite_name() + "_" + info->name() + "_" +
                         std::to_string(::getpid()));
        previous_ = fs::current_path();
        fs::current_path(dir());
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        scratch_.reset();
    }
    const fs::path& dir() const { return scratch_->path(); }

private:
    std::optional<ScratchFolder> scratch_;
    fs::path previous_;
};

// A folder below parent (a short relative path) that nobody can list, root included: its path,
// 17 levels of 250 characters with last as the deepest name, is longer than the system opens,
// while the levels above it are not. Returns the path.
inline std::string makeFolderTooDeepToList(const std::string& parent, const std::string& last = std::string(250, 'd'))
{
    fs::create_directories(parent);
    std::string path = parent;
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 1; level <= 17 && fd >= 0; ++level) {
        const std::string name = level == 17 ? last : std::string(250, 'd');
        const int next =
            ::mkdirat(fd, name.c_str(), 0755) == 0 ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY) : -1;
        ::close(fd);
        fd = next;
        path += "/" + name;
    }
    if (fd < 0) ADD_FAILURE() << "cannot make the deep folder below " << parent;
    ::close(fd);
    return path;
}

// An X11 display with no server on it: the first from :99 on whose socket is not there.
inline std::string noX11Display()
{
    int n = 99;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    return ":" + std::to_string(n);
}

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

// How a child process is started: as which user, with which environment, and where its
// standard output goes.
struct CommandSetting {
    int asUser = -1;   // the user id to run as (the test must be root then); -1: the test's own
    // Environment variables set (a value) or removed (none) for the child.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // full: /dev/full; brokenPipe: a pipe whose reader has gone.
    enum class Output { captured, closed, full, brokenPipe } output = Output::captured;
    // Seconds after which the child is ended by SIGALRM (its status is then -1), so that a child
    // that would wait forever fails its test instead of hanging it; 0 for none.
    unsigned timeLimit = 0;
    // The most bytes of address space the child may take (RLIMIT_AS), so that it runs out of
    // memory; 0 for no limit.
    std::size_t addressSpace = 0;
};

// Runs program with args in folder cwd, capturing both streams (standard output only when it is
// captured).
inline CommandResult runCommand(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                                const CommandSetting& setting)
{
    // The streams are caught in files of the temporary folder, made for the child's user, so
    // that the folder it runs in may be one that takes no new file.
    static int commands = 0;
    const std::string stem = "kelvorn_cmd_" + std::to_string(::getpid()) + "_" + std::to_string(++commands);
    const fs::path outPath = fs::temp_directory_path() / (stem + ".out");
    const fs::path errPath = fs::temp_directory_path() / (stem + ".err");
    for (const fs::path& p : {outPath, errPath}) {
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || (setting.asUser >= 0 && ::fchown(fd, static_cast<uid_t>(setting.asUser), static_cast<gid_t>(setting.asUser)) != 0))
            ADD_FAILURE() << "cannot make " << p;
        if (fd >= 0) ::close(fd);
    }
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is made before the fork: the child only calls what is safe there.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string variable = *e;
        bool changed = false;
        for (const auto& [name, value] : setting.environment) changed = changed || variable.rfind(name + "=", 0) == 0;
        if (!changed) variables.push_back(variable);
    }
    for (const auto& [name, value] : setting.environment)
        if (value) variables.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (setting.output == CommandSetting::Output::brokenPipe) {
        // Its reader is closed before the child starts: every write to it fails.
        if (::pipe(pipeEnds) != 0) ADD_FAILURE() << "no pipe";
        ::close(pipeEnds[0]);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int asUser = setting.asUser;
        if (asUser >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(asUser)) != 0 ||
                            ::setuid(static_cast<uid_t>(asUser)) != 0))
            ::_exit(125);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        const int o = setting.output == CommandSetting::Output::full         ? ::open("/dev/full", O_WRONLY)
                      : setting.output == CommandSetting::Output::brokenPipe ? pipeEnds[1]
                                                                             : ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int e = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
        if (o < 0 || e < 0) ::_exit(126);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::close(o);
        ::close(e);
        if (setting.output == CommandSetting::Output::closed) ::close(1);
        const struct rlimit space = {setting.addressSpace, setting.addressSpace};
        if (setting.addressSpace > 0 && ::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(124);
        // A pending alarm outlives execve.
        if (setting.timeLimit > 0) ::alarm(setting.timeLimit);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    CommandResult r;
    int wstatus = 0;
    if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    std::error_code ec;
    fs::remove(outPath, ec);
    fs::remove(errPath, ec);
    return r;
}

// The same, as the user asUser when one is given (the test must be root then).
inline CommandResult runCommand(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                                int asUser = -1)
{
    CommandSetting setting;
    setting.asUser = asUser;
    return runCommand(program, args, cwd, setting);
}

}  // namespace kelvorn::testing
