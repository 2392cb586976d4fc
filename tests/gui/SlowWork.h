// Work that waits until the test lets it go on: reads of the map file and the search, so that the test can
// act on the window while the load or the search is sure to be running.
#pragma once

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/TextFile.h"
#include "route/FindRoute.h"

namespace trovanka::testing {

// Holds work back until let go, a few seconds at most: work on the window's own thread, which would keep
// the test from ever letting go, fails the test instead of hanging it.
class Gate {
  public:
    std::atomic<bool> timedOut{false};

    void letGo() { open_ = true; }
    bool isOpen() const { return open_; }
    // Waits until let go (or the few seconds have passed).
    void pass() {
        for (int i = 0; i < 500 && !open_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!open_) {
            timedOut = true;
            open_ = true;
        }
    }

  private:
    std::atomic<bool> open_{false};
};

// File operations whose reads each wait at the gate and hand out a few bytes, so that a load takes many.
class GatedFiles final : public FileOps {
  public:
    std::atomic<int> reads{0};
    std::atomic<int> openNow{0};
    std::atomic<bool> timedOut{false};

    void letGo() { gate_.letGo(); }

    int open(const std::string& path) override {
        const int fd = posixFileOps().open(path);
        if (fd >= 0) ++openNow;
        return fd;
    }
    long read(int fd, std::uint8_t* buffer, std::size_t size) override {
        ++reads;
        gate_.pass();
        if (gate_.timedOut) timedOut = true;
        return posixFileOps().read(fd, buffer, std::min<std::size_t>(size, 8));
    }
    void close(int fd) override {
        --openNow;
        posixFileOps().close(fd);
    }
    std::optional<FileIdentity> identify(int fd) override { return posixFileOps().identify(fd); }

  private:
    Gate gate_;
};

// A search that waits at its gate, then searches as the window does.
class GatedSearch {
  public:
    std::atomic<int> started{0};
    Gate gate;

    // The search to put into TForm1::routeFinder; this object must outlive it.
    std::function<RouteResult(const Pole&)> finder() {
        return [this](const Pole& grid) {
            ++started;
            gate.pass();
            return findRoute(grid);
        };
    }
};

// Runs `action` on the window's thread once `begun()` says the work has begun.
class OnceBegun {
  public:
    OnceBegun(std::function<bool()> begun, std::function<void()> action) {
        QObject::connect(&timer_, &QTimer::timeout,
                         [this, begun = std::move(begun), action = std::move(action)] {
                             if (!begun()) return;
                             timer_.stop();
                             action();
                         });
        timer_.start(5);
    }

  private:
    QTimer timer_;
};

// Runs `action` on the window's thread once the load has begun its first read.
class OnFirstRead : public OnceBegun {
  public:
    OnFirstRead(const GatedFiles& files, std::function<void()> action)
        : OnceBegun([&files] { return files.reads > 0; }, std::move(action)) {}
};

}  // namespace trovanka::testing
