// A text: its own rich text with its fields taking the run's words.
#pragma once

namespace reportgen {

class TObjetMerge;

const TObjetMerge& ObjetTexteMerge();

} // namespace reportgen
