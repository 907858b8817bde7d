/*
 * Every XOUT overload funnels into the four-argument form, with CR LF as the default line end.
 * That form hands the call to the thread's held writes when there are any; otherwise it echoes to
 * the console and appends message and line end to LOGFILE, reporting the result.
 */
#include "app/xout.h"

#include <string>
#include <utility>

#include "app/held_writes.h"
#include "app/run_state.h"
#include "app/write_report.h"
#include "runtime/calltrace.h"
#include "runtime/console.h"
#include "runtime/value.h"
#include "util/filehelp.h"

namespace trelvan {
namespace {

constexpr std::string_view kLogLineEnd = "\r\n";

}  // namespace

void XOUT() { XOUT("", std::nullopt, kLogLineEnd); }

void XOUT(std::string_view cMessage) {
  XOUT(cMessage, std::nullopt, kLogLineEnd);
}

void XOUT(std::string_view cMessage, bool lScreen) {
  XOUT(cMessage, std::optional<bool>(lScreen), kLogLineEnd);
}

void XOUT(std::string_view cMessage, std::optional<bool> lScreen,
          std::string_view cLineEnd) {
  TRELVAN_ROUTINE("XOUT");
  // With held writes the whole call goes there; neither the console nor the log is touched here.
  if (HeldWrites* held = HeldWritesOfThread()) {
    held->Log(cMessage, lScreen, cLineEnd);
    return;
  }
  if (lScreen.value_or(true)) QOUT(ANSITOOEM(cMessage));
  std::string text;
  text.reserve(cMessage.size() + cLineEnd.size());
  text.append(cMessage).append(cLineEnd);
  const bool ok = I_FILETRANS(LOGFILE, Value(std::move(text)), false);
  NoteWriteResult(LOGFILE, ok);
}

}  // namespace trelvan
