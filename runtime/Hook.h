// A procedure of a higher layer that a lower module calls: the module that owns the procedure passes it in.
#pragma once
#include <string>
#include <utility>

#include "runtime/Failure.h"

namespace rt {

template <typename Signature>
class Hook;

template <typename R, typename... Args>
class Hook<R(Args...)> {
public:
    // Constant-initialized: a hook is empty before any module's start-up code runs, never indeterminate.
    constexpr explicit Hook(const char* name) : name_(name) {}

    // Returns true, so an owner can pass its procedure in from the initializer of a variable.
    bool Set(R (*procedure)(Args...)) {
        procedure_ = procedure;
        return true;
    }

    // A call of a hook no procedure was passed to is a run-time failure.
    R operator()(Args... args) const {
        if (procedure_ == nullptr) Fail(std::string("no procedure was passed in for ") + name_);
        return procedure_(std::forward<Args>(args)...);
    }

private:
    const char* name_;
    R (*procedure_)(Args...) = nullptr;
};

}  // namespace rt
