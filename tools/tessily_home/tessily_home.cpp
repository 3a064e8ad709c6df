// Runs the home world headless.
//   tessily_home [--assets DIR] [--data DIR] [--world N] [--pan X0,Y0:X1,Y1]
//                [--frames N] [--camera SIZE] [--load-half N] [--unload-half N]
//                [--game-server URL [--ca FILE] [--server-version N]
//                 [--room N [--owned CONFIG:X0,Y0,X1,Y1]...]]
// --assets: the home content folder (default assets/home); --data: the
// folder the content package and the player files go to (default a scratch
// folder removed at the end). --pan moves the view centre of the world
// (default 1) from the first logic position to the second over --frames
// frames (default 1). Each frame prints one JSON line: the centre, the
// active and kept blocks, the blocks created and recycled in the frame, the
// areas still loading and the objects in the load box; a "ready" line
// follows once the load box is filled. With --game-server the world is
// server-backed: its blocks are filled from that game server's data through
// the block cache in the data folder, the area files ("A_B_D") only where
// the server holds none (the sample script of the content folder's
// "scripts" is the script side); one JSON line per request, answer, cache
// write and upload ({"event": ...}) among the frame lines, then the ready
// line once every active block is loaded, waiting for the answers up to 30
// s on the virtual clock; --server-version is the version the sample script
// reports for every sub-block (default 1, the dev game server's; 0: the
// server holds none). --room enters that room of the home before the blocks stream
// in: the build sub-blocks are corrected against the room's owned buildings,
// which --owned places in the sample script's store first; one JSON line
// ({"owned": ...}) per room entry, corrected block and batch sync. With
// --ops FILE the world is a scene world that takes one operator call per
// line of the file once it is ready (see RunOps); the calls' answers are
// printed instead of the frames, and a line that is no call fails the run.
// With --tour FILE the world is a
// server-backed scene over its area files with the home features bound and
// the sample script as their rules; each line of the file is one step
// (see RunTour) and prints one JSON line of the events raised and what the
// scripts report. Progress goes to stderr. The same order
// gives the same lines. Every script is read and checked whole before the
// world starts (tools/home_scripts.h). Exit status: 0 done, 1 content or a
// file that cannot be loaded (a damaged home file, a data folder that is no
// folder, a missing script, a room that is not there, a failed call), 2 a
// bad order or script. --wiring ends the run with one line of what the
// home's entry installed ({"wiring": {name: set}}).
#include <iostream>
#include <stdexcept>
#include <string>

#include "home/entry/home_frame.h"
#include "home/features/ui/home_widgets_entry.h"
#include "storyworld/home_shell/home_world_entry.h"
#include "tools/tessily_home/home_run.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/program_switches.h"

static int Main(int argc, char** argv);

// A fault nothing below caught still ends the run with its reason and status 1.
int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, home_run::kUsage)) return *done;
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "tessily_home: " << e.what() << "\n";
        return 1;
    }
}

static int Main(int argc, char** argv) {
    std::string error;
    const auto order = home_run::Parse(argc, argv, error);
    if (!order) {
        std::cerr << "tessily_home: " << error << "\n" << home_run::kUsage;
        return 2;
    }
    // The game's frame first: the services made from here on are updated by
    // every engine frame the modes run.
    home::HomeFrame frame;
    // The home as the game starts it; each mode adds only its own driving.
    // The pieces above the home go in as the story entry installs them.
    home::HomeWidgetsEntry::Install();
    storyworld::HomeWorldEntry entry;
    int status = 0;
    if (order->enter)
        status = home_run::RunEnter(*order, entry);
    else if (!order->tour.empty())
        status = home_run::RunTour(*order, entry);
    else
        status = order->ops.empty() ? home_run::RunPan(*order, entry) : home_run::RunOps(*order, entry);
    if (order->wiring) tools::LineWriter::Write(entry.Wiring().ToJson());
    return status;
}
