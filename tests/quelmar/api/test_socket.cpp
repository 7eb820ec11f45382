// The socket source: owner-only socket in a private folder, the peer check,
// the line feed, and bad input naming the peer and the byte offset.

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestSupport.h"

namespace qmtest {
namespace {

// Exercises the socket source from the outside, as a separate feeding program would meet it. The
// fixture configures a device on a path in a temporary folder but does not connect it, because
// some tests must first put something else at that path. Where lines are fed, they go in through a
// plain Unix stream socket and come back as events collected by the device, while refusals and bad
// input are read from the shared message log. Tests that expect the path itself to be refused also
// look at what is on disk afterwards.
int connectTo(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed because connect is given the whole structure, unused tail included; snprintf cuts a
    // path too long for sun_path rather than overrunning it.
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// ASSERT_EQ returns from this helper only, so after a short write the calling test still goes on.
void send(int fd, const std::string& text) { ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size())); }

class Socket : public testing::Test {
protected:
    void SetUp() override
    {
        socketPath = folder.file("feed.sock");
        env.configDir().write("sock.toml", "[source]\nkind = \"socket\"\npath = \"" + socketPath +
                                               "\"\n[maps.stager_binding_map]\n1 = \"3DMODE\"\n2 = \"LOCK\"\n");
        ASSERT_EQ(d.create("sock"), QM_OK) << qm_last_error();
        ASSERT_EQ(d.bind(builtinActions()), QM_OK);
    }

    bool pressed(int32_t button)
    {
        return d.waitFor([button](const std::vector<Delivered>& events) {
            for (const Delivered& e : events)
                if (e.type == QM_EVENT_BUTTON_PRESS && e.button == button)
                    return true;
            return false;
        });
    }

    CleanEnv env;
    Messages messages;
    // Mode 0711 lets other users pass through the folder but not write to it: the forked stranger
    // below can reach the socket, and the source still accepts the folder.
    TempDir folder{0711};
    std::string socketPath;
    // Declared last, so it is destroyed first, while the folder, the messages and the environment
    // still exist.
    Device d;
};

TEST_F(Socket, IsOwnerOnlyAndGoneAfterClose)
{
    ASSERT_EQ(qm_quelmar_connect(&d.device), QM_OK) << messages.dump();
    struct stat st {};
    // lstat does not follow links, so the path itself has to be the socket.
    ASSERT_EQ(::lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    qm_quelmar_close(&d.device);
    EXPECT_FALSE(std::filesystem::exists(socketPath));
}

TEST_F(Socket, FeedsLinesAndReportsBadOnesWithPeerAndOffset)
{
    d.start();
    d.startPump();
    const int fd = connectTo(socketPath);
    ASSERT_GE(fd, 0);
    const std::string first = "0 press 1\n";
    const std::string bad = "0.1 frob 3\n";
    // The third line is split between two writes, "0.2 re" and "lease 1", so the source has to
    // join them; the last line, "0.4 press", never gets its line feed.
    send(fd, first + bad + "0.2 re");
    send(fd, "lease 1\n0.3 press 2\n0.4 press");
    // Press 2 is the last complete line, so once it is here the lines before it have been read.
    ASSERT_TRUE(pressed(2)) << messages.dump();
    ::close(fd);
    ASSERT_TRUE(eventually([&] { return messages.has(QM_MESSAGE_ERROR, {"the stream ended inside a line"}); }))
        << messages.dump();
    const std::string pid = "peer pid " + std::to_string(::getpid());
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR,
                             {"socket " + socketPath, pid, "byte offset " + std::to_string(first.size()),
                              "unknown event \"frob\"", "line skipped"}))
        << messages.dump();
    // The offset counts from the start of the connection to the start of the unfinished line,
    // skipped lines included: 10 + 11 + 14 + 12 = 47.
    const size_t truncatedAt = first.size() + bad.size() + std::string("0.2 release 1\n0.3 press 2\n").size();
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {pid, "byte offset " + std::to_string(truncatedAt)})) << messages.dump();
    EXPECT_EQ(d.types(), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_BUTTON_PRESS, QM_EVENT_BUTTON_RELEASE,
                                               QM_EVENT_BUTTON_PRESS}));

    // The source goes on with the next peer.
    const int again = connectTo(socketPath);
    // The new peer's time starts over at 0, below the 0.3 of the first one. Four events have been
    // delivered so far, so a fifth needs this connection.
    send(again, "0 press 1\n");
    ASSERT_TRUE(d.waitForCount(5));
    ::close(again);
}

