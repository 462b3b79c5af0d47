/*
 * Spreads the stages of a picture import over one bar, whose window comes up only after a delay.
 * Load and Follow each take the next stretch of the bar, starting where the previous one ended,
 * and feed their progress through Advance. A cancel noticed there is remembered, so every later
 * Advance refuses to go on. The maker and delay are shared by all imports and swapped by the
 * scoped object.
 */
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
    // Puts back what this scope displaced, so nested scopes have to end in reverse order of their
    // creation.
    s_maker = std::move(m_previousMaker);
    s_delay = m_previousDelay;
}

CPictureLoadProgress::CPictureLoadProgress() : m_start(std::chrono::steady_clock::now()), m_lastPump(m_start) {}

CPictureLoadProgress::~CPictureLoadProgress()
{
    if (m_pWindow != nullptr) m_pWindow->Destroy();
}

BOOL CPictureLoadProgress::Advance(double share)
{
    if (m_bCancelled) return FALSE;
    const auto now = std::chrono::steady_clock::now();
    if (m_pWindow == nullptr) {
        // Only an import that takes longer than a moment puts a window up.
        if (m_bShown || !s_maker || now - m_start < s_delay) return TRUE;
        // Set before the maker runs, so that a null window or a failed Create is not tried again
        // on later calls.
        m_bShown = TRUE;
        m_pWindow = s_maker();
        if (m_pWindow == nullptr) return TRUE;
        if (!m_pWindow->Create()) {
            m_pWindow.reset();
            return TRUE;
        }
        m_pWindow->SetRange(0, kBarSteps);
        m_pWindow->SetStep(1);
    }
    // Rounds down: a share of 0.5 gives 6 of the 13 steps. A window that came up late catches up
    // in the loop.
    const int due = std::clamp(static_cast<int>(share * kBarSteps), 0, kBarSteps);
    const bool stepped = m_nStepped < due;
    while (m_nStepped < due) {
        m_pWindow->StepIt();
        ++m_nStepped;
    }
    // The user's input between the steps too, often enough for Cancel to
    // answer at once; not at every row, which would cost more than the row.
    if (!stepped && now - m_lastPump < kPumpInterval) return TRUE;
    m_lastPump = now;
    if (m_pWindow->CheckCancel()) m_bCancelled = TRUE;
    return !m_bCancelled;
}

int CPictureLoadProgress::Load(CVantreliaDib* dib, const std::string& path, double share)
{
    CPictureFile file;
    file.m_pTarget = dib;
    file.m_bySkip = g_bUseSPI ? 0 : kSkipPlugins;
    const double from = m_dFrom;
    if (s_maker) {
        file.m_onProgress = [this, &file, from, share](double done) {
            if (!Advance(from + (share - from) * done)) file.m_bCancel = TRUE;
        };
    }
    const int loaded = file.Load(path);
    m_dFrom = share;
    // A cancel wins even over a file that was read completely.
    return m_bCancelled ? 0 : loaded;
}

DibRowProgress CPictureLoadProgress::Follow(double share)
{
    const double from = m_dFrom;
    m_dFrom = share;
    if (!s_maker) return {};
    // For a stretch from 0.5 to 1, 30 of 60 rows give 0.75. The function keeps a pointer to this
    // object and must not outlive it.
    return [this, from, share](int done, int total) {
        return Advance(total > 0 ? from + (share - from) * done / total : share);
    };
}
