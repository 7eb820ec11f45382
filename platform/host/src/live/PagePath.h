#pragma once
// Which file of the page folder a request path names. Only plain relative
// paths of letters, digits, '.', '_', '-' and '/' are looked at (no '..', no
// empty or '.' segments, no percent escapes), and only regular files whose
// real location is inside the folder are served: a link pointing out of it is
// refused like a path that leaves it.

#include <filesystem>
#include <optional>
#include <string_view>

namespace dvhost::live {

// `requestPath` is what follows "/TOKEN/" (a query string is ignored); empty
// names index.html. Nothing when the path is refused or names no regular file.
std::optional<std::filesystem::path> resolvePagePath(const std::filesystem::path& folder, std::string_view requestPath);

} // namespace dvhost::live
