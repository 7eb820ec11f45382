// Devkit-style plug-in: one command declared with DeclareSimpleCommand.
//   dkGreet [NAME...]   prints "Hello, NAME" for each name (or "Hello, world")
//                       on standard output and returns the last greeting
#include <maya/MIOStream.h>
#include <maya/MSimple.h>

DeclareSimpleCommand(dkGreet, PLUGIN_COMPANY, "1.0");

MStatus dkGreet::doIt(const MArgList& args)
{
    MString greeting = "Hello, world";
    for (unsigned int i = 0; i < args.length(); ++i) {
        greeting = MString("Hello, ") + args.asString(i);
        cout << greeting.asChar() << endl;
    }
    if (args.length() == 0) cout << greeting.asChar() << endl;
    setResult(greeting);
    return MS::kSuccess;
}
