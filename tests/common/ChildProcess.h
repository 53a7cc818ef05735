// Programs run by the tests, with no shell between: a ChildProcess to read line by line, end at once
// (SIGKILL; TerminateProcess on Windows, as when a user ends it) and wait for, and runTool for a run
// to its end. Arguments are UTF-8; on Windows the command line is made wide (CreateProcessW) and
// quoted as the C runtime splits it, so that a program taking its arguments wide gets any name.
#pragma once

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace LmxTest {

// Whether a program's address space can be limited (ulimit -v) so that a run that would take in
// its whole input fails instead: not under AddressSanitizer, whose shadow memory needs it all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCanLimitMemory = false;
#elif defined(__has_feature)
constexpr bool kCanLimitMemory = !__has_feature(address_sanitizer);
#else
constexpr bool kCanLimitMemory = true;
#endif

class ChildProcess {
public:
    /**
     * Starts inProgram (a path, or a name looked up in PATH) with inArguments, its standard output
     * and standard error piped back. Throws when it cannot be started.
     */
    ChildProcess(const std::string& inProgram, const std::vector<std::string>& inArguments) {
#if defined(_WIN32)
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE output = nullptr, errors = nullptr;
        if (!CreatePipe(&m_output, &output, &inherited, 0)) throw std::runtime_error("CreatePipe failed");
        if (!CreatePipe(&m_errors, &errors, &inherited, 0)) {
            CloseHandle(m_output);
            CloseHandle(output);
            throw std::runtime_error("CreatePipe failed");
        }
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_errors, HANDLE_FLAG_INHERIT, 0);
        std::wstring command = quoted(wide(inProgram));
        for (const std::string& argument : inArguments) command += L" " + quoted(wide(argument));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = errors;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION process{};
        const BOOL started =
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
        CloseHandle(output);
        CloseHandle(errors);
        if (!started) {
            CloseHandle(m_output);
            CloseHandle(m_errors);
            throw std::runtime_error("cannot start " + inProgram);
        }
        CloseHandle(process.hThread);
        m_process = process.hProcess;
#else
        int output[2], errors[2];
        if (pipe(output) != 0) throw std::runtime_error("pipe failed");
        if (pipe(errors) != 0) {
            close(output[0]);
            close(output[1]);
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        for (int fd : {output[0], output[1], errors[0], errors[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char*> argv{const_cast<char*>(inProgram.c_str())};
        for (const std::string& argument : inArguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int error = posix_spawnp(&m_pid, inProgram.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        close(errors[1]);
        m_output = output[0];
        m_errors = errors[0];
        if (error != 0) {
            close(m_output);
            close(m_errors);
            throw std::runtime_error("cannot start " + inProgram);
        }
#endif
        // Standard error is gathered on the side, so that a program that fills it never blocks.
        m_errorReader = std::thread([this] {
            char chunk[4096];
            for (size_t got; (got = readFrom(m_errors, chunk, sizeof chunk)) > 0;) m_errorText.append(chunk, got);
        });
    }

    ~ChildProcess() {
        kill();
        wait();
#if defined(_WIN32)
        CloseHandle(m_output);
        CloseHandle(m_errors);
        CloseHandle(m_process);
#else
        close(m_output);
        close(m_errors);
#endif
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /** The next line the program prints, without its line end; "" once its output has ended. */
    std::string readLine() {
        std::string line;
        char c = 0;
        while (readFrom(m_output, &c, 1) == 1 && c != '\n')
            if (c != '\r') line += c;
        return line;
    }

    /** Everything the program prints from here to the end of its output, as it printed it. */
    std::string readAll() {
        std::string text;
        char chunk[4096];
        for (size_t got; (got = readFrom(m_output, chunk, sizeof chunk)) > 0;) text.append(chunk, got);
        return text;
    }

    /** Ends the program at once, if it still runs. */
    void kill() {
        if (m_exited) return;
#if defined(_WIN32)
        TerminateProcess(m_process, kKilled);
#else
        ::kill(m_pid, SIGKILL);
#endif
    }

    /** Waits for the program to end; its exit status, -1 if it was killed. */
    int wait() {
        if (m_exited) return m_status;
        m_exited = true;
#if defined(_WIN32)
        WaitForSingleObject(m_process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        m_status = code == kKilled ? -1 : static_cast<int>(code);
#else
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid) m_status = -2;
        else m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        if (m_errorReader.joinable()) m_errorReader.join();
        return m_status;
    }

    /** What the program printed on standard error; complete once wait() has returned. */
    const std::string& errorOutput() const { return m_errorText; }

private:
#if defined(_WIN32)
    using Channel = HANDLE;
    static constexpr DWORD kKilled = 9;

    static size_t readFrom(HANDLE inChannel, char* outBytes, size_t inSize) {
        DWORD got = 0;
        return ReadFile(inChannel, outBytes, static_cast<DWORD>(inSize), &got, nullptr) ? got : 0;
    }

    static std::wstring wide(const std::string& inUtf8) {
        if (inUtf8.empty()) return {};
        const int size = MultiByteToWideChar(CP_UTF8, 0, inUtf8.data(), static_cast<int>(inUtf8.size()), nullptr, 0);
        std::wstring text(static_cast<size_t>(size), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, inUtf8.data(), static_cast<int>(inUtf8.size()), text.data(), size);
        return text;
    }

    /** inArgument as the C runtime's splitting of a command line gives it back. */
    static std::wstring quoted(const std::wstring& inArgument) {
        if (!inArgument.empty() && inArgument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return inArgument;
        std::wstring text = L"\"";
        for (size_t i = 0;; ++i) {
            size_t backslashes = 0;
            for (; i < inArgument.size() && inArgument[i] == L'\\'; ++i) ++backslashes;
            if (i == inArgument.size()) {
                text.append(2 * backslashes, L'\\');  // doubled, before the closing quote
                break;
            }
            if (inArgument[i] == L'"') text.append(2 * backslashes + 1, L'\\');
            else text.append(backslashes, L'\\');
            text += inArgument[i];
        }
        return text + L"\"";
    }

    HANDLE m_process = nullptr;
#else
    using Channel = int;

    static size_t readFrom(int inChannel, char* outBytes, size_t inSize) {
        const ssize_t got = ::read(inChannel, outBytes, inSize);
        return got > 0 ? static_cast<size_t>(got) : 0;
    }

    pid_t m_pid = -1;
#endif
    Channel m_output{};
    Channel m_errors{};
    std::thread m_errorReader;
    std::string m_errorText;
    bool m_exited = false;
    int m_status = 0;
};

/** A program's run to its end: its exit status (-1: ended by a signal) and what it printed. */
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

/** Runs inProgram with inArguments (no shell between) to its end. Throws when it cannot be started. */
inline ToolRun runTool(const std::string& inProgram, const std::vector<std::string>& inArguments) {
    ChildProcess child(inProgram, inArguments);
    ToolRun run;
    run.out = child.readAll();
    run.status = child.wait();
    run.err = child.errorOutput();
    return run;
}

/**
 * The program of the build that inNamed names (lmx_test_uses_program): its path; on Windows its file
 * name, the program standing beside this one in the build's one folder of programs.
 */
inline std::string builtProgram(const std::string& inNamed) {
#if defined(_WIN32)
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, length);
    folder.resize(folder.find_last_of(L'\\') + 1);
    const int size = WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), utf8.data(), size, nullptr, nullptr);
    return utf8 + inNamed;
#else
    return inNamed;
#endif
}

}  // namespace LmxTest
