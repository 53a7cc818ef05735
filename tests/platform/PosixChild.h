// Checks run in a forked child, as another user where a test needs one: root passes every
// permission check and owns what it creates, so tests of what other users may do drop to unused
// ids. The test command runs as root in CI; elsewhere such a test is skipped with a message.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace LmxTest {

// Ids no account of the machine uses.
inline constexpr uid_t kOwner = 61001;      // owns the files and folders of a test
inline constexpr uid_t kExporter = 61002;   // runs the export
inline constexpr uid_t kStranger = 61003;   // plants links
inline constexpr gid_t kSharedGroup = 61010;

/** A user to become: its id, its group and its supplementary groups. */
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

/**
 * Runs inChecks in a child process and returns what it reported: "" when every check held, else
 * the failed checks, one a line. With inUser set, the child first becomes that user, so that
 * permissions bind as they do for everyone but root.
 */
inline std::string runInChild(const std::function<std::string()>& inChecks, const User* inUser = nullptr) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string report;
        if (inUser != nullptr &&
            (setgroups(inUser->groups.size(), inUser->groups.data()) != 0 ||
             setresgid(inUser->gid, inUser->gid, inUser->gid) != 0 || setresuid(inUser->uid, inUser->uid, inUser->uid) != 0))
            report = "could not become user " + std::to_string(inUser->uid);
        else
            report = inChecks();
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "child failed\n";
    return report;
}

inline std::string expectEqual(const std::string& inWhat, const std::string& inGot, const std::string& inWant) {
    return inGot == inWant ? "" : inWhat + ": got \"" + inGot + "\", want \"" + inWant + "\"\n";
}

}  // namespace LmxTest
