/*
 * Answers the two export questions through an installed runner, or with fixed defaults when there
 * is none. The runner is one process-wide pointer that both dialogs consult on each call, and it
 * is not owned here.
 */
#include "import/SaveImageDlg.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Returns a reference, so the same function both reads and replaces the pointer.
ISaveImageDlgRunner*& Runner()
{
    static ISaveImageDlgRunner* runner = nullptr;
    return runner;
}

}  // namespace

ISaveImageDlgRunner* SetSaveImageDlgRunner(ISaveImageDlgRunner* runner)
{
    ISaveImageDlgRunner* previous = Runner();
    Runner() = runner;
    return previous;
}

BOOL CSaveJpegDlg::ExchangeQuality(const std::string& text, std::string& message)
{
    // The edit takes digits only; anything else, or a value out of range,
    // is answered like the framework's integer check.
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end != nullptr && *end == ' ') ++end;
    // Rejects "", "50a", "0" and "101"; "50 " passes.
    if (end == begin || end == nullptr || *end != '\0' || errno == ERANGE || value < kMinQuality ||
        value > kMaxQuality) {
        message = "Enter an integer between " + std::to_string(kMinQuality) + " and " + std::to_string(kMaxQuality) + ".";
        return FALSE;
    }
    m_nQuality = static_cast<int>(value);
    return TRUE;
}

int CSaveJpegDlg::DoModal()
{
    if (Runner() != nullptr) return Runner()->RunJpeg(*this);
    return IDOK;
}

int CSavePictureDlg::DoModal()
{
    if (Runner() != nullptr) return Runner()->RunPicture(*this);
    return EndCodeForOk();
}
