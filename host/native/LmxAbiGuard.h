// The boundary of the C ABI: runs one operation, turns whatever it throws into a status and keeps
// the failure's text for lmx_last_error (and, for a failure that names a file, the file and the
// system's reason). Nothing thrown below ever crosses into the caller.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>

#include "LmxFileError.h"
#include "lmxexporter.h"

namespace LmxAbi {

/**
 * The calling thread's last failure: its text, and the file and reason of a file failure; each ""
 * after a success or where the failure gave none. A success costs one thread-local store.
 */
class LastError {
public:
    static const char* text() noexcept;
    static const char* path() noexcept;
    static const char* reason() noexcept;
    static void clear() noexcept;
    /** Keeps inText (path and reason ""); when even that copy cannot be made, a fixed text stands in for it. */
    static void set(const char* inText) noexcept;
    /** Keeps the three texts, or as set does when they cannot be kept. */
    static void set(const char* inText, const char* inPath, const char* inReason) noexcept;
};

/** Thrown by the ABI's own checks for a null handle or out-pointer; inWhat is a literal. */
class NullArgument : public std::exception {
public:
    explicit NullArgument(const char* inWhat) noexcept : m_what(inWhat) {}
    const char* what() const noexcept override { return m_what; }

private:
    const char* m_what;
};

/**
 * Runs body and answers its status: the first matching kind wins, so an overflow_error is reported as
 * such and not as the runtime_error it also is.
 */
template <typename Body>
int guard(Body&& body) noexcept {
    LastError::clear();
    try {
        body();
        return LMX_STATUS_OK;
    } catch (const NullArgument& e) {
        LastError::set(e.what());
        return LMX_STATUS_NULL_ARGUMENT;
    } catch (const std::overflow_error& e) {
        LastError::set(e.what());
        return LMX_STATUS_OVERFLOW_ERROR;
    } catch (const LmxFileError& e) {
        LastError::set(e.what(), e.path().c_str(), e.reason().c_str());
        return LMX_STATUS_RUNTIME_ERROR;
    } catch (const std::runtime_error& e) {
        LastError::set(e.what());
        return LMX_STATUS_RUNTIME_ERROR;
    } catch (const std::invalid_argument& e) {
        LastError::set(e.what());
        return LMX_STATUS_INVALID_ARGUMENT;
    } catch (const std::bad_alloc& e) {
        LastError::set(e.what());
        return LMX_STATUS_OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        LastError::set(e.what());
        return LMX_STATUS_UNKNOWN_EXCEPTION;
    } catch (...) {
        LastError::set("unknown exception (not derived from std::exception)");
        return LMX_STATUS_UNKNOWN_EXCEPTION;
    }
}

}  // namespace LmxAbi
