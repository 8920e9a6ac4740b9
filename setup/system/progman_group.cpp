/*
 * Turns the making or removal of a Program Manager group into a queue of DDE commands that go out
 * one per call. The conversation is opened and a plan made first; then SendNextProgmanCommand is
 * called until it returns false. A new plan replaces whatever is still queued.
 */
#include "setup/system/progman_group.h"

#include "base/format.h"

namespace kavalon::setup {
namespace {

constexpr const char* GROUP_TITLE = "Kavalon ";

struct ProgramItem {
  const char* file;
  const char* title;
};
constexpr ProgramItem ITEMS[] = {{"MIRROW.EXE", "Kavalon for Windows'95"},
                                 {"TARNBY.EXE", "Kavalon for DOS"},
                                 {"SETUP.EXE /DEINSTALL", "DeInstall Kavalon"}};

}  // namespace

void ProgmanGroup::InitiateProgmanConversation() {
  progmanServer_ = context_.shell.DdeInitiate("PROGMAN", "PROGMAN");
}

void ProgmanGroup::PlanCreation() {
  const std::string directory = context_.InstallDirectory();
  // AddItem adds to the active group, which ShowGroup sets, so this step has to come first.
  steps_ = {{Format("[CreateGroup(%s)][ShowGroup(%s, 1)]", GROUP_TITLE, GROUP_TITLE), "create the group"}};
  for (const ProgramItem& item : ITEMS) {
    steps_.push_back({Format("[AddItem(%s\\%s,%s)]", directory.c_str(), item.file, item.title),
                      Format("add \"%s\"", item.title)});
  }
}

void ProgmanGroup::PlanRemoval() {
  steps_ = {
      {"[DeleteGroup(Kavalon)]", "delete the group"},
      {"[ShowGroup(STARTUP,1)][DeleteItem(Scheduled Kavalon for Windows 95)]", "delete the scheduled scan"}};
}

bool ProgmanGroup::SendNextProgmanCommand() {
  if (!progmanServer_ || steps_.empty()) return false;
  if (!context_.shell.DdeExecute(steps_.front().command)) {
    context_.failures.push_back("Program Manager could not " + steps_.front().purpose + ".");
  }
  // A refused command is dropped too, so the steps after it still go out.
  steps_.pop_front();
  return true;
}

}  // namespace kavalon::setup
