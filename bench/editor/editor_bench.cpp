// Large-document figures for the editor model: load, a search that finds nothing, Select all + Delete,
// and Undo of that deletion, on a generated file of assembly-like lines.
//
//   editor_bench [lines] [file]     (defaults: 1000000 lines, a file in the temporary directory)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor.h"

namespace {

// Stands in for a real window with empty overrides, so the measured times hold the editor's own
// work and no painting or scroll range updates.
class TQuietWindow final : public tmk::TEditWindow {
  public:
    void InvalidateRect(const tmk::TRect&, bool) override {}
    void InvalidateAll(bool) override {}
    void SetScrollRanges(int, int) override {}
};

// The steady clock never steps back, so a change of the system time cannot distort a figure.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 here, since strtol reports no error.
    const long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const std::string path =
        argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "tmk-editor-bench.asm").string();

    {
        // A file named on the command line is overwritten here and removed at the end of a full
        // run, so it must not be one worth keeping.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        for (long i = 0; i < lines; ++i)
            std::fprintf(f, "L%06ld:\tLD\tA,(IX+%ld)\t; line %ld of the benchmark\n", i, i % 128, i);
        std::fclose(f);
    }
    // Read after fclose, because buffered output would still be missing from the size before it.
    const auto bytes = std::filesystem::file_size(path);

    tmk::TFixedMetrics metrics(8, 16);
    TQuietWindow window;
    tmk::TEditor editor(metrics, window);
    editor.SetClientSize(800, 600);

    auto start = std::chrono::steady_clock::now();
    const tmk::TLoadOutcome outcome = editor.Load(path);
    const double load = Seconds(start);
    if (outcome != tmk::TLoadOutcome::Complete || editor.Core.Lines.Count() != lines) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }

    start = std::chrono::steady_clock::now();
    // The generated lines hold neither search text, so both searches have to run through the whole
    // document; a hit counts as a failure in the exit status.
    const bool found = editor.Search(true, false, false, "NOWHERE IN THE TEXT");
    const double search = Seconds(start);

    start = std::chrono::steady_clock::now();
    const bool foundCase = editor.Search(true, true, true, "nowhere");
    const double searchCase = Seconds(start);

    start = std::chrono::steady_clock::now();
    editor.SelectAll();
    editor.DeleteCommand();
    const double erase = Seconds(start);
    // An emptied document still has one line, itself empty, so the count to expect is 1 and not 0.
    const bool emptied = editor.Core.Lines.Count() == 1 && editor.Core.Lines.Line(0).empty();
    // Taken between the deletion and its undo, so that it shows the journal as the deletion left
    // it.
    const size_t pieces = editor.Core.Journal.Size();

    start = std::chrono::steady_clock::now();
    editor.Undo();
    const double undo = Seconds(start);
    // Besides the line count, nothing may be left to undo: the whole deletion has to come back in
    // a single step.
    const bool restored = editor.Core.Lines.Count() == lines && !editor.Core.CanUndo();

    start = std::chrono::steady_clock::now();
    const bool saved = editor.SaveAs(path);
    const double save = Seconds(start);

    std::printf("%ld lines, %.1f MB\n", lines, static_cast<double>(bytes) / 1e6);
    std::printf("load                      %8.3f s\n", load);
    std::printf("search, ignoring case     %8.3f s  (%s)\n", search, found ? "found!" : "not found");
    std::printf("search, case, whole word  %8.3f s  (%s)\n", searchCase, foundCase ? "found!" : "not found");
    std::printf("select all + delete       %8.3f s  (%zu journal pieces%s)\n", erase, pieces,
                emptied ? "" : ", NOT EMPTIED");
    std::printf("undo                      %8.3f s  (%s)\n", undo, restored ? "restored" : "NOT RESTORED");
    std::printf("save                      %8.3f s  (%s)\n", save, saved ? "ok" : "FAILED");
    std::filesystem::remove(path);
    return found || foundCase || !emptied || !restored || !saved ? 1 : 0;
}
