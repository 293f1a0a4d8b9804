#pragma once

#include <stdexcept>
#include <string>

namespace menu {

// Errors carry the name of their class so that a report can say what kind of error it was,
// the way the start-up failure box does.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual const char* ClassName() const noexcept { return "Exception"; }
};

// The silent kind: reported by nobody.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    const char* ClassName() const noexcept override { return "EAbort"; }
};

class EMenuError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EMenuError"; }
};

// A window definition that cannot be read: the message names the line and the component path.
class EReadError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EReadError"; }
};

// A help request that no help viewer can answer.
class EHelpError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EHelpError"; }
};

// A resource that the program carries is missing.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EResNotFound"; }
};

} // namespace menu
