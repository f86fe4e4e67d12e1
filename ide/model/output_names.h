// The files an assembly from the IDE writes beside its main source, and the small rules of the
// program's command line and options dialogs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tmk {

struct TOutputNames {
    std::string List;   // .LST
    std::string Object; // .HEX
    std::string Error;  // .ERR
};

// PROG.ASM gives PROG.LST, PROG.HEX and PROG.ERR in the same folder; the extension runs from the last "."
// of the last path component, and a name without one gets the new extensions appended.
TOutputNames DeriveOutputNames(std::string_view mainFile);

// True for "-u", "-UNREG", "-unregister" and every other leading part of "-unregister" in any case.
bool IsUnregisterOption(std::string_view argument);

// The number at the start of a text, as the tab-size dialog reads it: blanks and a sign may lead, no
// number gives 0, and values beyond the int range are held at its ends.
int LeadingDecimal(std::string_view text);

// The recent-files list: most recent first, at most kMax names, no name twice.
class TRecentFiles {
  public:
    static constexpr size_t kMax = 8;
    static constexpr int kFirstCommand = 31990; // command id of the first entry; the others follow

    void SaveAsChoice(const std::string& name); // puts name first, removing its older occurrence
    const std::vector<std::string>& Names() const { return names_; }
    std::string NameOf(int commandId) const;                            // "" for an id that names no entry
    static std::string MenuText(size_t index, const std::string& name); // "&1 name"

  private:
    std::vector<std::string> names_;
};

} // namespace tmk
