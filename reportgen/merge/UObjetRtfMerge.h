// An RTF document object: the text of the run's RTF document that its content names, read from
// the document's file (up to the end of its first group) when the source is a path, else the
// source itself; a missing file or document gives an empty text. Its fields are not merged.
#pragma once

namespace reportgen {

class TObjetMerge;

const TObjetMerge& ObjetRtfMerge();

} // namespace reportgen
