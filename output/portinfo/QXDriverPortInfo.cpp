// The port-information library the program loads to learn where a cutter
// queue sends its jobs: "Open" finds the queue, "GetIPAddress" gives the host
// of a network device URI, "Close" forgets it.
#include <cups/cups.h>

#include "output/portinfo/DeviceUriHost.h"

#include <cstring>
#include <string>

namespace {

// The queue "Open" found and its device URI (empty when it has none).
bool g_bOpen = false;
std::string g_deviceUri;

}  // namespace

#define PORT_INFO_EXPORT extern "C" __attribute__((visibility("default")))

PORT_INFO_EXPORT int Open(const char* printerName, int)
{
    g_bOpen = false;
    g_deviceUri.clear();
    if (printerName == nullptr || *printerName == '\0') return 0;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName, nullptr);
    if (dest == nullptr) return 0;
    if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options)) g_deviceUri = uri;
    cupsFreeDests(1, dest);
    g_bOpen = true;
    return 1;
}

PORT_INFO_EXPORT int GetIPAddress(char* buffer)
{
    if (buffer == nullptr || !g_bOpen || g_deviceUri.empty()) return 0;
    // usb:, file: and the other local devices have no address.
    const std::string host = DeviceUriHost(g_deviceUri);
    if (host.empty()) return 0;
    // The caller's buffer holds 256 bytes, as does host.
    std::strncpy(buffer, host.c_str(), 255);
    buffer[255] = '\0';
    return 1;
}

PORT_INFO_EXPORT void Close()
{
    g_bOpen = false;
    g_deviceUri.clear();
}
