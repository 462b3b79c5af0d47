// Times importing a plotter file of 3 000 000 bare pen-ups ("IN;" and then
// "PU;" over and over, 9 MB) through the document's import, as `vantrelia -i`
// and File > Import run it: the reader, the curve made of what it read (whose
// clean-up drops every one of those one-point paths), and the picture reader
// that is tried last. The same file with a square drawn after the pen-ups
// goes on through the placing, the selection and the undo step. Each import
// must end within 5 seconds: an iteration that takes longer is reported as
// an error.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawPage.h"
#include "platform/Prompter.h"
#include "tests/app/FakeViewHost.h"

namespace {

constexpr int kPenUps = 3000000;
constexpr double kLimitSeconds = 5.0;

std::string TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vantrelia-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) std::abort();
    return buffer.data();
}

// The two files, written once for all benchmarks.
struct PlotterFiles {
    std::string folder;
    std::string bare;    // only the pen-ups: nothing to draw
    std::string square;  // the pen-ups, then a 10 mm square

    PlotterFiles() : folder(TempFolder()), bare(folder + "/penups.plt"), square(folder + "/square.plt")
    {
        std::string text = "IN;";
        text.reserve(3 + 3 * static_cast<std::size_t>(kPenUps) + 64);
        for (int i = 0; i < kPenUps; ++i) text += "PU;";
        Write(bare, text);
        Write(square, text + "PU0,0;PD400,0,400,400,0,400,0,0;");
    }
    ~PlotterFiles()
    {
        ::unlink(bare.c_str());
        ::unlink(square.c_str());
        ::rmdir(folder.c_str());
    }

    static void Write(const std::string& path, const std::string& text)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
        std::fclose(file);
    }
};

PlotterFiles& Files()
{
    static PlotterFiles files;
    return files;
}

// One import into a new document with its view, as the program makes one
// for `-i`; what went wrong, or nothing.
std::string ImportOnce(benchmark::State& state, const std::string& path, bool drawn)
{
    state.PauseTiming();  // making the window is not importing
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    CAppSettings settings;
    FakeViewHost host;
    CVantreliaDoc doc;
    doc.SetPreferences(&settings);
    CVantreliaView view(&host, &settings);
    view.SetDocument(&doc);
    doc.AddView(&view);
    doc.m_sizeMedia = CSize(600000, 1000000);
    doc.OnNewDocument();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const BOOL imported = doc.ImportFile(path, TRUE);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    state.PauseTiming();  // nor is closing it
    std::string error;
    if ((imported != FALSE) != drawn) error = "the import's result is not the expected one";
    else if (drawn && (doc.m_pCurPage->m_objects.GetCount() != 1 || view.GetSelectedObjects().size() != 1))
        error = "the square is not the one object, selected";
    else if (took.count() > kLimitSeconds)
        error = "an import took more than 5 seconds";
    view.DeselectObject(nullptr, FALSE);
    doc.RemoveView(&view);
    doc.DeleteContents();
    state.ResumeTiming();
    return error;
}

void Run(benchmark::State& state, const std::string& path, bool drawn)
{
    RegisterDrawingClasses();
    for (auto _ : state) {
        const std::string error = ImportOnce(state, path, drawn);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void BM_ImportPenUps(benchmark::State& state)
{
    Run(state, Files().bare, false);
    state.counters["commands"] = kPenUps;
}
BENCHMARK(BM_ImportPenUps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportPenUpsThenASquare(benchmark::State& state)
{
    Run(state, Files().square, true);
    state.counters["commands"] = kPenUps + 2;
}
BENCHMARK(BM_ImportPenUpsThenASquare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
