/*
 * Checks a hook in both states: called while empty, it throws a failure whose text holds the name
 * it was built with; once set, it passes the argument on and returns the procedure's result.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Failure.h"
#include "runtime/Hook.h"

namespace {
int calls = 0;
int Twice(int value) {
    ++calls;
    return 2 * value;
}
}  // namespace

TEST(Hook, AnEmptyHookIsARunTimeFailureNamingItsProcedure) {
    rt::Hook<int(int)> hook{"Twice"};
    try {
        hook(1);
        FAIL() << "no failure";
    } catch (const rt::RuntimeFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Twice"), std::string::npos) << failure.what();
    }
}

TEST(Hook, CallsTheProcedurePassedIn) {
    rt::Hook<int(int)> hook{"Twice"};
    // The counter is file-wide, so it starts from zero here whatever ran before.
    calls = 0;
    EXPECT_TRUE(hook.Set(Twice));
    EXPECT_EQ(hook(21), 42);
    EXPECT_EQ(calls, 1);
}
