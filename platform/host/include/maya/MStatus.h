#pragma once
// Result of an API call. No API call throws; each reports through an MStatus,
// returned or written to an optional out-parameter.

#include <maya/MApiExport.h>

class MString;

class DV_API MStatus {
public:
    enum MStatusCode {
        kSuccess = 0,
        kFailure = 1,
        kInsufficientMemory = 2,
        kInvalidParameter = 3,
        kLicenseFailure = 4,
        kUnknownParameter = 5,
        kNotImplemented = 6,
        kNotFound = 7,
        kEndOfFile = 8
    };

    MStatus() = default;
    MStatus(MStatusCode code) : m_code(code) {}

    bool operator==(const MStatus& other) const { return m_code == other.m_code; }
    bool operator!=(const MStatus& other) const { return m_code != other.m_code; }
    bool operator==(MStatusCode code) const { return m_code == code; }
    bool operator!=(MStatusCode code) const { return m_code != code; }
    explicit operator bool() const { return m_code == kSuccess; }

    MStatusCode statusCode() const { return m_code; }
    bool error() const { return m_code != kSuccess; }
    void clear() { m_code = kSuccess; }

    // The code's text, as perror prints it ("(kInvalidParameter): Invalid parameter").
    MString errorString() const;
    // Prints "<operation>: <text of the code>" on the error stream.
    void perror(const char* operation) const;
    void perror(const MString& operation) const;

private:
    MStatusCode m_code = kSuccess;
};

// The short name plug-ins use for the status codes: MS::kSuccess.
using MS = MStatus;

// Reports a failed status on the error stream with the place in the source that
// checked it: "file:line: (kFailure): Operation failed". The CHECK_MSTATUS
// macros below call it.
DV_API void dvReportStatus(const MStatus& status, const char* file, int line);

// Reports a failure and carries on.
#define CHECK_MSTATUS(status)                                                  \
    do {                                                                       \
        const MStatus dvChecked_ = (status);                                   \
        if (dvChecked_.error()) dvReportStatus(dvChecked_, __FILE__, __LINE__); \
    } while (0)

// Reports a failure and returns `value` from the calling function.
#define CHECK_MSTATUS_AND_RETURN(status, value)                                \
    do {                                                                       \
        const MStatus dvChecked_ = (status);                                   \
        if (dvChecked_.error()) {                                              \
            dvReportStatus(dvChecked_, __FILE__, __LINE__);                    \
            return (value);                                                    \
        }                                                                      \
    } while (0)

// Reports a failure and returns the failed status itself.
#define CHECK_MSTATUS_AND_RETURN_IT(status)                                    \
    do {                                                                       \
        const MStatus dvChecked_ = (status);                                   \
        if (dvChecked_.error()) {                                              \
            dvReportStatus(dvChecked_, __FILE__, __LINE__);                    \
            return dvChecked_;                                                 \
        }                                                                      \
    } while (0)

// Writes code to *out when out is given; the API's way of reporting through
// optional MStatus* parameters.
inline void dvSetStatus(MStatus* out, MStatus::MStatusCode code)
{
    if (out) *out = code;
}
