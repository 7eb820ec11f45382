#pragma once
// A test switch: named registrations or deregistrations fail with kFailure, so a
// plug-in's failure paths can be shown. dvhost's --fail-registration OP:NAME and
// the environment variable DVHOST_FAIL_REGISTRATION=OP:NAME[,OP:NAME...] set it;
// OP is registerNode, registerCommand, deregisterNode or deregisterCommand and
// NAME the node type or command name. Main thread only.

#include <string>
#include <string_view>

namespace dvhost::plugins {

// Adds the comma-separated OP:NAME list; returns "" or what is wrong with it
// (then nothing is added).
std::string addFailingRegistrations(std::string_view list);
void clearFailingRegistrations();
// Asked by MFnPlugin's four operations before they act.
bool registrationShouldFail(std::string_view operation, std::string_view name);

} // namespace dvhost::plugins
