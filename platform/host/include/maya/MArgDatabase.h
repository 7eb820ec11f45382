#pragma once
// A command's arguments read against its syntax: which flags were given, their
// arguments typed, the plain arguments, and the objects the command acts on.
//
//     MArgDatabase db(syntax(), args, &status);
//     if (db.isFlagSet("-by")) db.getFlagArgument("-by", 0, step);
//
// Flags are named by their short or long name, with or without the dash.
// Construction fails (status kInvalidParameter, an error naming the word on the
// error stream) for an unknown flag, a flag short of arguments, or an argument
// of the wrong type; the database is then empty. Reading what was not given
// fails with kFailure; reading an argument as a type it does not convert to
// with kInvalidParameter. Objects are the words after the syntax's plain
// arguments; with useSelectionAsDefault and none given, the active selection.

#include <vector>

#include <maya/MApiExport.h>
#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

class MSelectionList;

class DV_API MArgDatabase {
public:
    MArgDatabase() = default;
    MArgDatabase(const MSyntax& syntax, const MArgList& args, MStatus* status = nullptr);

    bool isFlagSet(const char* flag, MStatus* status = nullptr) const;
    unsigned int numberOfFlagUses(const char* flag) const;
    unsigned int numberOfFlagsUsed() const { return static_cast<unsigned int>(m_uses.size()); }
    bool isQuery(MStatus* status = nullptr) const { return isFlagSet("-query", status); }
    bool isEdit(MStatus* status = nullptr) const { return isFlagSet("-edit", status); }

    // The index-th argument of the flag's first use.
    MStatus getFlagArgument(const char* flag, unsigned int index, bool& value) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, int& value) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, unsigned int& value) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, double& value) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MString& value) const;
    // Numbers in the UI units (MArgList::get).
    MStatus getFlagArgument(const char* flag, unsigned int index, MDistance& value) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MAngle& value) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MTime& value) const;
    // The arguments of the use-th use of the flag (counting from 0).
    MStatus getFlagArgumentList(const char* flag, unsigned int use, MArgList& args) const;

    MStatus getCommandArgument(unsigned int index, bool& value) const;
    MStatus getCommandArgument(unsigned int index, int& value) const;
    MStatus getCommandArgument(unsigned int index, double& value) const;
    MStatus getCommandArgument(unsigned int index, MString& value) const;
    MStatus getCommandArgument(unsigned int index, MDistance& value) const;
    MStatus getCommandArgument(unsigned int index, MAngle& value) const;
    MStatus getCommandArgument(unsigned int index, MTime& value) const;

    MStatus getObjects(MStringArray& names) const;
    MStatus getObjects(MSelectionList& list) const;

private:
    struct Use {
        const MSyntax::Flag* flag;
        MArgList args;
    };
    const Use* firstUse(const char* flag) const;

    MSyntax m_syntax;
    std::vector<Use> m_uses;
    MArgList m_commandArgs;
    MStringArray m_objects;
};
