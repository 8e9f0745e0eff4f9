// A script holder: its content bytes, the scripts following its conditions.
#pragma once

namespace reportgen {

class TObjetFields;

const TObjetFields& ObjetScriptFields();

} // namespace reportgen
