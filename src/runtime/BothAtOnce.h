// Two independent pieces of work at once, one of them on a thread of its own.
#pragma once

#include <exception>
#include <system_error>
#include <thread>

namespace trovanka {

// Runs `first` on a new thread and `second` on the calling one, and returns when both are done. An exception
// from either is thrown on from here, `second`'s first, once both have ended. Where no thread can be started,
// or where `apart` is false (work too short to pay for starting a thread), runs the two one after the other,
// `first` first. The two must share nothing that either writes.
template <class First, class Second>
void bothAtOnce(First&& first, Second&& second, bool apart = true) {
    if (!apart) {
        first();
        second();
        return;
    }
    std::exception_ptr firstFailed;
    std::thread beside;
    try {
        beside = std::thread([&] {
            try {
                first();
            } catch (...) {
                firstFailed = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        first();
        second();
        return;
    }
    try {
        second();
    } catch (...) {
        beside.join();
        throw;
    }
    beside.join();
    if (firstFailed) std::rethrow_exception(firstFailed);
}

// Runs those of `first` and `second` that are wanted: both at once as bothAtOnce() does where both are
// (and `apart`), else on the calling thread.
template <class First, class Second>
void wantedAtOnce(bool firstWanted, First&& first, bool secondWanted, Second&& second, bool apart = true) {
    if (firstWanted && secondWanted) {
        bothAtOnce(first, second, apart);
    } else if (firstWanted) {
        first();
    } else if (secondWanted) {
        second();
    }
}

}  // namespace trovanka
