/*
 * Turns status codes into readable text and reports them as error lines. codeText supplies a name
 * and a wording, and errorString joins the two. The perror overloads and dvReportStatus put their
 * context in front, an operation or a source position, and hand the line to the host's messages.
 */
#include <maya/MStatus.h>

#include <string>
#include <string_view>

#include <maya/MString.h>

#include "core/Messages.h"

namespace {

struct CodeText {
    const char* name;
    const char* text;
};

CodeText codeText(MStatus::MStatusCode code)
{
    switch (code) {
    case MStatus::kSuccess: return {"kSuccess", "No error"};
    case MStatus::kFailure: return {"kFailure", "Operation failed"};
    case MStatus::kInsufficientMemory: return {"kInsufficientMemory", "Out of memory"};
    case MStatus::kInvalidParameter: return {"kInvalidParameter", "Invalid parameter"};
    case MStatus::kLicenseFailure: return {"kLicenseFailure", "License failure"};
    case MStatus::kUnknownParameter: return {"kUnknownParameter", "Unknown parameter"};
    case MStatus::kNotImplemented: return {"kNotImplemented", "Not implemented"};
    case MStatus::kNotFound: return {"kNotFound", "Not found"};
    case MStatus::kEndOfFile: return {"kEndOfFile", "End of file"};
    }
    // Reached by a value that matches none of the cases, so the caller still gets printable text.
    return {"kUnknown", "Unknown status code"};
}

} // namespace

MString MStatus::errorString() const
{
    CodeText t = codeText(m_code);
    // For kNotFound this gives "(kNotFound): Not found".
    return MString(std::string("(") + t.name + "): " + t.text);
}

void MStatus::perror(const char* operation) const
{
    // A null operation counts as empty, since a std::string must not be built from a null pointer.
    dvhost::messages::errorLine(std::string(operation ? operation : "") + ": " + errorString().asChar());
}

void MStatus::perror(const MString& operation) const { perror(operation.asChar()); }

void dvReportStatus(const MStatus& status, const char* file, int line)
{
    // The file's own name: where the build ran from is no part of the report.
    std::string_view name = file ? file : "?";
    // Either kind of slash ends the directory part, so "src/a/b.cpp" becomes "b.cpp"; a name
    // without a slash stays whole.
    if (const size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    dvhost::messages::errorLine(std::string(name) + ":" + std::to_string(line) + ": " + status.errorString().asChar());
}
