// The document's scanner commands: Select Source and Acquire.
#include <cstddef>
#include <string>

#include "app/document/DocumentView.h"
#include "app/document/VantreliaDoc.h"
#include "import/TwainSession.h"
#include "import/VantreliaDib.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"

void CVantreliaDoc::OnSelectTwainSource()
{
    CTwainSession session(GetTwainManager(), GetTwainMessagePump());
    CWaitCursor wait;
    session.InitIdentity(GetView());
    if (session.OpenSourceManager()) {
        session.SelectSource();
        session.CloseSourceManager();
    }
}

void CVantreliaDoc::OnAcquireImage()
{
    CDocumentView* view = GetView();
    if (view == nullptr) return;
    CTwainSession session(GetTwainManager(), GetTwainMessagePump());
    CVantreliaDib picture;
    BOOL created = FALSE;
    std::string failure;
    {
        CWaitCursor wait;
        // The user works in the source's window alone meanwhile.
        if (!view->EnableMainWindow(FALSE)) return;
        session.InitIdentity(view);
        if (session.Acquire()) {
            session.MessageLoop();
            const HGLOBAL& image = session.GetImage();
            if (image != nullptr && !image->empty())
                created = picture.CreateFromPackedDib(image->data(), image->size());
        } else {
            failure = session.GetOpenFailure();
        }
        view->EnableMainWindow(TRUE);
    }
    // Why no scanner could be opened is said once the main window is back,
    // so that the message has a window to stand over.
    if (!failure.empty()) AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
    if (created) InsertPicture(&picture, std::string(), kNoPlacement, kNoPlacement);
    session.Close();
}
