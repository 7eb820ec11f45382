/*
 * Forwards a command's warning to messages::warning; nothing is thrown, so the command goes on.
 */
#include "mel/MelError.h"

#include "core/Messages.h"

namespace dvhost::mel {

void warn(const std::string& message) { messages::warning(message); }

} // namespace dvhost::mel
