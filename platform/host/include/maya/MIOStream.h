#pragma once
// The standard streams under the short names plug-in sources use unqualified
// (cout << ... << endl), as the host's own stream header has always offered.

#include <iomanip>
#include <iostream>

using std::cerr;
using std::cin;
using std::cout;
using std::endl;
using std::flush;
using std::ios;
using std::istream;
using std::ostream;
using std::setw;
