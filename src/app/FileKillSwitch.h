#pragma once
// Test seam of the driver for the save's kill tests, armed from the
// environment so no player ever meets it:
//   DUNGEON_KILL_AT_FILE_OP=N    the process kills itself (SIGKILL) just before
//                                its Nth step on a file of the data folder;
//   DUNGEON_KILL_EACH_FILE_OP=DIR before every such step a forked copy of the
//                                process is killed, and the data folder as it
//                                left it is kept in DIR/<step> (hard links, the
//                                temporary files copied), then the run goes on.

namespace app {

void armFileKillSwitch();

}  // namespace app
