/*
 * Hands out numbers from one mutex-guarded map whose entries are never removed, so its size gives
 * the next unused number: 0xC000 for the first name, 0xC001 for the second.
 */
#include "ClipboardFormat.h"

#include <map>
#include <mutex>

namespace {

std::mutex s_lock;
std::map<std::string, UINT> s_formats;

} // namespace

UINT RegisterClipboardFormat(const std::string& name)
{
    std::lock_guard<std::mutex> guard(s_lock);
    auto it = s_formats.find(name);
    if (it != s_formats.end()) return it->second;
    const UINT number = 0xC000u + static_cast<UINT>(s_formats.size());
    s_formats.emplace(name, number);
    return number;
}

std::string GetClipboardFormatName(UINT format)
{
    std::lock_guard<std::mutex> guard(s_lock);
    for (const auto& [name, number] : s_formats)
        if (number == format) return name;
    return {};
}
