/*
 * Runs one spacenavd for a test and lets only one test run at a time do so. SpacenavdTurn holds a
 * file lock for as long as it lives and is taken before a SpacenavdProcess is used. The process
 * object writes its configuration when made, and start() checks that the place is free, forks the
 * daemon and probes its socket until it answers. stop() ends and reaps that child, and pid_ is
 * above 0 only between the two. The client count comes from the kernel's socket table, not from
 * the daemon.
 */
#include "SpacenavdProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace spnavrig {
namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as empty text, which the callers take as nothing there.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether something accepts connections on the daemon's socket.
bool socketAnswers()
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, SpacenavdProcess::kSocket, sizeof address.sun_path - 1);
    // Connecting, rather than looking for the file, tells a live daemon from a socket file left
    // behind, which refuses. Each probe that succeeds is a short-lived client to the daemon.
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

// The pid in the daemon's pid file when that process is a live spacenavd, else 0.
pid_t livePidFromFile()
{
    std::ifstream in(SpacenavdProcess::kPidFile);
    long pid = 0;
    if (!(in >> pid) || pid <= 0)
        return 0;
    // A pid file can outlive its daemon and the number can pass to another process, so the name
    // decides. It is compared as a prefix because comm ends in a newline; for a process that is
    // gone the name is empty and the answer 0.
    std::string name = readFile("/proc/" + std::to_string(pid) + "/comm");
    return name.rfind("spacenavd", 0) == 0 ? static_cast<pid_t>(pid) : 0;
}

} // namespace

SpacenavdTurn::SpacenavdTurn()
{
    // Close-on-exec matters here: a daemon that inherited the descriptor would keep the lock after
    // the test had closed its own.
    fd_ = ::open(kLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        failure_ = std::string("cannot open ") + kLockFile + ": " + std::strerror(errno);
        return;
    }
    const auto deadline = Clock::now() + kLimit;
    // Tried without blocking and repeated, since a blocking flock has no time limit of its own.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (Clock::now() >= deadline) {
            failure_ = "another test run held " + std::string(kLockFile) + " (spacenavd's turn) for more than " +
                       std::to_string(kLimit.count()) + " s";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

SpacenavdTurn::~SpacenavdTurn()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

// The configuration stream is a temporary, closed at the end of its statement, so the file is
// complete before start() can run.
SpacenavdProcess::SpacenavdProcess(std::string folder, std::string serialLine)
    : folder_(std::move(folder)), config_(folder_ + "/spnavrc"), logPath_(folder_ + "/spnavd.log"),
      outputPath_(folder_ + "/spnavd.out")
{
    // Settings the tests rely on, given rather than left to the daemon's
    // defaults: no dead zone, no repeated motion.
    std::ofstream(config_) << "serial = " << serialLine << "\n"
                           << "dead-zone = 0\n"
                           << "repeat-interval = -1\n";
}

SpacenavdProcess::~SpacenavdProcess() { stop(); }

std::string SpacenavdProcess::whyNotFree()
{
    // The pid file comes first because it lets the message name the process; the socket check also
    // finds a daemon that the file does not name.
    if (const pid_t pid = livePidFromFile())
        return std::string("spacenavd is already running here (pid ") + std::to_string(pid) + " in " + kPidFile +
               "); it is left alone: stop it to run these tests";
    if (socketAnswers())
        return std::string("a daemon already answers on ") + kSocket +
               "; it is left alone: stop it to run these tests";
    if (::access("/var/run", W_OK) != 0)
        return std::string("spacenavd makes its socket ") + kSocket +
               ", but /var/run cannot be written by this user: run these tests as root";
    return {};
}

std::string SpacenavdProcess::start()
{
    // A second start() while this object's daemon answers ends here too, with pid_ kept.
    if (std::string why = whyNotFree(); !why.empty())
        return why;
    std::vector<std::string> args = {SPACENAVD_EXECUTABLE, "-d", "-v", "-c", config_, "-l", logPath_};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Opened for appending, so a later start in the same folder adds to the earlier output and
    // log() shows both.
    const int output = ::open(outputPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(output);
        return std::string("cannot start spacenavd: ") + std::strerror(errno);
    }
    if (pid == 0) {
        // Not daemonized, spacenavd makes its socket relative to its working
        // folder: from "/" it lands where clients look for it.
        if (::chdir("/") != 0)
            ::_exit(126);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output);
    pid_ = pid;
    const auto deadline = Clock::now() + kStartLimit;
    while (!socketAnswers()) {
        int status = 0;
        // Looked at on each round, so a daemon that fails at once is reported without waiting for
        // the limit. The status is the raw wait status: an exit with 127, when execv failed, shows
        // as 32512 (127 x 256).
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped and its pid may be used again, so stop() must not signal it.
            pid_ = -1;
            return "spacenavd ended before its socket answered (status " + std::to_string(status) + "); its log:\n" +
                   log();
        }
        if (Clock::now() >= deadline) {
            stop();
            return "spacenavd's socket " + std::string(kSocket) + " did not answer within " +
                   std::to_string(kStartLimit.count()) + " s; its log:\n" + log();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

void SpacenavdProcess::stop()
{
    // Makes a repeated stop harmless, such as the destructor's after an explicit one.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
}

int SpacenavdProcess::clients()
{
    // Every socket bound to the path is listed with it: the listening one and
    // one per accepted connection. The daemon binds it by a relative name, so
    // the table shows it as the daemon spelled it ("run/spnav.sock" from /var).
    std::ifstream table("/proc/net/unix");
    std::string line;
    int sockets = 0;
    while (std::getline(table, line)) {
        // The path is the last column; a line without one yields some other field, which equals
        // none of the names.
        const std::string name = line.substr(line.find_last_of(' ') + 1);
        sockets += name == kSocket || name == "var/run/spnav.sock" || name == "run/spnav.sock";
    }
    // The listening socket is taken off: three entries mean two clients, and no entry gives 0
    // rather than -1.
    return sockets > 0 ? sockets - 1 : 0;
}

bool SpacenavdProcess::waitForClients(int count, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    // Waits for exactly `count`, so it serves for clients leaving as well as arriving, and a
    // higher number does not end it.
    while (clients() != count) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The daemon's log file comes first, then what it wrote to stdout and stderr.
std::string SpacenavdProcess::log() const { return readFile(logPath_) + readFile(outputPath_); }

} // namespace spnavrig
