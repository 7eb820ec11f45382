/*
 * Drives an interactive program on a pseudo-terminal: the constructor forks it and waits for its
 * first prompt, commands are written to the master side, and replies are read back from there.
 * Everything read goes through readSome into one growing transcript, which the waits search for a
 * prompt or a text. Output is read only inside these calls, so what the host prints between them
 * is picked up by a later one.
 */
#include "HostSession.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace spnavrig {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kPrompt = "dvhost> ";

} // namespace

HostSession::HostSession(const std::string& dvhost, const std::vector<std::string>& environment)
{
    // Everything execve needs is made before the fork: the child only execs.
    std::vector<std::string> args = {dvhost};
    // The pointers lead into the strings of args, so args must not change once they are taken;
    // execve needs the null at the end.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ < 0)
        throw std::runtime_error(std::string("cannot start dvhost on a terminal: ") + std::strerror(errno));
    if (pid_ == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    const auto deadline = Clock::now() + kCommandLimit;
    // A host that ends or stays silent raises no error here: the constructor returns, and alive()
    // or transcript() shows what happened.
    while (transcript_.find(kPrompt) == std::string::npos && Clock::now() < deadline)
        if (!readSome(50))
            break;
}

HostSession::~HostSession()
{
    const char endOfInput = 4; // ^D at the prompt: the host exits as at the end of a session
    [[maybe_unused]] const ssize_t n = ::write(master_, &endOfInput, 1);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Also ends on -1, which waitpid gives when alive() has already reaped the host.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        readSome(20); // keep the terminal drained so the host never blocks writing
    }
    ::close(master_);
}

bool HostSession::readSome(int timeoutMs)
{
    pollfd p{master_, POLLIN, 0};
    // A timeout counts as true; false is kept for a read that fails or ends, so callers watch
    // their own deadline.
    if (::poll(&p, 1, timeoutMs) <= 0)
        return true;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return false; // EIO: the host closed the terminal
    transcript_.append(buffer, static_cast<size_t>(n));
    return true;
}

std::string HostSession::run(const std::string& mel)
{
    const size_t from = transcript_.size();
    const std::string line = mel + "\n";
    if (::write(master_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {};
    const auto deadline = Clock::now() + kCommandLimit;
    for (;;) {
        // Searched again from the start of this command's output, as a prompt may arrive split
        // over two reads; the earlier prompt lies before `from`. The newline found here stays in
        // the returned text.
        const size_t prompt = transcript_.find(std::string("\n") + kPrompt, from);
        if (prompt != std::string::npos)
            return transcript_.substr(from, prompt + 1 - from);
        if (Clock::now() >= deadline || !readSome(20))
            return {};
    }
}

std::string HostSession::result(const std::string& mel)
{
    const std::string output = run(mel);
    // A dot matches no line end, so a result stays within its line.
    static const std::regex kResult("// Result: (.*) //");
    std::string last;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), kResult); it != std::sregex_iterator(); ++it)
        last = (*it)[1];
    return last;
}

bool HostSession::waitForOutput(const std::string& text, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    // The whole transcript counts, so text printed before the call is found at once.
    while (transcript_.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || !readSome(20))
            return transcript_.find(text) != std::string::npos;
    }
    return true;
}

bool HostSession::alive()
{
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
}

} // namespace spnavrig
