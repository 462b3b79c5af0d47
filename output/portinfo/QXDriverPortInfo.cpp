// The port-information library the program loads to learn where a cutter
// queue sends its jobs: "Open" finds the queue, "GetIPAddress" gives the host
// of a network device URI, "Close" forgets it.
#include <cups/cups.h>

#include "output/portinfo/DeviceUriHost.h"
#include "platform/CupsConnection.h"

#include <cstring>
#include <string>

namespace {

// The queue "Open" found and its device URI (empty when it has none).
bool g_bOpen = false;
std::string g_deviceUri;
// A server that let a question go unanswered is not asked again for a
// while: the caller opens each queue of a cutter it looks for in turn.
CupsSilence g_silence;

}  // namespace

#define PORT_INFO_EXPORT extern "C" __attribute__((visibility("default")))

PORT_INFO_EXPORT int Open(const char* printerName, int)
{
    g_bOpen = false;
    g_deviceUri.clear();
    if (printerName == nullptr || *printerName == '\0') return 0;
    // The spooler is asked over a connection whose waits are bounded, for
    // the list of its queues: asked for one queue by name, libcups looks
    // for it once more over its own connection, which waits minutes on a
    // server that does not answer.
    CupsConnection connection(tagCupsServer::Current(), tagCupsPatience{}, g_silence);
    if (http_t* http = connection.Get()) {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(http, &dests);
        const cups_dest_t* dest = cupsGetDest(printerName, nullptr, count, dests);
        if (dest != nullptr) {
            if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options)) g_deviceUri = uri;
            g_bOpen = true;
        }
        cupsFreeDests(count, dests);
    }
    connection.EndQuestion();
    return g_bOpen ? 1 : 0;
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
