// Times imports through the document's import, as `vantrelia -i` and
// File > Import run them, into a view with its property controller:
// - a plotter file of 3 000 000 bare pen-ups ("IN;" and then "PU;" over and
//   over, 9 MB): the reader, the curve made of what it read (whose clean-up
//   drops every one of those one-point paths) and the picture reader that
//   is tried last. Each import must end within 5 seconds: an iteration that
//   takes longer is reported as an error. The same file with a square drawn
//   after the pen-ups goes on through the placing, the selection and the
//   undo step;
// - an Illustrator file of 20 000 groups of one line each: as many curves,
//   every one selected, and the panes told of the selection.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "app/document/VantreliaDoc.h"
#include "app/properties/PropertyController.h"
#include "app/settings/AppSettings.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawPage.h"
#include "platform/Prompter.h"
#include "tests/app/FakeViewHost.h"

namespace {

constexpr int kPenUps = 3000000;
constexpr int kGroups = 20000;
constexpr double kLimitSeconds = 5.0;

// The files, written once for all benchmarks.
struct ImportFiles {
    std::string folder;
    std::string bare;    // only the pen-ups: nothing to draw
    std::string square;  // the pen-ups, then a 10 mm square
    std::string groups;  // the Illustrator groups

    ImportFiles()
        : folder(BenchTempFolder()), bare(folder + "/penups.plt"), square(folder + "/square.plt"), groups(folder + "/groups.eps")
    {
        std::string text = "IN;";
        text.reserve(3 + 3 * static_cast<std::size_t>(kPenUps) + 64);
        for (int i = 0; i < kPenUps; ++i) text += "PU;";
        Write(bare, text);
        Write(square, text + "PU0,0;PD400,0,400,400,0,400,0,0;");

        std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: bench\n%%EndComments\n%%BeginSetup\n%%EndSetup\n";
        for (int i = 0; i < kGroups; ++i) {
            const std::string x = std::to_string(i % 100 * 10);
            eps += "u\n" + x + " " + std::to_string(i / 100 * 10) + " m\n" + x + " " + std::to_string(i / 100 * 10 + 5) +
                   " l\nS\nU\n";
        }
        Write(groups, eps + "%%EOF\n");
    }
    ~ImportFiles()
    {
        for (const std::string& path : {bare, square, groups}) ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }

    static void Write(const std::string& path, const std::string& text)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
        std::fclose(file);
    }
};

ImportFiles& Files()
{
    static ImportFiles files;
    return files;
}

// One import into a new document with its view and property controller, as
// the program makes them for `-i`: what went wrong, or nothing. `objects`
// is what the page should hold afterwards (0: the import fails).
std::string ImportOnce(benchmark::State& state, const std::string& path, int objects, bool limited)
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
    CPropertyController controller;
    controller.SetDocument(&doc);
    controller.SetView(&view);
    view.SetController(&controller);
    doc.m_selectionChanged = [&controller] { controller.OnSelectionChanged(); };
    doc.AddView(&view);
    doc.m_sizeMedia = CSize(600000, 1000000);
    doc.OnNewDocument();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const BOOL imported = doc.ImportFile(path, TRUE);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    state.PauseTiming();  // nor is closing it
    std::string error;
    if ((imported != FALSE) != (objects > 0))
        error = "the import's result is not the expected one";
    else if (objects > 0 && (doc.m_pCurPage->m_objects.GetCount() != objects ||
                             static_cast<int>(view.GetSelectedObjects().size()) != objects))
        error = "the objects are not all there and selected";
    else if (limited && took.count() > kLimitSeconds)
        error = "an import took more than 5 seconds";
    view.DeselectObject(nullptr, FALSE);
    view.SetController(nullptr);
    doc.m_selectionChanged = nullptr;
    doc.RemoveView(&view);
    doc.DeleteContents();
    state.ResumeTiming();
    return error;
}

void Run(benchmark::State& state, const std::string& path, int objects, bool limited)
{
    RegisterDrawingClasses();
    for (auto _ : state) {
        const std::string error = ImportOnce(state, path, objects, limited);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void BM_ImportPenUps(benchmark::State& state)
{
    Run(state, Files().bare, 0, true);
    state.counters["commands"] = kPenUps;
}
BENCHMARK(BM_ImportPenUps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportPenUpsThenASquare(benchmark::State& state)
{
    Run(state, Files().square, 1, true);
    state.counters["commands"] = kPenUps + 2;
}
BENCHMARK(BM_ImportPenUpsThenASquare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportIllustratorGroups(benchmark::State& state)
{
    Run(state, Files().groups, kGroups, false);
    state.counters["objects"] = kGroups;
}
BENCHMARK(BM_ImportIllustratorGroups)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
