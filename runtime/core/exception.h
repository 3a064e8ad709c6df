#pragma once
// Exceptions of the core and the texts that failure logs show of them.
// Exceptions of this type carry the call stack of the place they were made;
// plain std::exception types have none.

#include <exception>
#include <stdexcept>
#include <string>

namespace Global {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    const std::string& StackTrace() const { return stackTrace_; }

private:
    std::string stackTrace_;
};

// The type has no public parameterless constructor, so it cannot be made by type.
class MissingMethodException : public Exception {
public:
    using Exception::Exception;
};

class InvalidCastException : public Exception {
public:
    using Exception::Exception;
};

// The current call stack as text, one frame per line.
std::string CurrentStackTrace();

// Message and stack trace of a caught exception (any type).
std::string ExceptionMessage(const std::exception_ptr& e);
std::string ExceptionStackTrace(const std::exception_ptr& e);
// Message followed by the stack trace, for error lines.
std::string ExceptionText(const std::exception_ptr& e);

}  // namespace Global
