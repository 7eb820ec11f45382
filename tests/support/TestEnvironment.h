#pragma once
// Every test binary runs in an environment of its own: the user's QUELMAR_*,
// XDG_*, SPNAV_SOCKET and DVHOST_* variables are removed and HOME points at an
// empty folder made for the run, so no test reads the user's device
// configuration or writes where one of the user's variables points (an
// exported QUELMAR_RECORD would otherwise be overwritten). Tests that need one
// of these variables set it themselves.

#include <string>

class IsolatedTestEnvironment {
public:
    IsolatedTestEnvironment();
    ~IsolatedTestEnvironment(); // removes the folder HOME pointed at
    IsolatedTestEnvironment(const IsolatedTestEnvironment&) = delete;
    IsolatedTestEnvironment& operator=(const IsolatedTestEnvironment&) = delete;

private:
    std::string home_;
};
