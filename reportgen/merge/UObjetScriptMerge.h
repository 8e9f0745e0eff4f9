// A script object: it runs its script during the merge and draws nothing on the page, image
// flag or not.
#pragma once

namespace reportgen {

class TObjetMerge;

const TObjetMerge& ObjetScriptMerge();

} // namespace reportgen
