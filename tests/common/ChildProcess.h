// A program started by a test with its standard output piped back, which the test can read line by
// line, end at once (SIGKILL; TerminateProcess on Windows, as when a user ends it) and wait for.
#pragma once

#include <stdexcept>
#include <string>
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

class ChildProcess {
public:
    /** Starts inProgram with inArguments (no shell between). Throws when it cannot be started. */
    ChildProcess(const std::string& inProgram, const std::vector<std::string>& inArguments) {
#if defined(_WIN32)
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&m_output, &write, &inherited, 0)) throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        std::string command = "\"" + inProgram + "\"";
        for (const std::string& argument : inArguments) command += " \"" + argument + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION process{};
        const BOOL started =
            CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
        CloseHandle(write);
        if (!started) {
            CloseHandle(m_output);
            throw std::runtime_error("cannot start " + inProgram);
        }
        CloseHandle(process.hThread);
        m_process = process.hProcess;
#else
        int channel[2];
        if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, channel[0]);
        posix_spawn_file_actions_addclose(&actions, channel[1]);
        std::vector<char*> argv{const_cast<char*>(inProgram.c_str())};
        for (const std::string& argument : inArguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int error = posix_spawn(&m_pid, inProgram.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(channel[1]);
        m_output = channel[0];
        if (error != 0) {
            close(m_output);
            throw std::runtime_error("cannot start " + inProgram);
        }
#endif
    }

    ~ChildProcess() {
        kill();
        wait();
#if defined(_WIN32)
        CloseHandle(m_output);
        CloseHandle(m_process);
#else
        close(m_output);
#endif
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /** The next line the program prints, without its line end; "" once its output has ended. */
    std::string readLine() {
        std::string line;
        char c = 0;
        while (readByte(c) && c != '\n')
            if (c != '\r') line += c;
        return line;
    }

    /** Ends the program at once, if it still runs. */
    void kill() {
        if (m_exited) return;
#if defined(_WIN32)
        TerminateProcess(m_process, 9);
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
        m_status = code == 9 ? -1 : static_cast<int>(code);
#else
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid) return m_status = -2;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        return m_status;
    }

private:
    bool readByte(char& outByte) {
#if defined(_WIN32)
        DWORD read = 0;
        return ReadFile(m_output, &outByte, 1, &read, nullptr) && read == 1;
#else
        return ::read(m_output, &outByte, 1) == 1;
#endif
    }

#if defined(_WIN32)
    HANDLE m_process = nullptr;
    HANDLE m_output = nullptr;
#else
    pid_t m_pid = -1;
    int m_output = -1;
#endif
    bool m_exited = false;
    int m_status = 0;
};

}  // namespace LmxTest
