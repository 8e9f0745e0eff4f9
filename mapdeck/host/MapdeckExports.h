#pragma once
// The exported functions of mapdeck.so, by the names and argument order the hosts know, over one
// map control per loaded library. Texts cross as zero-terminated Windows-1252 bytes. Without a
// control each export returns its no-control value and leaves its buffers alone; six of them
// also show "Pas d'instance de déclarée".
//
// Buffers: the hosts give no size, so each export documents the room it needs, the terminating
// zero included (constants below). A longer text is refused: the buffer receives an empty text,
// the error notice 7026 carries "Dépassement de la limite de taille de chaine de caractères :"
// and the export answers false. getErrorMessage, which has no one to tell, cuts its text.

#include <cstddef>

namespace mapdeck {

inline constexpr std::size_t kErrorBufferSize = 4096;      // getErrorMessage
inline constexpr std::size_t kResultBufferSize = 65536;    // selection, hint, id and work lists
inline constexpr std::size_t kListBufferSize = 16384;      // layer, field and cemetery lists
inline constexpr std::size_t kLocalisationBufferSize = 256; // exportToImage localisation
inline constexpr std::size_t kFlagBufferSize = 2;           // exportToImage outWithMinimap
inline constexpr std::size_t kMsteBufferSize = 65536;       // createNewEmpl

} // namespace mapdeck
