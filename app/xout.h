// XOUT: the one routine through which the converter reports. A message is
// shown on the console (when asked) and always appended, with its line end,
// to the log file named by LOGFILE.
//
//   XOUT();                           // console: empty line; log: CR LF
//   XOUT("text");                     // console: text on a new line; log: text CR LF
//   XOUT("text", false);              // log only: text CR LF
//   XOUT("text", std::nullopt, "");   // console: text on a new line; log: text
//
// The console receives ANSITOOEM(message) through QOUT, the log the same
// bytes through I_FILETRANS. A log write that loses bytes is passed to
// NoteWriteResult (write_report.h), which tells the user once per file.
#ifndef TRELVAN_APP_XOUT_H_
#define TRELVAN_APP_XOUT_H_

#include <optional>
#include <string_view>

namespace trelvan {

void XOUT();
void XOUT(std::string_view cMessage);
void XOUT(std::string_view cMessage, bool lScreen);
// lScreen absent (std::nullopt) counts as true; cLineEnd replaces CR LF.
void XOUT(std::string_view cMessage, std::optional<bool> lScreen,
          std::string_view cLineEnd);

}  // namespace trelvan

#endif  // TRELVAN_APP_XOUT_H_
