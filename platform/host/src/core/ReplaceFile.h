#pragma once
// Writing a whole file so that readers see the old one or the new one, never a
// part: the bytes go to a temporary file beside it (".NAME.saving-XXXXXX"),
// which is synced and renamed over the path. On failure the temporary file is
// removed and the path is untouched.

#include <string>
#include <string_view>

namespace dvhost {

// "" when the file was written, else what went wrong ("writing: No space left
// on device", "No such file or directory") for the caller's message.
std::string replaceFile(const std::string& path, std::string_view bytes);

} // namespace dvhost
