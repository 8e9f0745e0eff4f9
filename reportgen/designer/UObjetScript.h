// Script objects: a fixed-size script icon, edited in the script window.
#pragma once

namespace reportgen {

class TObjetKind;

const TObjetKind& ObjetScriptKind();

} // namespace reportgen
