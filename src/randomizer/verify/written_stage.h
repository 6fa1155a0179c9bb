// A stage as the game will find it in the image, and the verifier's checks of its objects.
#pragma once

#include "randomizer/level/unpack.h"
#include "randomizer/verify.h"

namespace stagegen {

struct WrittenScreen {
    Cell place;  ///< Its row and column among the screens.
    int list_number = -1;
    ObjectList list;  ///< No bytes at all when the screen has no list.
};

struct WrittenStage {
    int level = 0;
    bool castle = false;
    bool shaft = false;
    bool leftward = false;
    bool water = false;
    bool boat = false;
    bool flown = false;

    BlockGrid cells;  ///< Void where there is no screen.
    BlockTable table;
    std::vector<WrittenScreen> screens;
    Pixel start_pixel;
    Cell start;

    bool enclosed() const { return castle || shaft; }
    /// The hero moves freely, swimming or flying.
    bool craft() const { return (water && !castle) || flown; }
};

/// Fills in the stage's kind, even when it then fails because a screen does not unpack.
bool read_written_stage(ByteSpan rom, const StageInfo& info, WrittenStage& stage, std::string& problems);

const char* kind_name(const WrittenStage& stage);

struct StageEnd {
    int kind = 0;  ///< The rice ball, or Grumok.
    Cell cell;
    Cell screen;
};

std::optional<StageEnd> find_end(const WrittenStage& stage, std::string& problems);

/// Counts spare end objects, objects inside the scenery and walkers that get stuck.
void check_objects(const WrittenStage& stage, const StageEnd& end, StageCheck& check);

}  // namespace stagegen
