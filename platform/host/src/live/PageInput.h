#pragma once
// What a page may send, and where it goes: the virtual controller's motion and
// buttons into the device library's inject source, so they take the path a
// real controller's events take (scaling, filter mode, binding map,
// coalescing, undo entries after a rest).
//
//   {"type":"axes","axes":[tx,ty,tz,rx,ry,rz],"period":seconds}  (period optional)
//   {"type":"button","button":1..6,"pressed":true|false}
//   {"type":"record","on":true|false}  records what is injected to a new
//       session file in the session folder; answered {"type":"recording",...}
//   {"type":"replay","file":NAME}      plays a session of that folder into the
//       inject source; answered {"type":"replaying","file":NAME}
//   {"type":"sessions"}                answered {"type":"sessions","files":[...]}
//
// Anything else, or a value out of range, is answered with
// {"type":"error","message":"..."} and changes nothing. Runs on the server's
// thread: the inject calls are thread-safe and touch no scene.

#include <filesystem>
#include <string>
#include <string_view>

#include "live/Server.h"

namespace dvhost::live {

// Applied, with no text, when the message was taken; else the error to send back.
PageReply handlePageMessage(std::string_view message);

// {"type":"error","message":TEXT}
std::string errorMessage(std::string_view text);

// Where the page's sessions are: $XDG_DATA_HOME/dvhost/sessions, else
// ~/.local/share/dvhost/sessions. A session is named by its file name alone.
std::filesystem::path pageSessionFolder();
// Ends a recording or a play the page started (the server is gone).
void endPageSessions();

} // namespace dvhost::live
