// dvhost's prompt on a terminal (a pseudo-terminal): Ctrl-C stops a running
// loop and returns to the prompt, a proc typed over several lines runs once
// complete, and two Ctrl-C on an empty prompt end the program.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class Terminal {
public:
    // `environment`: VAR=VALUE entries set for dvhost only.
    explicit Terminal(const std::vector<std::string>& environment = {})
    {
        m_pid = forkpty(&m_fd, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
            execl(DVHOST_PATH, DVHOST_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0) close(m_fd);
    }

    bool started() const { return m_pid > 0; }
    void send(const std::string& text) { ASSERT_EQ(write(m_fd, text.data(), text.size()), ssize_t(text.size())); }

    // Reads until `text` has appeared after what earlier calls consumed (at most 10 s).
    bool waitFor(const std::string& text)
    {
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            const size_t at = m_output.find(text, m_consumed);
            if (at != std::string::npos) {
                m_consumed = at + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0) return false;
            m_output.append(buffer, static_cast<size_t>(got));
        }
    }

    // Whether the program ends within 10 s.
    bool ends()
    {
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < limit) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                return true;
            }
            // Drain what it prints, so it never blocks on a full terminal.
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char buffer[4096];
                if (read(m_fd, buffer, sizeof buffer) > 0) continue;
            }
        }
        return false;
    }

    const std::string& output() const { return m_output; }

private:
    int m_fd = -1;
    pid_t m_pid = -1;
    bool m_exited = false;
    std::string m_output;
    size_t m_consumed = 0;
};

TEST(PromptOnATerminal, CtrlCStopsTheRunningLoopAndTheProgramGoesOn)
{
    Terminal t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    // The loop says it runs from inside itself, so the Ctrl-C surely meets it running.
    t.send("int $spins = 0; while (1) { $spins++; if ($spins == 1) print \"looping\\n\"; }\n");
    ASSERT_TRUE(t.waitFor("looping\r\n")) << t.output();
    t.send("\x03");
    ASSERT_TRUE(t.waitFor("Interrupted (Ctrl-C).")) << t.output();
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("print (\"spun \" + ($spins > 0) + \"\\n\");\n");
    ASSERT_TRUE(t.waitFor("spun 1")) << t.output();
}

TEST(PromptOnATerminal, AProcTypedOverSeveralLinesRunsOnceComplete)
{
    Terminal t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("global proc greet()\n");
    ASSERT_TRUE(t.waitFor("    > ")) << "a header without its body continues: " << t.output();
    t.send("{\n    print \"hello from greet\\n\";\n}\n");
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("greet;\n");
    ASSERT_TRUE(t.waitFor("hello from greet")) << t.output();
}

TEST(PromptOnATerminal, TwoCtrlCOnAnEmptyPromptEndTheProgram)
{
    Terminal t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    // A Ctrl-C while a statement is being continued drops it, and does not end anything.
    t.send("print (\"never\"\n");
    ASSERT_TRUE(t.waitFor("    > ")) << t.output();
    t.send("\x03");
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("\x03");
    ASSERT_TRUE(t.waitFor("(Ctrl-C again")) << "nothing unsaved yet: " << t.output();
    // Something typed in between: the next Ctrl-C is a first one again, and it
    // warns of the unsaved scene.
    t.send("createNode transform -n made;\n");
    ASSERT_TRUE(t.waitFor("// Result: made //")) << t.output();
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("\x03");
    ASSERT_TRUE(t.waitFor("(the scene has unsaved changes: Ctrl-C again")) << t.output();
    t.send("\x03");
    EXPECT_TRUE(t.ends()) << t.output();
}

// A replay that takes seconds shows how far it is while idle -settle waits for
// its end, on a terminal.
TEST(PromptOnATerminal, ALongReplayShowsItsProgressWhileSettling)
{
    Terminal t({"QUELMAR_SOURCE=replay:" DRIVE_OUTPUTS_SESSION, "QUELMAR_REPLAY_PACE=realtime"});
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("loadPlugin dravelinNode; idle -settle; print \"settled\\n\";\n");
    // The line names the session's length and event count, as its file has them.
    std::ifstream session(DRIVE_OUTPUTS_SESSION);
    std::string line, last;
    int events = 0;
    while (std::getline(session, line))
        if (!line.empty() && line[0] != '#') {
            ++events;
            last = line;
        }
    char length[32];
    std::snprintf(length, sizeof length, "%.1f", std::stod(last.substr(0, last.find(' '))));
    ASSERT_TRUE(t.waitFor("replay: ")) << t.output();
    ASSERT_TRUE(t.waitFor(std::string(" s of ") + length + " s (")) << t.output();
    ASSERT_TRUE(t.waitFor(" of " + std::to_string(events) + " events)")) << t.output();
    ASSERT_TRUE(t.waitFor("settled\r\n")) << t.output();
}

// qmStatus -live redraws until a key is pressed, then the prompt is back.
TEST(PromptOnATerminal, TheLiveStatusEndsAtAKey)
{
    Terminal t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("qmStatus -live\n");
    ASSERT_TRUE(t.waitFor("(any key ends the live view)")) << t.output();
    ASSERT_TRUE(t.waitFor("controller: no device")) << t.output();
    ASSERT_TRUE(t.waitFor("\033[")) << "redrawn in place: " << t.output();
    t.send("x");
    ASSERT_TRUE(t.waitFor("dvhost> ")) << t.output();
    t.send("print \"after the live view\\n\";\n");
    ASSERT_TRUE(t.waitFor("after the live view\r\n")) << t.output();
}

} // namespace
