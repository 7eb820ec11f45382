/*
 * Maps a request path to a file in two passes: the text is checked by characters and segments
 * before the file system is touched, then folder and file are both made canonical, so that a link
 * is judged by where it leads.
 */
#include "live/PagePath.h"

#include <algorithm>
#include <system_error>

namespace dvhost::live {
namespace {

bool plainCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '/';
}

bool plainRelativePath(std::string_view path)
{
    if (path.empty() || !std::all_of(path.begin(), path.end(), plainCharacter)) return false;
    size_t start = 0;
    // A slash at the end is refused: after "b" in "a/b/", start equals the size and the last
    // segment is empty.
    for (;;) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

bool inside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    // Compares whole path parts, not text: /page-old/x is not inside /page. The folder itself does
    // not count either.
    auto [f, d] = std::mismatch(file.begin(), file.end(), folder.begin(), folder.end());
    return d == folder.end() && f != file.end();
}

} // namespace

std::optional<std::filesystem::path> resolvePagePath(const std::filesystem::path& folder, std::string_view requestPath)
{
    std::string_view path = requestPath.substr(0, requestPath.find('?'));
    if (path.empty()) path = "index.html";
    if (!plainRelativePath(path)) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec) return std::nullopt;
    const std::filesystem::path file = std::filesystem::canonical(root / std::filesystem::path(path), ec);
    if (ec || !inside(file, root) || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

} // namespace dvhost::live
