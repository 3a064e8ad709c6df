/*
 * Turns exceptions into log text; a std::exception_ptr cannot be inspected directly, so the
 * helpers rethrow it and let the catch clauses sort out its type.
 */
#include "runtime/core/exception.h"

#include <boost/stacktrace.hpp>
#include <sstream>

namespace Global {

// The trace is taken at construction, because the stack has already unwound when a handler runs.
Exception::Exception(const std::string& message) : std::runtime_error(message), stackTrace_(CurrentStackTrace()) {}

std::string CurrentStackTrace() {
    std::ostringstream os;
    // Skip this function's own frame.
    os << boost::stacktrace::stacktrace(1, 64);
    return os.str();
}

std::string ExceptionMessage(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

std::string ExceptionStackTrace(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        return ex.StackTrace();
    } catch (...) {
        return {};
    }
}

std::string ExceptionText(const std::exception_ptr& e) {
    std::string s = ExceptionMessage(e);
    std::string st = ExceptionStackTrace(e);
    // A std::runtime_error has no trace and gives its message alone, without a trailing newline.
    if (!st.empty()) s += "\n" + st;
    return s;
}

}  // namespace Global
