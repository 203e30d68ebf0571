#pragma once
// What every fuzz target needs: stopping with the property that broke, and
// in-memory files for the targets that drive file descriptors.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ladder::fuzz {

// Ends the run as a finding: libFuzzer keeps the input that got here.
[[noreturn]] inline void Broken(const char* what, std::string_view at = {}) {
    std::fprintf(stderr, "property broken: %s\n", what);
    if (!at.empty()) std::fprintf(stderr, "at: %.*s\n", static_cast<int>(std::min<std::size_t>(at.size(), 400)), at.data());
    std::abort();
}

// A file in memory holding the bytes, read from its start.
inline int MemoryFile(const char* name, std::string_view bytes) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) Broken("no memory file");
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) Broken("cannot fill the memory file");
        done += static_cast<std::size_t>(put);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Everything a file holds, from its start.
inline std::string ReadAll(int fd) {
    lseek(fd, 0, SEEK_SET);
    std::string bytes;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

// Lines as the batch reads them: each ends at a line break, and a last line
// without one still counts.
inline std::vector<std::string_view> SplitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        lines.push_back(data.substr(0, end));
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    }
    return lines;
}

}  // namespace ladder::fuzz