TEST_F(Socket, AnOverlongLineIsSkippedToItsEnd)
{
    d.start();
    d.startPump();
    const int fd = connectTo(socketPath);
    ASSERT_GE(fd, 0);
    // Everything up to the line feed has to be thrown away, not just the first 4096 bytes, or the
    // remaining x's would be taken for a line of their own.
    send(fd, std::string(10000, 'x') + "\n0.5 press 2\n");
    ASSERT_TRUE(pressed(2)) << messages.dump();
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"byte offset 0", "line longer than 4096 bytes"})) << messages.dump();
    ::close(fd);
}

TEST_F(Socket, APeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    d.start();
    d.startPump();
    ASSERT_TRUE(d.waitForType(QM_EVENT_RESET));
    // Open the socket file up, as a careless umask or chmod might: the peer
    // check must still keep the stranger out.
    ASSERT_EQ(::chmod(socketPath.c_str(), 0666), 0);
    // A gtest assertion that fails in the child would not reach the parent, so the child reports
    // by exit code: 2 when it cannot change user, 3 when it cannot connect. It leaves by _exit to
    // skip the exit handlers inherited from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socketPath.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            ::_exit(3);
        const char line[] = "0 press 1\n";
        // The library may have refused it already: no SIGPIPE for that.
        [[maybe_unused]] ssize_t n = ::send(fd, line, sizeof line - 1, MSG_NOSIGNAL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 0 shows that the file permissions let the stranger in, so what keeps its press out
    // is the peer check.
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the stranger could not even connect";
    // This connection comes after the stranger's, so waiting for its press gives a leaked press 1
    // the time to show up before the events are searched.
    const int fd = connectTo(socketPath);
    send(fd, "0 press 2\n");
    ASSERT_TRUE(pressed(2));
    ::close(fd);
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"refused a connection from uid 65534"})) << messages.dump();
    for (const Delivered& e : d.events())
        EXPECT_NE(e.button, 1) << "the stranger's press came through";
}

TEST_F(Socket, AFolderOthersCanWriteToIsRefused)
{
    TempDir open(0777);
    const std::string path = open.file("feed.sock");
    env.configDir().write("open.toml", "[source]\nkind = \"socket\"\npath = \"" + path + "\"\n");
    // A second device is needed because the fixture's own is already configured for the private
    // folder.
    Device other;
    ASSERT_EQ(other.create("open"), QM_OK);
    EXPECT_EQ(qm_quelmar_connect(&other.device), QM_ERR_SOURCE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"folder " + open.path(), "no one else can write to"}))
        << messages.dump();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Socket, APathThatIsNotAStaleSocketIsLeftAlone)
{
    folder.write("feed.sock", "precious");
    EXPECT_EQ(qm_quelmar_connect(&d.device), QM_ERR_SOURCE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"is not a socket of yours; not replaced"})) << messages.dump();
    struct stat st {};
    ASSERT_EQ(::stat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(Socket, APathHeldByAProcessThatStoppedAcceptingIsInUse)
{
    StuckListener holder(socketPath);
    // Starts as the value the test does not expect, so a connect that never finished cannot pass
    // for a refusal.
    int32_t connected = QM_OK;
    // The last argument is the way out if connect hangs: accepting the waiting connections lets it
    // return, so the test fails instead of blocking.
    EXPECT_TRUE(returnsWithin(std::chrono::seconds(3), [&] { connected = qm_quelmar_connect(&d.device); },
                              [&] { holder.acceptAll(); }));
    EXPECT_EQ(connected, QM_ERR_SOURCE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"already in use by another process", "not accepting"}))
        << messages.dump();
    struct stat st {};
    EXPECT_EQ(::stat(socketPath.c_str(), &st), 0) << "the holder's socket is left alone";
}

} // namespace
} // namespace qmtest
