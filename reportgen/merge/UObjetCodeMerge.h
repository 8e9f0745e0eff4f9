// A bar code: the value of the field its content names (Windows-1252), in the bar-code type its
// image source number gives.
#pragma once

namespace reportgen {

class TObjetMerge;

const TObjetMerge& ObjetCodeMerge();

} // namespace reportgen
