/*
 * Turns numbered PNG frames into an MP4 by running ffmpeg as a child process. The caller looks the
 * program up on the PATH first and hands the result to the encoder, which builds an argument list,
 * spawns the child and waits for it to end. The child's error stream comes back through a pipe,
 * and its last line becomes the reason in the thrown error. The film appears under its final name
 * only after a successful run, by a rename.
 */
#include "render/Film.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "scene/SceneError.h"

extern char** environ;

namespace dvhost::render {
namespace {

// The last non-empty line of a text.
std::string lastLine(const std::string& text)
{
    // For "a\nb\r\n" the last character kept is the b at index 2 and the newline before it is at
    // 1, so the result is "b".
    size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return "";
    size_t start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Runs the program with the arguments; its exit status, and what it said on
// its error stream in `said`. -1 when it could not be started.
int run(const std::vector<std::string>& args, std::string& said)
{
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the program; the copy made onto its error stream
    // below does not inherit that flag and stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        said = std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop would never see end of file.
    close(pipeEnds[1]);
    if (started != 0) {
        close(pipeEnds[0]);
        // posix_spawn returns its error number, so that is used here instead of errno.
        said = std::strerror(started);
        return -1;
    }
    char buffer[4096];
    // Reading to end of file before waiting matters: a child that fills the pipe would block on
    // writing while the parent blocked in waitpid.
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) said.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal gives 128 plus its number, as shells do: signal 9 becomes 137.
    // That keeps it positive and apart from the -1 of a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

// Tries the PATH folders in order and returns the first regular file that may be executed. Names
// with a slash are refused, since they are paths already.
std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string::npos) return "";
    std::string folders = path;
    size_t start = 0;
    // With <= a trailing colon still counts: "/bin:" has size 5, the second round starts at 5 and
    // yields an empty folder, which means the current one.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

void encodeFilm(const std::string& ffmpeg, const std::string& prefix, int frames, int framesPerSecond,
                const std::string& film)
{
    const size_t slash = film.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : film.substr(0, slash + 1);
    // For film "out/a.mp4" and process 123 this is "out/.a.mp4.encoding-123.mp4". Staying in the
    // film's folder lets rename replace it in one step, and the .mp4 ending tells ffmpeg the
    // container format.
    const std::string temporary = folder + "." + film.substr(slash == std::string::npos ? 0 : slash + 1) +
                                  ".encoding-" + std::to_string(getpid()) + ".mp4";
    // Only this playblast's frames: an older, longer one may have left more.
    const std::vector<std::string> args = {ffmpeg, "-nostdin", "-y", "-loglevel", "error",
                                           "-framerate", std::to_string(framesPerSecond),
                                           "-start_number", "1", "-i", prefix + ".%04d.png",
                                           "-frames:v", std::to_string(frames),
                                           // Even sizes and 4:2:0, so every player takes the film.
                                           "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p",
                                           "-c:v", "libx264", "-movflags", "+faststart", temporary};
    std::string said;
    const int status = run(args, said);
    if (status != 0) {
        std::remove(temporary.c_str());
        // A negative status means ffmpeg never ran, so the text is the system's reason; otherwise
        // it is ffmpeg's exit status with its last line, if it printed any.
        const std::string why = status < 0 ? "could not run " + ffmpeg + ": " + said
                                           : ffmpeg + " failed (status " + std::to_string(status) + ")" +
                                                 (lastLine(said).empty() ? "" : ": " + lastLine(said));
        throw scene::SceneError("cannot make \"" + film + "\": " + why);
    }
    if (std::rename(temporary.c_str(), film.c_str()) != 0) {
        // The reason is taken before the remove, which could overwrite errno.
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        throw scene::SceneError("cannot make \"" + film + "\": " + why);
    }
}

} // namespace dvhost::render
