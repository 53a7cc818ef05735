// LmxFileError: a failure to write a named file. what() is the design's own text, unchanged (hosts
// may match it); path() and reason() add what a person needs to act on it: the file, and the
// system's reason in words ("No such file or directory").
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class LmxFileError : public std::runtime_error {
public:
    /** inPath: the file as UTF-8; inReason: the system's text for the failure, UTF-8, or "". */
    LmxFileError(const std::string& inWhat, std::string inPath, std::string inReason)
        : std::runtime_error(inWhat), m_path(std::move(inPath)), m_reason(std::move(inReason)) {}

    const std::string& path() const noexcept { return m_path; }
    const std::string& reason() const noexcept { return m_reason; }

private:
    std::string m_path;
    std::string m_reason;
};
