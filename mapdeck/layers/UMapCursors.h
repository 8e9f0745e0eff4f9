#pragma once
// The control's own cursors, drawn here: a grabbing hand (HANDGRABCUR), a hand with a pencil
// (HANDEDIT) and a turning arrow (ROTATECUR), registered in the screen cursor slots 50, 51, 52.

namespace mapdeck {

enum : int { crHandGrab = 50, crHandEdit = 51, crRotate = 52 };

// Registers the three cursors unless already there.
void registerMapCursors();

} // namespace mapdeck
