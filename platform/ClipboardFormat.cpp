#include "ClipboardFormat.h"

#include <map>
#include <mutex>

UINT RegisterClipboardFormat(const std::string& name)
{
    static std::mutex s_lock;
    static std::map<std::string, UINT> s_formats;
    std::lock_guard<std::mutex> guard(s_lock);
    auto it = s_formats.find(name);
    if (it != s_formats.end()) return it->second;
    const UINT number = 0xC000u + static_cast<UINT>(s_formats.size());
    s_formats.emplace(name, number);
    return number;
}
