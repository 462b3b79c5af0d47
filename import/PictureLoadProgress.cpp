#include "import/PictureLoadProgress.h"

#include <algorithm>
#include <utility>

#include "import/PictureFile.h"

namespace {
ProgressWindowMaker s_maker;
std::chrono::milliseconds s_delay = CScopedPictureProgress::kDefaultDelay;
}  // namespace

CScopedPictureProgress::CScopedPictureProgress(ProgressWindowMaker maker, std::chrono::milliseconds delay)
    : m_previousMaker(std::exchange(s_maker, std::move(maker))), m_previousDelay(std::exchange(s_delay, delay))
{
}

CScopedPictureProgress::~CScopedPictureProgress()
{
    s_maker = std::move(m_previousMaker);
    s_delay = m_previousDelay;
}

CPictureLoadProgress::CPictureLoadProgress(CPictureFile& record)
    : m_record(record), m_start(std::chrono::steady_clock::now())
{
    if (!s_maker) return;
    m_record.m_nSteps = kBarSteps * kMessagesPerStep;
    m_record.m_notify = [this](UINT, DWORD param, long) { OnMessage(param); };
}

CPictureLoadProgress::~CPictureLoadProgress()
{
    m_record.m_notify = nullptr;
    if (m_pWindow != nullptr) m_pWindow->Destroy();
}

void CPictureLoadProgress::OnMessage(DWORD param)
{
    ++m_nMessages;
    if (m_pWindow == nullptr) {
        // Only a read that takes longer than a moment puts a window up.
        if (m_bShown || std::chrono::steady_clock::now() - m_start < s_delay) return;
        m_bShown = TRUE;
        m_pWindow = s_maker ? s_maker() : nullptr;
        if (m_pWindow == nullptr) return;
        if (!m_pWindow->Create()) {
            m_pWindow.reset();
            return;
        }
        m_pWindow->SetRange(0, kBarSteps);
        m_pWindow->SetStep(1);
    }
    // The bar shows the share of the rows read so far. The message tells the
    // row and the height in 16 bits each; a picture of more rows than that
    // shows the count of messages instead (about one per row step).
    const int height = static_cast<int>(param >> 16);
    const int row = static_cast<int>(param & 0xFFFFu);
    const int due = height > 0 && row < height ? static_cast<int>(static_cast<long long>(row + 1) * kBarSteps / height)
                                               : std::min(m_nMessages / kMessagesPerStep, kBarSteps);
    while (m_nStepped < due) {
        m_pWindow->StepIt();
        ++m_nStepped;
    }
    if (m_pWindow->CheckCancel()) {
        m_bCancelled = TRUE;
        m_record.m_bCancel = TRUE;
    }
}

int LoadPictureFileShowingProgress(CVantreliaDib* dib, const std::string& path, BOOL& cancelled)
{
    CPictureFile file;
    file.m_pTarget = dib;
    file.m_bySkip = g_bUseSPI ? 0 : kSkipPlugins;
    CPictureLoadProgress progress(file);
    const int loaded = file.Load(path);
    cancelled = progress.WasCancelled();
    return cancelled ? 0 : loaded;
}
