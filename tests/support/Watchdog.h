// Test support: a time limit on a call that blocks where the test cannot give it a deadline of its own (inside
// a library, say). When the call has not returned within the limit, the watchdog reports it and ends the
// program: the hang fails the running test with its cause instead of running into the test's time limit.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace support {

class Watchdog {
public:
    Watchdog(std::string call, std::chrono::seconds limit)
        : thread_([this, call = std::move(call), limit] {
              std::unique_lock<std::mutex> hold(lock_);
              if (returned_.wait_for(hold, limit, [this] { return done_; })) return;
              std::fflush(stdout);
              std::fprintf(stderr, "Failure: %s did not return within %lld s\n", call.c_str(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::_Exit(EXIT_FAILURE);  // the call still runs: nothing may be torn down under it
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        returned_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex lock_;
    std::condition_variable returned_;
    bool done_ = false;
    std::thread thread_;  // the last member: it starts once the others are made
};

}  // namespace support
