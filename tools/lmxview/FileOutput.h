// Writing an output file whole or not at all, through the OS layer's output file.
#pragma once

#include <string>
#include <string_view>

#include "OsOutputFile.h"

namespace KrLmx::view {

/**
 * An output file at a path (UTF-8, as the tools take their arguments), written through
 * LmxOs::OutputFile: a new file in the same folder, put in place of the path once every byte is on
 * disk, with the mode of the file it replaces. Until commit() succeeds, and after any failure, the
 * path is as it was and nothing is left beside it. Failures throw std::runtime_error saying
 * "cannot write <path>: <reason>": the system's reason for a refused open (and why the name was
 * refused, when it was), or the call that failed and the system's reason ("write: No space left on
 * device", "fsync: Input/output error", "rename: Permission denied").
 */
class FileOutput {
public:
    /**
     * A file not committed is discarded when the FileOutput goes (LmxOs::OutputFile does it).
     * inSeam: where a test makes the system fail (OsOutputFileSeam.h); null otherwise.
     */
    explicit FileOutput(const std::string& inPath, LmxOs::OutputFileSeam* inSeam = nullptr);
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    void write(std::string_view inBytes);
    /** Puts the file in place of the path; call it once, after the last write. */
    void commit();

private:
    [[noreturn]] void fail(const std::string& inReason);

    std::string m_path;
    LmxOs::OutputFile m_output;
    bool m_open = false;
};

/** Writes inBytes to inPath through a FileOutput. */
void writeFileWhole(const std::string& inPath, std::string_view inBytes);

}  // namespace KrLmx::view
