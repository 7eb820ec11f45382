/*
 * Runs one straight sequence of POSIX calls; once the temporary file exists, a step that fails
 * removes it and returns text made from errno, and the target is not touched before the final
 * rename.
 */
#include "core/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dvhost {
namespace {

// "what: reason" for the current errno.
std::string failure(const char* what)
{
    std::string text = what;
    text += ": ";
    text += std::strerror(errno);
    return text;
}

} // namespace

std::string replaceFile(const std::string& path, std::string_view bytes)
{
    if (path.empty()) return "no file name given";
    const size_t slash = path.find_last_of('/');
    const std::string label = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary file shares the target's folder because rename cannot cross file systems:
    // "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string temporary = folder + "/." + label + ".saving-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a mutable, null-terminated buffer.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return std::strerror(errno);
    auto failed = [&](const char* what) {
        // Built first, since close and remove may overwrite errno.
        std::string why = failure(what);
        close(fd);
        std::remove(name.data());
        return why;
    };
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("writing");
        }
        // A write may take fewer bytes than asked; the next one resumes here.
        written += static_cast<size_t>(n);
    }
    if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) return failed("writing");
    if (close(fd) != 0) {
        // Not through failed(), which would close the descriptor a second time.
        std::string why = failure("closing");
        std::remove(name.data());
        return why;
    }
    if (std::rename(name.data(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        std::remove(name.data());
        return why;
    }
    return "";
}

} // namespace dvhost
