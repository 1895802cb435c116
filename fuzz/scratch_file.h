/*
 * Gives each fuzzing process one private folder and replaces a file's whole content there,
 * aborting on any failure so no input runs against stale or partial bytes.
 */
#pragma once

// A file of the fuzzer's own in memory-backed storage, rewritten with each input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace slidora::fuzz {

inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        // mkdtemp overwrites the six X's in place, so pattern ends up holding the real name.
        std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/slidora-fuzz-XXXXXX");
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

inline void writeScratch(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    // Buffered bytes may reach the file only here, so a failed write can first show at close.
    if (std::fclose(file) != 0) std::abort();
}

}  // namespace slidora::fuzz
