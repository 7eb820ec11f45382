#pragma once
// What a page may send, and where it goes: the virtual controller's motion and
// buttons into the device library's inject source, so they take the path a
// real controller's events take (scaling, filter mode, binding map,
// coalescing, undo entries after a rest).
//
//   {"type":"axes","axes":[tx,ty,tz,rx,ry,rz],"period":seconds}  (period optional)
//   {"type":"button","button":1..6,"pressed":true|false}
//
// Anything else, or a value out of range, is answered with
// {"type":"error","message":"..."} and changes nothing. Runs on the server's
// thread: the inject calls are thread-safe and touch no scene.

#include <string>
#include <string_view>

namespace dvhost::live {

// The reply to send back: "" when the message was taken.
std::string handlePageMessage(std::string_view message);

// {"type":"error","message":TEXT}
std::string errorMessage(std::string_view text);

} // namespace dvhost::live
