// A seam for the output file's tests (OsOutputFileSeam.h): records the files it creates and the
// calls it makes, fails the step a test names, and runs a test's action at the moment of a replace.
// The writes come from the output's writer thread, so what it keeps is guarded.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "OsOutputFileSeam.h"

namespace LmxTest {

class RecordingOutputSeam : public LmxOs::OutputFileSeam {
public:
    explicit RecordingOutputSeam(bool inUnnamed = true) : m_unnamed(inUnnamed) {}

    /** Makes the inNth step inStep (counted from 1) fail with inError, and no other. */
    void failAt(LmxOs::OutputStep inStep, int inError, int inNth = 1) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failStep = inStep;
        m_failError = inError;
        m_failNth = inNth;
    }

    /** Runs inAction (once) when a complete file is about to replace its target. */
    void onReplace(std::function<void(const std::string& inTemporary)> inAction) { m_onReplace = std::move(inAction); }

    /** A function to run at each step, with the step and its path (after the failure check). */
    void onStep(std::function<void(LmxOs::OutputStep, const std::string&)> inAction) { m_onStep = std::move(inAction); }

    int step(LmxOs::OutputStep inStep, const std::string& inPath) override {
        int error = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const int seen = ++m_counts[static_cast<size_t>(inStep)];
            if (inStep == LmxOs::OutputStep::Create) m_created.push_back(inPath);
            if (inStep == m_failStep && seen == m_failNth) error = m_failError;
        }
        if (m_onStep) m_onStep(inStep, inPath);
        if (error == 0 && inStep == LmxOs::OutputStep::Replace && m_onReplace)
            std::exchange(m_onReplace, nullptr)(inPath);
        return error;
    }

    void call(const char* inName, const std::string& inPath) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.emplace_back(inName, inPath);
    }

    bool unnamedTemporaries() const override { return m_unnamed; }

    /** How often inStep was reached. */
    int count(LmxOs::OutputStep inStep) const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts[static_cast<size_t>(inStep)];
    }
    /** The files created, in order (a path reachable while its output is open). */
    std::vector<std::string> created() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_created;
    }
    std::string lastCreated() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_created.empty() ? std::string() : m_created.back();
    }
    std::vector<std::pair<std::string, std::string>> calls() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    bool m_unnamed;
    int m_counts[4] = {};
    LmxOs::OutputStep m_failStep = LmxOs::OutputStep::Create;
    int m_failError = 0;
    int m_failNth = 0;
    std::vector<std::string> m_created;
    std::vector<std::pair<std::string, std::string>> m_calls;
    std::function<void(const std::string&)> m_onReplace;
    std::function<void(LmxOs::OutputStep, const std::string&)> m_onStep;
};

}  // namespace LmxTest
