// A second program on the desktop's clipboard for the tests of copying
// between processes: a document and its view with the program's own Copy
// and Paste over the Qt clipboard, driven by lines on standard input and
// answering one line each on standard output. It runs its event loop while
// it waits, so it can hand its clipboard to another process (a bare X
// server has no clipboard manager that would keep the data).
//
//   boxes                 two rectangles and a box curve on the page, selected
//   group-with-empty      a group of two boxes and an empty curve, selected
//   text HEX              a text of these bytes, selected
//   edit-text HEX         the same, being edited with the caret at the end
//   picture W H           a W x H picture (red left, blue right), selected
//   offer-png W H         a PNG alone on the clipboard, as an image program offers it
//   copy / paste          the Edit commands
//   formats               the MIME types on the clipboard
//   get TYPE              the bytes of a MIME type, in hex
//   page                  every object on the page: class l t r b group
//   text-of               the bytes of the page's first text, in hex
//   quit
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSocketNotifier>

#include "app/document/VantreliaDoc.h"
#include "app/edit/ClipboardCommands.h"
#include "app/view/VantreliaView.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "import/VantreliaDib.h"
#include "platform/Prompter.h"
#include "platform/qt/QtClipboard.h"
#include "tests/app/FakeViewHost.h"
#include "tests/app/ImportTestSupport.h"
#include "tests/drawing/ShapeTestSupport.h"

namespace {

std::string Hex(const std::string& bytes)
{
    std::ostringstream out;
    for (unsigned char c : bytes) out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c);
    return out.str();
}

std::string Unhex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

QImage HalfRedHalfBlue(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

class Peer {
public:
    Peer()
    {
        m_view.SetDocument(&m_doc);
        m_doc.m_sizeMedia = CSize(300000, 300000);
        m_doc.AddView(&m_view);
        m_doc.OnNewDocument();
        m_view.SetPaintMapping(FALSE, CPoint());
    }
    ~Peer()
    {
        m_view.DeselectObject(nullptr, FALSE);
        m_doc.RemoveView(&m_view);
    }

    // One command line; the answer line.
    std::string Run(const std::string& line)
    {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "boxes") {
            Put(new CDrawRect(CRect(10000, 10000, 20000, 20000), 0), true);
            Put(new CDrawRect(CRect(30000, 10000, 40000, 25000), 0), false);
            Put(RectCurve(50000, 50000, 60000, 60000), false);
            return "ok";
        }
        if (verb == "group-with-empty") {
            CDrawObject* box = Put(RectCurve(10000, 10000, 20000, 20000), true);
            CDrawObject* other = Put(RectCurve(30000, 10000, 40000, 20000), false);
            // A curve without a path has no outline, loaded or not.
            auto* empty = new CDrawCurve();
            empty->m_pDocument = &m_doc;
            m_doc.m_pCurPage->AddObject(empty, FALSE);
            auto* members = new CDrawObjectList;
            members->AddTail(empty);
            members->AddTail(box);
            members->AddTail(other);
            members->MakeGroup(&m_doc, FALSE, 0);
            auto* frame = new CDrawGroup(members, &m_doc);
            m_doc.m_pCurPage->AddObject(frame, FALSE);
            m_view.DeselectObject(nullptr, FALSE);
            for (CDrawObject* o : {box, other, static_cast<CDrawObject*>(empty), static_cast<CDrawObject*>(frame)})
                m_view.SelectObject(o, FALSE);
            return "ok";
        }
        if (verb == "text" || verb == "edit-text") {
            std::string hex;
            in >> hex;
            CBoldTTFont* font = m_doc.GetFont("DejaVu Sans", kFontTrueType);
            if (font == nullptr) return "error no font";
            auto* text = new CDrawText(nullptr, 0, CRect(10000, 10000, 70000, 20000), font, 0);
            text->m_pDocument = &m_doc;
            text->SetTextParts(Unhex(hex).c_str(), nullptr, nullptr);
            text->Layout(0);
            Put(text, true);
            if (verb == "edit-text") {
                text->SetSelectionMode(0, 1);
                text->SetSel(0, -1);
                int anchor = 0, caret = 0;
                text->GetSel(anchor, caret);
                text->SetSel(caret, caret);
            }
            return "ok";
        }
        if (verb == "picture") {
            int w = 0, h = 0;
            in >> w >> h;
            CVantreliaDib dib;
            if (!dib.Create24Bit(w, h)) return "error dib";
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    BYTE* p = dib.GetBits() + static_cast<std::size_t>(y) * dib.GetStride() + x * 3;
                    p[0] = x < w / 2 ? 0 : 255;
                    p[1] = 0;
                    p[2] = x < w / 2 ? 255 : 0;
                }
            if (!m_doc.InsertPicture(&dib, std::string(), CVantreliaDoc::kNoPlacement, CVantreliaDoc::kNoPlacement))
                return "error insert";
            return "ok";
        }
        if (verb == "offer-png") {
            int w = 0, h = 0;
            in >> w >> h;
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            HalfRedHalfBlue(w, h).save(&buffer, "PNG");
            auto* mime = new QMimeData;
            mime->setData(QStringLiteral("image/png"), png);
            QApplication::clipboard()->setMimeData(mime);
            return "ok";
        }
        if (verb == "copy") {
            OnEditCopy(m_view, m_clipboard);
            return "ok";
        }
        if (verb == "paste") {
            m_prompter.messages.clear();
            OnEditPaste(m_view, m_clipboard);
            std::string answer = "pasted " + std::to_string(m_view.GetSelectionCount());
            for (const auto& m : m_prompter.messages) answer += " message:" + Hex(m.text);
            return answer;
        }
        if (verb == "formats") {
            const QMimeData* mime = QApplication::clipboard()->mimeData();
            std::string answer = "formats";
            if (mime != nullptr)
                for (const QString& f : mime->formats()) answer += " " + f.toStdString();
            return answer;
        }
        if (verb == "get") {
            std::string type;
            in >> type;
            const QMimeData* mime = QApplication::clipboard()->mimeData();
            if (mime == nullptr || !mime->hasFormat(QString::fromStdString(type))) return "none";
            return "data " + Hex(mime->data(QString::fromStdString(type)).toStdString());
        }
        if (verb == "page") return Page();
        if (verb == "text-of") {
            for (CDrawObject* o : Objects())
                if (auto* text = dynamic_cast<CDrawText*>(o)) return "text " + Hex(text->GetText());
            return "none";
        }
        return "error unknown " + verb;
    }

