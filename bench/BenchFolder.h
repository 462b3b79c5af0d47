// A fresh temporary folder for the files a benchmark writes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

inline std::string BenchTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vantrelia-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) std::abort();
    return buffer.data();
}
