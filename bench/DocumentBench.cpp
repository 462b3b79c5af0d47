// Times opening and saving a document of 100 000 objects (small Bezier curves
// with handles, as contour tracing makes them, and rectangles and ellipses)
// against reading the file's bytes and writing the same bytes with one
// fsync; and building a page of 40 000 objects with the page's AddObject
// against appending them to the list.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawRect.h"
#include "geometry/BezierPoint.h"
#include "platform/DocVersion.h"
#include "platform/Prompter.h"

namespace {

constexpr int kDocumentObjects = 100000;
constexpr int kPageObjects = 40000;

// A smooth node.
CBezierSegment Node(int x, int y, int inDx, int inDy, int outDx, int outDy)
{
    return CBezierSegment(x, y, inDx, inDy, outDx, outDy, 1);
}

// A closed three-node blob of about 4 mm with smooth handles, or (one in
// four) a rectangle or an ellipse, somewhere on a 1.3 m x 0.6 m sheet.
CDrawObject* MakeObject(std::mt19937& gen, CDrawDocument* doc)
{
    std::uniform_int_distribution<int> x(0, 1300000);
    std::uniform_int_distribution<int> y(0, 600000);
    std::uniform_int_distribution<int> size(2000, 6000);
    const int px = x(gen), py = y(gen), s = size(gen);
    CDrawObject* object = nullptr;
    if (gen() % 4 == 0) {
        auto* rect = new CDrawRect(CRect(px, py, px + s, py + s / 2), 0);
        rect->m_nKind = gen() % 2 == 0 ? kRectPlain : kRectEllipse;
        object = rect;
    } else {
        const int h = s / 3;
        CBezierPoint path;
        path.Add(Node(px, py, -h, h, h, -h));
        path.Add(Node(px + s, py + h, 0, -h, 0, h));
        path.Add(Node(px + s / 2, py + s, h, 0, -h, 0));
        path.closed = 1;
        object = new CDrawCurve(path, nullptr);
    }
    object->m_pDocument = doc;
    object->Update(0);
    return object;
}

// A saved document of 100 000 objects, made once for all benchmarks.
struct SavedDocument {
    std::string folder;
    std::string path;
    std::vector<unsigned char> bytes;

    SavedDocument()
    {
        RegisterDrawingClasses();
        folder = BenchTempFolder();
        path = folder + "/large.vnl";
        if (const char* keep = std::getenv("VANTRELIA_BENCH_DOCUMENT")) {
            // A document saved before (it is kept at that path).
            path = keep;
            if (::access(keep, R_OK) == 0) {
                bytes = ReadAll(path);
                return;
            }
        }
        CVantreliaDoc doc;
        doc.m_sizeMedia = CSize(1300000, 600000);
        doc.OnNewDocument();
        std::mt19937 gen(1);
        for (int i = 0; i < kDocumentObjects; ++i) doc.m_pCurPage->m_objects.AddTail(MakeObject(gen, &doc));
        if (!doc.OnSaveDocument(path)) std::abort();
        bytes = ReadAll(path);
    }
    ~SavedDocument()
    {
        if (std::getenv("VANTRELIA_BENCH_DOCUMENT") == nullptr) ::unlink(path.c_str());
        ::unlink((folder + "/copy.vnl").c_str());
        ::unlink((folder + "/bytes.vnl").c_str());
        ::rmdir(folder.c_str());
    }

    static std::vector<unsigned char> ReadAll(const std::string& file)
    {
        std::vector<unsigned char> data;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) std::abort();
        unsigned char chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            data.insert(data.end(), chunk, chunk + n);
        }
        ::close(fd);
        return data;
    }
};

SavedDocument& Saved()
{
    static SavedDocument saved;
    return saved;
}

void BM_OpenDocument(benchmark::State& state)
{
    const SavedDocument& saved = Saved();
    for (auto _ : state) {
        CVantreliaDoc doc;
        if (!doc.OnOpenDocument(saved.path)) state.SkipWithError("the document did not open");
        benchmark::DoNotOptimize(doc.m_pCurPage);
        state.PauseTiming();  // closing the document is not opening it
        doc.DeleteContents();
        state.ResumeTiming();
    }
    state.counters["objects"] = kDocumentObjects;
    state.counters["file_MB"] = static_cast<double>(saved.bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

void BM_ReadBytes(benchmark::State& state)
{
    // The file's bytes into memory that is already there, as the reference
    // of what reading alone costs.
    const SavedDocument& saved = Saved();
    std::vector<unsigned char> bytes(saved.bytes.size());
    for (auto _ : state) {
        const int fd = ::open(saved.path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state)
{
    const SavedDocument& saved = Saved();
    CVantreliaDoc doc;
    if (!doc.OnOpenDocument(saved.path)) std::abort();
    const std::string copy = saved.folder + "/copy.vnl";
    for (auto _ : state) {
        if (!doc.OnSaveDocument(copy)) state.SkipWithError("the document was not saved");
    }
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

void BM_WriteBytes(benchmark::State& state)
{
    const SavedDocument& saved = Saved();
    const std::string copy = saved.folder + "/bytes.vnl";
    for (auto _ : state) {
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::size_t done = 0;
        while (done < saved.bytes.size()) {
            const ssize_t n = ::write(fd, saved.bytes.data() + done, saved.bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond);

// The objects of a page being built, made once.
std::vector<std::unique_ptr<CDrawObject>>& PageObjects()
{
    static std::vector<std::unique_ptr<CDrawObject>> objects = [] {
        RegisterDrawingClasses();
        std::vector<std::unique_ptr<CDrawObject>> made;
        std::mt19937 gen(2);
        for (int i = 0; i < kPageObjects; ++i) made.emplace_back(MakeObject(gen, nullptr));
        return made;
    }();
    return objects;
}

void BM_PageAddObject(benchmark::State& state)
{
    auto& objects = PageObjects();
    for (auto _ : state) {
        CDrawPage page(1300000, 600000);
        for (auto& object : objects) page.AddObject(object.get(), FALSE);
        benchmark::DoNotOptimize(page.m_objects.GetCount());
        page.m_objects.RemoveAll();  // the objects are not the page's
    }
}
BENCHMARK(BM_PageAddObject)->Unit(benchmark::kMillisecond);

void BM_ListAddTail(benchmark::State& state)
{
    auto& objects = PageObjects();
    for (auto _ : state) {
        CDrawPage page(1300000, 600000);
        for (auto& object : objects) page.m_objects.AddTail(object.get());
        benchmark::DoNotOptimize(page.m_objects.GetCount());
        page.m_objects.RemoveAll();
    }
}
BENCHMARK(BM_ListAddTail)->Unit(benchmark::kMillisecond);

}  // namespace