private:
    CDrawObject* Put(CDrawObject* object, bool alone)
    {
        if (alone) m_view.DeselectObject(nullptr, FALSE);
        object->Update(0);
        object->m_pDocument = &m_doc;
        m_doc.m_pCurPage->AddObject(object, FALSE);
        m_view.SelectObject(object, FALSE);
        return object;
    }

    std::vector<CDrawObject*> Objects() const
    {
        std::vector<CDrawObject*> out;
        const CDrawObjectList& list = m_doc.m_pCurPage->m_objects;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNextObject(pos));
        return out;
    }

    // Every object with its box and group; a frame also says how many of
    // its members are missing from the page or empty.
    std::string Page() const
    {
        const std::vector<CDrawObject*> objects = Objects();
        std::ostringstream out;
        out << "page " << objects.size();
        for (CDrawObject* o : objects) {
            const CRect& r = o->m_rcPolyBounds;
            out << " " << o->GetRuntimeClass()->m_lpszClassName << "," << r.left << "," << r.top << "," << r.right
                << "," << r.bottom << "," << o->GetGroupId();
            if (auto* frame = dynamic_cast<CDrawGroup*>(o)) {
                int dangling = 0;
                if (frame->m_pMembers != nullptr) {
                    for (POSITION pos = frame->m_pMembers->GetHeadPosition(); pos != nullptr;) {
                        CDrawObject* m = frame->m_pMembers->GetNextObject(pos);
                        bool onPage = false;
                        for (CDrawObject* p : objects) onPage = onPage || p == m;
                        if (!onPage || m->IsEmpty()) ++dangling;
                    }
                }
                out << ",dangling=" << dangling;
            }
        }
        return out.str();
    }

    FakeViewHost m_host;
    CVantreliaDoc m_doc;
    CVantreliaView m_view{&m_host};
    QtClipboard m_clipboard;
    ScriptedPrompter m_prompter;
    ScopedPrompter m_prompterScope{m_prompter};
    CScriptedSaveImage m_questions;  // a pasted picture is inserted without a file
    CScopedSaveImageDlgRunner m_questionsScope{m_questions};
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Peer peer;
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "quit") {
                QApplication::quit();
                return;
            }
            std::printf("%s\n", peer.Run(line).c_str());
            std::fflush(stdout);
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
