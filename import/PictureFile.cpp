/*
 * Tries a picture file against a series of readers until one fills the target. A reader reports
 * refusal and cancellation alike as FALSE, so the record's cancel flag, which callbacks may set
 * during decoding, tells them apart. The row counters keep a reference to that record, which must
 * outlive them.
 */
#include "import/PictureFile.h"

#include <memory>

#include "import/Dib.h"
#include "import/LoadSpi.h"
#include "import/VantreliaDib.h"
#include "platform/File.h"
#include "platform/WaitCursor.h"

BOOL g_bUseSPI = FALSE;

CPictureProgress::CPictureProgress(const CPictureFile& record, int height)
    : m_record(record), m_nHeight(height), m_nEvery(record.m_nSteps > 0 ? height / record.m_nSteps : 0)
{
}

void CPictureProgress::Start(int height)
{
    m_nHeight = height;
    m_nEvery = m_record.m_nSteps > 0 ? height / m_record.m_nSteps : 0;
    m_nCounter = 0;
}

void CPictureProgress::Row(int row)
{
    if (!m_record.m_notify) return;
    // With height 100 and 10 steps m_nEvery is 10: rows 0 to 10 raise the counter to 11, row 11
    // sends, then row 23, every twelfth.
    if (m_nCounter > m_nEvery) {
        const DWORD param = (static_cast<DWORD>(m_nHeight) << 16) | (static_cast<DWORD>(row) & 0xFFFFu);
        m_record.m_notify(m_record.m_nNotifyMessage, param, m_record.m_lNotifyValue);
        m_nCounter = 0;
    } else {
        ++m_nCounter;
    }
}

void CPictureRowProgress::OnRow(void* context, int row)
{
    auto* progress = static_cast<CPictureRowProgress*>(context);
    // The height is read only here, so the decoder must have stored it before reporting row 0.
    if (row == 0) progress->counter.Start(*progress->height);
    progress->counter.Row(row);
}

BOOL CPictureFile::Load(const std::string& path)
{
    if (m_pTarget == nullptr || !IsRegularFile(path)) return FALSE;
    if ((m_bySkip & kSkipJpeg) == 0) {
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            const BOOL read = ReadJpeg(file);
            std::fclose(file);
            if (read) return TRUE;
        }
    }
    // Without this test a cancelled JPEG would go on to the PNG reader.
    if (m_bCancel) return FALSE;
    if ((m_bySkip & kSkipPng) == 0 && ReadPng(path)) return TRUE;
    if (m_bCancel) return FALSE;
    if ((m_bySkip & kSkipBitmap) == 0 && m_pTarget->LoadBmpFile(path)) return TRUE;
    if ((m_bySkip & kSkipPlugins) == 0) {
        // The plug-ins are loaded for this one picture and freed with it.
        auto plugins = std::make_unique<CLoadSpi>();
        if (plugins->LoadPicture(m_pTarget, path)) return TRUE;
    }
    return FALSE;
}

int LoadPictureFile(CVantreliaDib* dib, const std::string& path)
{
    CWaitCursor wait;
    CPictureFile file;
    file.m_pTarget = dib;
    file.m_bySkip = g_bUseSPI ? 0 : kSkipPlugins;
    return file.Load(path);
}
