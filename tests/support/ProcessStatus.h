// What the system says of the test process itself.
#pragma once

#include <fstream>
#include <string>

namespace trovanka::test {

// The number that /proc/self/status gives for `field` ("Threads", "VmSize" in kB, ...); -1 where it gives
// none.
inline long processStatus(const std::string& field) {
    std::ifstream status("/proc/self/status");
    const std::string key = field + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

}  // namespace trovanka::test
