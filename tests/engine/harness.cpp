/*
 * Runs the engine inside the test process on a source placed in a throwaway folder and gathers its
 * outputs as strings that outlive the folder. Assemble empties the shared status log, makes the
 * run, then copies the log and the output files into the result. During the run ShowStatus appends
 * to that log and calls the action if one is set. Log, action and current directory belong to the
 * whole process, so two runs must not overlap.
 */
#include "harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace tmktest {

std::vector<StatusCall>& StatusCalls() {
    static std::vector<StatusCall> calls;
    return calls;
}

std::function<void(const char*, int)>& StatusAction() {
    static std::function<void(const char*, int)> action;
    return action;
}

TempDir::TempDir() {
    char pattern[] = "/tmp/tmktest-XXXXXX";
    path_ = mkdtemp(pattern);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // With an error_code a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& contents) const {
    std::string full = path_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(full, std::ios::binary) << contents;
    return full;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(const std::string& name) const {
    return std::filesystem::exists(path_ + "/" + name);
}

RunResult Assemble(const std::string& source, const RunOptions& options) {
    TempDir dir;
    dir.Write("MAIN.ASM", source);
    for (const auto& [name, contents] : options.extraFiles)
        dir.Write(name, contents);
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) previous[0] = '\0';
    // A failed change returns a default result: errors is 0, but engine is null.
    if (chdir(dir.path().c_str()) != 0) return {};
    StatusCalls().clear();
    RunResult result;
    result.engine = std::make_unique<tmk::TTmk>();
    result.errors =
        result.engine->Assemble("MAIN.ASM", options.listing ? "MAIN.LST" : "",
                                options.object ? "MAIN.OBJ" : "", options.errorFile ? "MAIN.ERR" : "");
    result.checksum = result.engine->checksum;
    result.passes = result.engine->pass;
    result.status = StatusCalls();
    if (options.listing) result.listing = dir.Read("MAIN.LST");
    if (options.errorFile) result.errorFile = dir.Read("MAIN.ERR");
    if (options.object) result.object = dir.Read("MAIN.OBJ");
    // Leaves the folder before dir's destructor removes it.
    if (previous[0] && chdir(previous) != 0) {
    }
    return result;
}

std::vector<std::string> ErrorList(const RunResult& r) {
    std::vector<std::string> out;
    // "(7,1): Error 32 - Phase error" becomes "7,1:32"; lines without this form are skipped.
    static const std::regex pattern(R"(\((\d+),(\d+)\): Error (\d+) - )");
    std::istringstream in(r.errorFile);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (std::regex_search(text, m, pattern))
            out.push_back(m[1].str() + "," + m[2].str() + ":" + m[3].str());
    }
    return out;
}

std::string ListingLines(const std::string& listing) {
    size_t end = listing.find('\f');
    return end == std::string::npos ? listing : listing.substr(0, end);
}

} // namespace tmktest

int ShowStatus(const char* text, int itemId) {
    // Recorded first, so the action already finds this call in the log.
    tmktest::StatusCalls().push_back({text, itemId});
    if (tmktest::StatusAction()) tmktest::StatusAction()(text, itemId);
    return 0;
}
