// Where a test looks into an output file (OsOutputFile.h) and makes the system fail under it. An
// output built with a seam tells it each step that reaches the system and each file call with the
// path it is handed, and the seam may fail a step with an error number, as the system would. The
// production code passes none.
#pragma once

#include <string>

namespace LmxOs {

/** The steps of an output that reach the system, in their order. */
enum class OutputStep {
    Create,   // the new file exists (path: its name; on Linux /proc/self/fd/N while it has none)
    Write,    // bytes go to the new file (path: as for Create)
    Sync,     // the new file is flushed to disk
    Replace,  // the complete file is about to take the target's place (path: its name)
};

class OutputFileSeam {
public:
    virtual ~OutputFileSeam() = default;

    /**
     * Called at each step: 0 lets it go on; an error number makes it fail with that number as the
     * system call would, without running it (an errno value; on Windows a replace's is a
     * GetLastError code). Create comes right after the file was made, before
     * anything else is done to it; failing it fails the open and removes the file. The writes of a
     * stream's bytes come from the output's writer thread.
     */
    virtual int step(OutputStep inStep, const std::string& inPath) {
        (void)inStep;
        (void)inPath;
        return 0;
    }

    /** Each file call of the output ("rename", "MoveFileExW", ...) and the path it is handed (UTF-8). */
    virtual void call(const char* inName, const std::string& inPath) {
        (void)inName;
        (void)inPath;
    }

    /**
     * False makes every temporary a named one from the start, as on a file system without unnamed
     * files. Only Linux has unnamed ones (O_TMPFILE); elsewhere every temporary is named.
     */
    virtual bool unnamedTemporaries() const { return true; }
};

}  // namespace LmxOs
