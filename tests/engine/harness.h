// Test support: runs one assembly on sources written into a fresh temporary folder and collects what
// the engine produced (listing, error file, object file, status calls).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tmk.h"

namespace tmktest {

struct StatusCall {
    std::string text;
    int item;
};

// Every call of the status hook made since the last Clear.
std::vector<StatusCall>& StatusCalls();

// Called (when set) from inside every status call: lets a test act at a chosen moment of a run, for
// example between passes. Tests that set it clear it again.
std::function<void(const char* text, int item)>& StatusAction();

class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string Write(const std::string& name, const std::string& contents) const; // returns full path
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::string path_;
};

struct RunResult {
    uint16_t errors = 0;
    int32_t checksum = 0;
    int passes = 0;        // pass number one above the last pass
    std::string listing;   // empty when no listing was asked for
    std::string errorFile; // contents of the error file
    std::string object;    // contents of the object file (binary safe)
    std::vector<StatusCall> status;
    std::unique_ptr<tmk::TTmk> engine; // kept for inspection of symbols and settings
};

struct RunOptions {
    bool listing = true;
    bool object = false;
    bool errorFile = true;
    std::map<std::string, std::string> extraFiles; // other files in the folder (includes, tables)
};

// Assembles `source` as MAIN.ASM inside a fresh folder, which is the current directory during the run.
RunResult Assemble(const std::string& source, const RunOptions& options = {});

// "line,column:code" for every line of the error file.
std::vector<std::string> ErrorList(const RunResult& r);

// The listing without its label table (everything before the first form feed that follows the lines).
std::string ListingLines(const std::string& listing);

} // namespace tmktest
