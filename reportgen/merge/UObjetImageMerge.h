// A picture: any object with the image flag but a script, whatever its kind number. Its file
// (from a field, a linked file or the extracted embedded picture) is read whole; a missing file
// draws nothing. Pictures of a list drawn at one scale take the scale of their box at 96 dpi.
#pragma once

namespace reportgen {

class TObjetMerge;

const TObjetMerge& ObjetImageMerge();

} // namespace reportgen
