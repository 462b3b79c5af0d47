// The network host a CUPS device URI sends its jobs to.
#pragma once

#include <cups/cups.h>

#include <cstring>
#include <string>

// The host of a socket, ipp, ipps, lpd, http or https device URI; empty for
// usb:, file: and every other local or unparsable device.
inline std::string DeviceUriHost(const std::string& uri)
{
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                        &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
        return {};
    static const char* const kSchemes[] = {"socket", "ipp", "ipps", "lpd", "http", "https"};
    for (const char* s : kSchemes)
        if (std::strcmp(scheme, s) == 0) return host;
    return {};
}
